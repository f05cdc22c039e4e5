/*
 * Keeps a source's settings and playing state, and copies them to an AL source when there is one.
 * Setters update the stored state and make AL calls only if Live() returns an engine, so a null or
 * closed device changes nothing but that state. Simulated playback takes its time from Now().
 * Moving hands over the AL source and the id that marks its one-shots in the pool, leaving zeros
 * behind so that one owner releases them.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/detail/Al.h"
#include "platform/audio/detail/AudioEngine.h"

namespace tb {

namespace {

// NaN is tested first because std::clamp would hand it back unchanged.
float Clamp01(float value) {
    return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

}  // namespace

AudioSource::AudioSource(AudioDevice& device) : m_engine(device.m_engine) {
    const auto engine = Live();
    if (!engine) return;
    // Taken before the AL source is made: if that fails, one-shots can still play through the pool
    // under this id.
    m_id = engine->NewSourceId();
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    // Out of AL sources: this one keeps state only, like a source on a null device.
    if (alGetError() != AL_NO_ERROR) return;
    m_alSource = source;
    PushParams();
}

AudioSource::AudioSource(AudioSource&& other) noexcept
    : m_engine(std::move(other.m_engine)),
      m_id(std::exchange(other.m_id, 0)),
      m_alSource(std::exchange(other.m_alSource, 0u)),
      m_clip(std::move(other.m_clip)),
      m_params(other.m_params),
      m_loop(other.m_loop),
      m_sim(other.m_sim),
      m_simShots(std::move(other.m_simShots)) {}

AudioSource& AudioSource::operator=(AudioSource&& other) noexcept {
    if (this == &other) return *this;
    // The old AL source must go before its id is overwritten, or nothing could delete it any more.
    Release();
    m_engine = std::move(other.m_engine);
    m_id = std::exchange(other.m_id, 0);
    m_alSource = std::exchange(other.m_alSource, 0u);
    m_clip = std::move(other.m_clip);
    m_params = other.m_params;
    m_loop = other.m_loop;
    m_sim = other.m_sim;
    m_simShots = std::move(other.m_simShots);
    return *this;
}

AudioSource::~AudioSource() {
    Release();
}

void AudioSource::Release() {
    const auto engine = Live();
    if (!engine) return;
    if (engine->Voices()) engine->Voices()->Stop(m_id);
    if (m_alSource != 0) {
        alSourceStop(m_alSource);
        alDeleteSources(1, &m_alSource);
    }
    m_alSource = 0;
}

// Null for a null-mode engine as well as a closed one. Making the context current matters because
// AL calls act on the current context, which may belong to another device.
std::shared_ptr<detail::AudioEngine> AudioSource::Live() const {
    auto engine = m_engine.lock();
    return engine && engine->MakeCurrent() ? engine : nullptr;
}

// Locks the engine directly instead of using Live(), since a null-mode engine has a running clock
// but allows no AL calls. Without an engine time stays at 0.
double AudioSource::Now() const {
    const auto engine = m_engine.lock();
    return engine ? engine->Clock() : 0.0;
}

void AudioSource::PushParams() {
    const auto engine = Live();
    if (!engine) return;
    if (m_alSource != 0) ApplyParams(m_alSource, m_params, 1.0f);
    if (engine->Voices()) engine->Voices()->Update(m_id, m_params);
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    m_sim.Stop();
    if (Live() && m_alSource != 0) {
        // Detached while the old clip is still held: AL will not delete a buffer attached to a
        // source, and replacing m_clip may destroy the clip and its buffer.
        alSourceStop(m_alSource);
        alSourcei(m_alSource, AL_BUFFER, 0);
    }
    m_clip = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    m_params.volume = Clamp01(volume);
    PushParams();
}

void AudioSource::SetPitch(float pitch) {
    // The range keeps pitch above zero: 0 becomes 0.0625 and 10 becomes 8.
    const float clamped = std::isnan(pitch) ? 1.0f : std::clamp(pitch, kMinPitch, kMaxPitch);
    const double now = Now();
    m_sim.SetPitch(now, clamped);
    for (SimShot& shot : m_simShots) shot.voice.SetPitch(now, clamped);
    m_params.pitch = clamped;
    PushParams();
}

void AudioSource::SetLoop(bool loop) {
    m_loop = loop;
    m_sim.SetLoop(Now(), loop);
    if (Live() && m_alSource != 0) alSourcei(m_alSource, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void AudioSource::SetSpatial(bool spatial) {
    m_params.spatial = spatial;
    PushParams();
}

void AudioSource::SetPosition(const AudioVec3& position) {
    m_params.position = position;
    PushParams();
}

}  // namespace tb
