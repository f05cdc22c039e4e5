/*
 * Declares a clip reference that scene data holds as a plain name, and the component that plays
 * it. Reading the field resolves the name to a clip; writing it gives back the name alone. The
 * component forwards volume, pitch and state queries straight to the one AudioSource it owns.
 */
#pragma once
// The scene component that plays sound ("AudioSource" in scene files and scripts).
#include <memory>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"

namespace tb {

// A clip named by its file in assets/audio.
struct AudioClipAsset {
    std::string name;
    // Null when the name is empty. Replacing it without changing the name is lost when the field
    // is written out.
    std::shared_ptr<const AudioClip> clip;
};

template <>
struct FieldTraits<AudioClipAsset> {
    static FieldType Describe() { return {FieldKind::String, FieldKind::String, nullptr, "audio clip"}; }
    static Value ToValue(const AudioClipAsset& a) { return Value(a.name); }
    static AudioClipAsset FromValue(const Value& v);
};

class AudioSourceComponent : public Component {
    TB_COMPONENT_TYPE_NAMED("AudioSource")
public:
    AudioClipAsset clip;
    bool playOnAwake = true;
    bool loop = false;

    static void Reflect(TypeBuilder<AudioSourceComponent>& t);

    float volume() const { return m_source.Volume(); }
    void SetVolume(float v) { m_source.SetVolume(v); }
    float pitch() const { return m_source.Pitch(); }
    void SetPitch(float p) { m_source.SetPitch(p); }
    void Play();
    void Stop() { m_source.Stop(); }
    bool isPlaying() const { return m_source.IsPlaying(); }
    void PlayOneShot(const AudioClipAsset& shot, float volumeScale = 1.0f);
    // One-shots of this source still sounding.
    int playingOneShots() const { return static_cast<int>(m_source.PlayingOneShots()); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // Default-built at first; Awake replaces it when there is an audio system.
    AudioSource m_source;
    // Kept apart from the source so that they outlive its replacement in Awake.
    float m_sceneVolume = 1.0f, m_scenePitch = 1.0f;
};

}  // namespace tb
