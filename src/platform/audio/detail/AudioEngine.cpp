#include "platform/audio/detail/AudioEngine.h"

#include <fmt/format.h>

#include "platform/log/Log.h"

namespace tb::detail {

std::shared_ptr<AudioEngine> AudioEngine::Create(const AudioDeviceOptions& options) {
    std::shared_ptr<AudioEngine> engine(new AudioEngine(options.oneShotVoices));
    if (options.mode == AudioMode::Real && !engine->OpenReal(options.deviceName)) {
        Log::Write(fmt::format("Audio: cannot open device '{}'; running without sound",
                               options.deviceName.empty() ? "default" : options.deviceName));
    }
    return engine;
}

bool AudioEngine::OpenReal(const std::string& name) {
    m_device = alcOpenDevice(name.empty() ? nullptr : name.c_str());
    if (!m_device) return false;
    m_context = alcCreateContext(m_device, nullptr);
    if (!m_context || !alcMakeContextCurrent(m_context)) {
        if (m_context) alcDestroyContext(m_context);
        alcCloseDevice(m_device);
        m_context = nullptr;
        m_device = nullptr;
        return false;
    }
    const ALCchar* opened = alcGetString(m_device, ALC_DEVICE_SPECIFIER);
    m_deviceName = opened ? opened : name;
    m_voices = std::make_unique<VoicePool>(m_voiceLimit);
    return true;
}

AudioEngine::~AudioEngine() {
    if (!m_context) return;
    MakeCurrent();
    // The pool's sources go first; sources and buffers still held by others are freed with the
    // context and the device, and their owners see the engine gone and make no more AL calls.
    m_voices.reset();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(m_context);
    alcCloseDevice(m_device);
}

bool AudioEngine::MakeCurrent() {
    if (!m_context) return false;
    if (alcGetCurrentContext() == m_context) return true;
    return alcMakeContextCurrent(m_context) == ALC_TRUE;
}

void AudioEngine::Advance(double seconds) {
    if (seconds > 0.0 && !m_paused) m_clock += seconds;
    if (m_voices && MakeCurrent()) m_voices->Reclaim();
}

void AudioEngine::SetPaused(bool paused) {
    if (paused == m_paused) return;
    m_paused = paused;
    if (!m_device || !alcIsExtensionPresent(m_device, "ALC_SOFT_pause_device")) return;
    using DeviceCall = void (*)(ALCdevice*);
    // Looked up rather than linked: the browser's OpenAL names these functions its own way.
    auto* call = reinterpret_cast<DeviceCall>(
        alcGetProcAddress(m_device, paused ? "alcDevicePauseSOFT" : "alcDeviceResumeSOFT"));
    if (call) call(m_device);
}

}  // namespace tb::detail
