// AudioSource's transport: play, stop, pause and one-shots, on AL and in the simulation.
#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/audio/detail/Al.h"
#include "platform/audio/detail/AudioEngine.h"

namespace tb {
using detail::AlState;

// Starts the simulated voice whatever the device, then repeats the start on AL if this source has
// an AL source there. A source without one therefore still reports a playing state.
void AudioSource::Play() {
    if (!m_clip || m_clip->IsSilent()) {
        Stop();
        return;
    }
    m_sim.Play(Now(), m_clip->Length(), m_params.pitch, m_loop);
    const auto engine = Live();
    if (!engine || m_alSource == 0) return;
    const unsigned buffer = m_clip->BufferOn(engine);
    // AL refuses a new buffer on a playing or paused source, so the stop has to come first. If the
    // upload gave 0, the source is left stopped with no buffer.
    alSourceStop(m_alSource);
    alSourcei(m_alSource, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(m_alSource, AL_LOOPING, m_loop ? AL_TRUE : AL_FALSE);
    if (buffer != 0) alSourcePlay(m_alSource);
}

void AudioSource::Stop() {
    m_sim.Stop();
    m_simShots.clear();
    const auto engine = Live();
    if (!engine) return;
    if (m_alSource != 0) alSourceStop(m_alSource);
    if (engine->Voices()) engine->Voices()->Stop(m_id);
}

void AudioSource::Pause() {
    // One clock reading serves the clip and its one-shots, so all of them freeze at the same
    // moment.
    const double now = Now();
    m_sim.Pause(now);
    for (SimShot& shot : m_simShots) shot.voice.Pause(now);
    const auto engine = Live();
    if (!engine) return;
    if (m_alSource != 0 && AlState(m_alSource) == AL_PLAYING) alSourcePause(m_alSource);
    if (engine->Voices()) engine->Voices()->Pause(m_id);
}

void AudioSource::UnPause() {
    const double now = Now();
    m_sim.Resume(now);
    for (SimShot& shot : m_simShots) shot.voice.Resume(now);
    const auto engine = Live();
    if (!engine) return;
    // Only a paused source may be played here: alSourcePlay would start a stopped one again and
    // send a playing one back to its beginning.
    if (m_alSource != 0 && AlState(m_alSource) == AL_PAUSED) alSourcePlay(m_alSource);
    if (engine->Voices()) engine->Voices()->Resume(m_id);
}

// AL's own state wins when there is an AL source; otherwise the answer comes from the simulated
// voice at the engine's clock.
bool AudioSource::IsPlaying() const {
    if (Live() && m_alSource != 0) return AlState(m_alSource) == AL_PLAYING;
    return m_sim.State(Now()) == detail::SimState::Playing;
}

bool AudioSource::IsPaused() const {
    if (Live() && m_alSource != 0) return AlState(m_alSource) == AL_PAUSED;
    return m_sim.State(Now()) == detail::SimState::Paused;
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (!clip || clip->IsSilent()) return;
    const float scale = std::isnan(volumeScale) ? 0.0f : std::clamp(volumeScale, 0.0f, 1.0f);
    const auto engine = Live();
    if (engine && engine->Voices()) {
        // The buffer is fetched before the clip is moved into the pool. If the upload fails
        // nothing starts, and no simulated shot is added either, because with a pool
        // PlayingOneShots counts only the pool's voices.
        if (const unsigned buffer = clip->BufferOn(engine); buffer != 0)
            engine->Voices()->Start(m_id, std::move(clip), buffer, m_params, scale);
        return;
    }
    // Ended shots are dropped before the limit is checked, so they cannot push out one that is
    // still playing.
    PruneShots();
    const auto held = m_engine.lock();
    // At least 1, even if the options ask for 0 voices; with a limit of 0 the test below would
    // erase from an empty list. With 24, the 25th shot removes the first.
    const std::size_t limit = std::max<std::size_t>(1, held ? held->VoiceLimit() : AudioDeviceOptions{}.oneShotVoices);
    // Like the real pool: when every voice is taken the oldest one-shot is cut.
    if (m_simShots.size() >= limit) m_simShots.erase(m_simShots.begin());
    SimShot shot{detail::SimVoice{}, clip};
    shot.voice.Play(Now(), clip->Length(), m_params.pitch, false);
    m_simShots.push_back(std::move(shot));
}

std::size_t AudioSource::PlayingOneShots() const {
    const auto engine = Live();
    if (engine && engine->Voices()) return engine->Voices()->Playing(m_id);
    PruneShots();
    return m_simShots.size();
}

// Const because PlayingOneShots calls it; the list is mutable and ended shots stay in it until a
// call like this clears them.
void AudioSource::PruneShots() const {
    const double now = Now();
    std::erase_if(m_simShots,
                  [now](const SimShot& shot) { return shot.voice.State(now) == detail::SimState::Stopped; });
}

}  // namespace tb
