#pragma once
// The timed level's controller: activates the chosen vehicle and level, points the camera
// rig and navigation markers at the vehicle, and counts the level's time down.
#include "core/NumberText.h"
#include "hud/TimedLevel.h"
#include "platform/nav/NavigationHud.h"
#include "platform/rig/FreeLookCamera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"

namespace tb {

class GameManager : public TimedLevel {
    TB_COMPONENT_TYPE(GameManager)
public:
    static inline Ref<GameManager> instance;

    Ref<FreeLookCamera> CameraRig;
    Array<Ref<GameObject>> TargetJeepsForCam;
    Array<Ref<GameObject>> Jeeps;
    Array<Ref<GameObject>> Levels;
    int CoinsInLevel = 0;
    Ref<GameObject> MarkerHudSystem;
    Array<float> Fuel;
    Array<float> LevelsTimer;

    static void Reflect(TypeBuilder<GameManager>& t);
    // The timed level being played ("CurrentLevels") and the vehicle chosen in the garage.
    static int Level();
    static int Vehicle();

    void Awake() override;
    void Start() override;
    void Update() override;

    int CoinsCollected() const override { return CoinsInLevel; }
    float FuelLeft() const override { return Fuel[Level()]; }
    GameObject& LevelRoot(int level) const override { return *Levels[level]; }

private:
    void Register();
    void TakeOverIfFree();
    bool m_replacedAnother = false;
    NumberText<float> m_timerText;
};

// Puts the chosen vehicle on the scene's start pose.
class LevelManagement : public Component {
    TB_COMPONENT_TYPE(LevelManagement)
public:
    float Fuel = 0;
    Array<Ref<GameObject>> InitialPosition;
    static void Reflect(TypeBuilder<LevelManagement>& t);
    void Start() override;
};

}  // namespace tb
