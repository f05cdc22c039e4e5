#pragma once
// The interface click: one for the whole run, kept across scene loads, registered like the
// music (BgScript.h), hand-over of the newcomer's slider included. Its audio source's volume is
// the player's sound volume: every frame it is handed on to the game's other sounds (engine,
// tyres, impacts, pickups), so the slider and the stored setting reach them too.
#include "platform/audio/scene/AudioSourceComponent.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"

namespace tb {

class SfxManager : public Component {
    TB_COMPONENT_TYPE(SfxManager)
public:
    static constexpr int kExecutionOrder = -500;
    // The name keeps the game's own spelling.
    static inline Ref<SfxManager> SfxInstane;

    Ref<AudioSourceComponent> Audio;
    AudioClipAsset Click;
    Ref<GameObject> soundSlider;
    float volSound = 0.0f;

    static void Reflect(TypeBuilder<SfxManager>& t);
    void Awake() override;
    void Update() override;

    void setSound();

    // The click of the menu and HUD buttons: one overlapping shot of Click on the live
    // instance's Audio. Throws MissingReference when there is no live instance.
    static void PlayClick();
    // Any other interface or game one-shot (a pickup's chime) the same way; with no live
    // instance nothing plays, since a level must go on without the menu's sound object.
    static void PlayShot(const AudioClipAsset& clip);
};

}  // namespace tb
