/*
 * Owns the engine and forwards the game's calls to it. Sources and clips reach the same engine
 * through weak references, so this object decides how long it lives. After Close, or once moved
 * from, the pointer is null: queries then answer as a null device would and commands do nothing.
 */
#include "platform/audio/AudioDevice.h"

#include "platform/audio/detail/Al.h"
#include "platform/audio/detail/AudioEngine.h"

namespace tb {

AudioDevice::AudioDevice(const AudioDeviceOptions& options) : m_engine(detail::AudioEngine::Create(options)) {}

AudioDevice AudioDevice::Null() {
    AudioDeviceOptions options;
    options.mode = AudioMode::Null;
    return AudioDevice(options);
}

AudioDevice::AudioDevice(AudioDevice&&) noexcept = default;
AudioDevice& AudioDevice::operator=(AudioDevice&&) noexcept = default;
AudioDevice::~AudioDevice() = default;

AudioMode AudioDevice::Mode() const {
    return m_engine ? m_engine->Mode() : AudioMode::Null;
}

std::string AudioDevice::DeviceName() const {
    return m_engine ? m_engine->DeviceName() : "";
}

void AudioDevice::Update(double seconds) {
    if (m_engine) m_engine->Advance(seconds);
}

void AudioDevice::SetPaused(bool paused) {
    if (m_engine) m_engine->SetPaused(paused);
}

bool AudioDevice::Paused() const {
    return m_engine && m_engine->Paused();
}

void AudioDevice::SetListener(const AudioVec3& position, const AudioVec3& forward, const AudioVec3& up) {
    // A null-mode engine has no context, so MakeCurrent refuses and the listener is not kept
    // anywhere.
    if (!m_engine || !m_engine->MakeCurrent()) return;
    alListener3f(AL_POSITION, position.x, position.y, position.z);
    // AL takes both vectors as one array, forward first and then up.
    const ALfloat orientation[6] = {forward.x, forward.y, forward.z, up.x, up.y, up.z};
    alListenerfv(AL_ORIENTATION, orientation);
}

void AudioDevice::Close() {
    m_engine.reset();
}

}  // namespace tb
