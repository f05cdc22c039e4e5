#pragma once
// One place in the game that makes sound: a clip it plays (and may loop), plus one-shots that
// overlap whatever is already playing. Every setting is kept here, whatever the device: on a
// null device, with no device, or after the device has closed, a source still reports its
// volume, pitch and playing state, so game logic and tests can read them. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioTypes.h"
#include "platform/audio/detail/SimVoice.h"
#include "platform/audio/detail/SourceParams.h"

namespace tb {

class AudioDevice;

class AudioSource {
public:
    static constexpr float kMinPitch = 1.0f / 16.0f;
    static constexpr float kMaxPitch = 8.0f;

    // Not attached to any device: keeps state only.
    AudioSource() = default;
    explicit AudioSource(AudioDevice& device);
    AudioSource(AudioSource&& other) noexcept;
    AudioSource& operator=(AudioSource&& other) noexcept;
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;
    ~AudioSource();

    // Stops what the source was playing (its one-shots go on).
    void SetClip(std::shared_ptr<const AudioClip> clip);
    const std::shared_ptr<const AudioClip>& Clip() const { return m_clip; }

    // Clamped to 0..1 (NaN reads as 0); Volume() gives the clamped value back.
    void SetVolume(float volume);
    float Volume() const { return m_params.volume; }
    // Clamped to kMinPitch..kMaxPitch (NaN reads as 1); applies to the one-shots too.
    void SetPitch(float pitch);
    float Pitch() const { return m_params.pitch; }
    void SetLoop(bool loop);
    bool Loop() const { return m_loop; }
    // A non-spatial source plays at the listener whatever its position; OpenAL places only mono
    // clips, stereo ones always play as they are.
    void SetSpatial(bool spatial);
    bool Spatial() const { return m_params.spatial; }
    void SetPosition(const AudioVec3& position);
    AudioVec3 Position() const { return m_params.position; }

    // Plays the clip from its start (a silent or missing clip plays nothing).
    void Play();
    // Stops the clip and this source's one-shots.
    void Stop();
    void Pause();
    void UnPause();
    bool IsPlaying() const;
    bool IsPaused() const;

    // Plays `clip` once at Volume() x volumeScale (volumeScale clamped to 0..1) on top of
    // anything already playing here; the source's clip is left alone.
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);
    // One-shots of this source still sounding.
    std::size_t PlayingOneShots() const;

private:
    struct SimShot {
        detail::SimVoice voice;
        std::shared_ptr<const AudioClip> clip;
    };
    // The engine when AL calls may be made, else null.
    std::shared_ptr<detail::AudioEngine> Live() const;
    double Now() const;
    void PushParams();
    void PruneShots() const;
    void Release();

    std::weak_ptr<detail::AudioEngine> m_engine;
    std::uint64_t m_id = 0;
    unsigned m_alSource = 0;
    std::shared_ptr<const AudioClip> m_clip;
    detail::SourceParams m_params;
    bool m_loop = false;
    detail::SimVoice m_sim;
    mutable std::vector<SimShot> m_simShots;
};

}  // namespace tb
