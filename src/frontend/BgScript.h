#pragma once
// The background music: one for the whole run, kept across scene loads. The music itself is
// the audio source on the same object; the settings slider sets its volume.
//
// A copy created later (the scene holding the music is entered again) removes itself, but
// first hands its slider to the survivor: the survivor's own slider went with the first visit
// of that scene, and the menu's slider events call the live instance, so without the hand-over
// no later visit's slider could reach the music.
#include "platform/audio/scene/AudioSourceComponent.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"

namespace tb {

class BgScript : public Component {
    TB_COMPONENT_TYPE(BgScript)
public:
    // Before the audio source on the same object wakes, so a copy goes before it plays.
    static constexpr int kExecutionOrder = -500;
    static inline Ref<BgScript> Bginstance;

    Ref<GameObject> musicSlider;
    float volMusic = 0.0f;

    static void Reflect(TypeBuilder<BgScript>& t);
    void Awake() override;

    void SetVolume();
    // Plays `track` on the music's source from its start, at the volume the player set; the
    // track already playing goes on undisturbed.
    void PlayTrack(const AudioClipAsset& track);
};

// A scene's own music: when the scene starts, the persistent music switches to `clip` (the menu
// has its track, the levels theirs). Without a live BgScript (a scene opened directly) nothing
// plays.
class MusicTrack : public Component {
    TB_COMPONENT_TYPE(MusicTrack)
public:
    AudioClipAsset clip;
    static void Reflect(TypeBuilder<MusicTrack>& t);
    void Start() override;
};

// Registration shared by the two persistent audio components: true when `self` is the one
// that lives on (it is then `instance`, kept across loads); false when it gave way to an
// earlier one and its object is going.
template <class T>
bool RegisterPersistent(T& self, Ref<T>& instance, Ref<GameObject> T::*slider) {
    T* survivor = instance.get();
    if (survivor && survivor != &self) {
        survivor->*slider = self.*slider;
        // Inactive at once: nothing on this object plays, even for the frame it has left.
        self.gameObject().SetActive(false);
        GameObject::Destroy(self.gameObject());
        return false;
    }
    instance = &self;
    GameObject::DontDestroyOnLoad(self.gameObject());
    return true;
}

}  // namespace tb
