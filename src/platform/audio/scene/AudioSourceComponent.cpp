/*
 * Ties a scene object to an AudioSource. Loading a scene turns clip names into clips and holds
 * volume and pitch; Awake then builds the source on the current system's device and applies them.
 * From there OnEnable may start playback, OnDisable pauses it, and Play either carries on a paused
 * source or starts it.
 */
#include "platform/audio/scene/AudioSourceComponent.h"

#include "platform/audio/scene/AudioSystem.h"

namespace tb {

AudioClipAsset FieldTraits<AudioClipAsset>::FromValue(const Value& v) {
    AudioClipAsset a;
    a.name = FieldTraits<std::string>::FromValue(v);
    // An empty name leaves the clip null, so users of it test for that. Without an audio system a
    // named clip is a silent one.
    if (!a.name.empty())
        a.clip = AudioSystem::Current() ? AudioSystem::Current()->Clip(a.name) : AudioClip::Silent(a.name);
    return a;
}

void AudioSourceComponent::Reflect(TypeBuilder<AudioSourceComponent>& t) {
    t.Field("clip", &AudioSourceComponent::clip);
    t.Field("playOnAwake", &AudioSourceComponent::playOnAwake);
    t.Field("loop", &AudioSourceComponent::loop);
    // Before Awake the device source does not exist yet, so scene values wait in m_scene*.
    t.Property<float>(
        "volume", [](AudioSourceComponent& a) { return a.m_source.Volume(); },
        [](AudioSourceComponent& a, float v) {
            a.m_sceneVolume = v;
            a.m_source.SetVolume(v);
        });
    t.Property<float>(
        "pitch", [](AudioSourceComponent& a) { return a.m_source.Pitch(); },
        [](AudioSourceComponent& a, float v) {
            a.m_scenePitch = v;
            a.m_source.SetPitch(v);
        });
    t.Property<bool>("isPlaying", [](AudioSourceComponent& a) { return a.isPlaying(); });
    t.Property<int>("playingOneShots", [](AudioSourceComponent& a) { return a.playingOneShots(); });
    t.Op("Play", &AudioSourceComponent::Play);
    t.Op("Stop", &AudioSourceComponent::Stop);
}

void AudioSourceComponent::Awake() {
    if (AudioSystem* audio = AudioSystem::Current()) m_source = AudioSource(audio->device());
    m_source.SetVolume(m_sceneVolume);
    m_source.SetPitch(m_scenePitch);
}

void AudioSourceComponent::OnEnable() {
    // Enabling again also comes through Play, which unpauses what OnDisable paused instead of
    // starting over.
    if (playOnAwake && clip.clip && !m_source.IsPlaying()) Play();
}

void AudioSourceComponent::OnDisable() {
    m_source.Pause();
}

void AudioSourceComponent::Play() {
    // Clips are compared by pointer; the system's cache gives one object per name, so the same
    // name does not set the clip again.
    if (clip.clip && m_source.Clip() != clip.clip) m_source.SetClip(clip.clip);
    // A change to the loop field reaches the source only here, at the next Play.
    m_source.SetLoop(loop);
    if (m_source.IsPaused())
        m_source.UnPause();
    else
        m_source.Play();
}

void AudioSourceComponent::PlayOneShot(const AudioClipAsset& shot, float volumeScale) {
    if (shot.clip) m_source.PlayOneShot(shot.clip, volumeScale);
}

TB_REGISTER_COMPONENT(AudioSourceComponent)

}  // namespace tb
