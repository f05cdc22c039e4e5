/*
 * Opens the output device, joins the world's systems so that BeginFrame can advance the device,
 * and serves clips by name from a cache. Current() is the newest instance; each remembers the one
 * before it and puts it back on destruction, so overlapping systems must be destroyed in reverse
 * order.
 */
#include "platform/audio/scene/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"
#include "platform/time/Time.h"

namespace tb {

namespace {
AudioSystem* g_audio = nullptr;

AudioDevice OpenDevice(bool nullDevice) {
    if (nullDevice) return AudioDevice::Null();
    AudioDeviceOptions options;
    options.mode = AudioMode::Real;
    return AudioDevice(options);
}
}  // namespace

AudioSystem::AudioSystem(World& world, std::filesystem::path clipDir, bool nullDevice)
    : m_world(world), m_clipDir(std::move(clipDir)), m_device(OpenDevice(nullDevice)) {
    m_previous = g_audio;
    g_audio = this;
    m_world.AddSystem(this);
}

AudioSystem::~AudioSystem() {
    m_world.RemoveSystem(this);
    g_audio = m_previous;
}

AudioSystem* AudioSystem::Current() {
    return g_audio;
}

std::shared_ptr<const AudioClip> AudioSystem::Clip(const std::string& name) {
    // Held through the load as well, so two threads asking for one name load it once, and the
    // second waits.
    std::lock_guard lock(m_mutex);
    auto it = m_clips.find(name);
    if (it != m_clips.end()) return it->second;
    std::shared_ptr<const AudioClip> clip;
    // Clip names are file names inside the audio folder, never paths elsewhere.
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) {
        Log::Write("Audio clip \"" + name + "\" is not a file name in the audio folder");
        clip = AudioClip::Silent(name);
    } else {
        clip = AudioClip::Load(m_clipDir / name);
    }
    m_clips.emplace(name, clip);
    return clip;
}

float AudioSystem::EffectsVolume() {
    return g_audio ? g_audio->m_effectsVolume : 1.0f;
}

void AudioSystem::SetEffectsVolume(float volume) {
    // NaN is tested apart because std::clamp would hand it back unchanged; 1.5 becomes 1.
    if (g_audio) g_audio->m_effectsVolume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

void AudioSystem::BeginFrame() {
    m_device.Update(Time::unscaledDeltaTime());
}

}  // namespace tb
