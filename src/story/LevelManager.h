#pragma once
// The story level's director: on scene start it resets the driven vehicle, starts game time,
// logs the level start, opens the current level's tree and puts the player on foot or in
// vehicle 0 at the level's spawn pose. It holds the story scene's shared references and the
// switches between walking and driving that checkpoints and vehicle entry call.
#include "platform/rig/FreeLookCamera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"

namespace tb {

class LevelManager : public Component {
    TB_COMPONENT_TYPE(LevelManager)
public:
    // Start runs ahead of the HUD's, which then pauses the level behind its objective.
    static constexpr int kExecutionOrder = -50;
    static inline Ref<LevelManager> instance;

    Array<Ref<GameObject>> PlayerSpawnLocation;
    Ref<GameObject> Player;
    Array<Ref<GameObject>> Cars;
    Array<Ref<GameObject>> Target;
    Ref<GameObject> CarCamera;
    Ref<FreeLookCamera> CameraRig;
    Array<Ref<GameObject>> Levels;
    Ref<GameObject> CarControlls;
    Ref<GameObject> TP_controls;
    Array<Ref<GameObject>> CarCheckforParking;
    Array<Ref<GameObject>> CarsColliders;
    Ref<GameObject> CarLocation8;
    Ref<GameObject> CutScene8;
    Ref<GameObject> JointCar;
    Ref<GameObject> Rope;
    Ref<GameObject> JointCarPosition;
    Ref<GameObject> GarageDoor;
    Ref<GameObject> MarkerHud;

    static void Reflect(TypeBuilder<LevelManager>& t);
    void Awake() override;
    void Start() override;

    void PlayerControl();
    void CarControllers();
    void DisableIntraction();
    void CarCameraControl(int i);

    // Points the navigation marker HUD on MarkerHud at `tracked`.
    void TrackWithMarker(GameObject& tracked);
    // Turns the vehicle controller on `car` on or off.
    static void SetDriving(GameObject& car, bool on);
    // The steps every way into vehicle i shares: its controller on, "CarSelected" := i, the
    // walker off, the driving overlay restarted (even when it was up), the driving camera on,
    // the on-foot overlay off.
    void SeatPlayer(int i);
    // Copies `pose`'s position, then its rotation, onto `object`.
    static void PlaceAt(GameObject& object, const GameObject& pose);

private:
    void StartLevel(int level);
};

}  // namespace tb
