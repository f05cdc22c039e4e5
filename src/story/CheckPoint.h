#pragma once
// A mission checkpoint: a trigger volume with a marker that fires its scene event `Trriger`
// when the walking player enters, or while a story vehicle is inside and the driven vehicle
// is nearly at rest. The event's listeners call the operations below (advance the markers,
// start a cut-scene, get out of or into a vehicle, level 6's reward, level 8's tow).
#include "platform/physics/scene/Collider.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"

namespace tb {

class CheckPoint : public Component {
    TB_COMPONENT_TYPE(CheckPoint)
public:
    static constexpr double kAdvanceDelay = 2.0;
    static constexpr float kRestSpeed = 0.1f;  // units per second, strictly below
    static constexpr int kLevel6Reward = 500;

    Ref<GameObject> Target;
    Ref<GameObject> Particle;
    Ref<GameObject> NextTarget;
    Ref<GameObject> CutScenes;
    SceneEvent Trriger;
    Ref<GameObject> IntractiveBtn;
    Ref<GameObject> LocationToSpawnPlayer;
    Ref<GameObject> FadePanel;
    Ref<GameObject> IndicatorTemplate;

    static void Reflect(TypeBuilder<CheckPoint>& t);
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;

    void IntractableBtn();
    void Function();
    void Function2();
    void GetDownFromCar(int i);
    void InCar(int i);
    void Level6_1CutSccene();
    void Levels8();
    void Level8_1();
    void SignalEmmitterLevel8func();
    void SignalCutScene8_1();

private:
    Task Advance();
    Task CutSceneAdvance();
    void ParkVehicle1For8();
};

}  // namespace tb
