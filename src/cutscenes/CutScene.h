#pragma once
// The cut-scene trigger of a story level: the player walking in starts the level's cut-scene
// and loses the on-foot controls (and, in level 2, the character) until the timeline's
// signals hand them back and move the mission on.
#include "platform/scene/Array.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"
#include "platform/ui/UiImage.h"

namespace tb {

class CutScene : public Component {
    TB_COMPONENT_TYPE(CutScene)
public:
    Ref<GameObject> mission;
    Ref<GameObject> Particle;
    Array<Ref<GameObject>> CutScene01;
    Ref<GameObject> NextMission;
    Ref<UiImage> img;
    Ref<GameObject> MainCameraTPS;
    Ref<GameObject> ControlPlayer;
    Ref<GameObject> CutScenePlayer;
    Ref<GameObject> PositionChange;
    Ref<GameObject> TP_Controls;

    static void Reflect(TypeBuilder<CutScene>& t);
    void OnTriggerEnter(Collider& other) override;

    void Level1StartSignal();
    void Level1Signal();
    Task Level3Signal();
    // Sequences no game code starts; a scene may start them by name.
    Task CutSceneLevel1();
    Task CutSceneLevel3();
    Task FadeImage(bool fadeAway);

private:
    void PlacePlayer();
    void SetPlayerCamera(bool on);
};

}  // namespace tb
