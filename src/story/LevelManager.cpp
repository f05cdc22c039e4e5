/*
 * Turns the saved "CurrentLevel" into a running level: Start activates that level's object, then
 * StartLevel picks the walking or the driving set-up. PlayerControl and CarControllers flip the
 * same overlays, driving camera and vehicle 0 controller in opposite directions. Both read the
 * level from the preferences again instead of taking it from StartLevel, so "CurrentLevel" must
 * not change in between.
 */
#include "story/LevelManager.h"

#include <string>

#include "platform/analytics/Analytics.h"
#include "platform/nav/NavigationHud.h"
#include "platform/physics/scene/VehicleController.h"
#include "platform/prefs/PrefStore.h"
#include "platform/time/Time.h"

namespace tb {

namespace {
// One index, counted from 0, serves both Levels and PlayerSpawnLocation, so the two arrays have to
// keep the same order.
int CurrentLevel() {
    return Prefs::GetInt("CurrentLevel");
}
}  // namespace

void LevelManager::Reflect(TypeBuilder<LevelManager>& t) {
    t.Instance(&LevelManager::instance);
    t.ExecutionOrder(kExecutionOrder);
    t.Field("PlayerSpawnLocation", &LevelManager::PlayerSpawnLocation);
    t.Field("Player", &LevelManager::Player);
    t.Field("Cars", &LevelManager::Cars);
    t.Field("Target", &LevelManager::Target);
    t.Field("CarCamera", &LevelManager::CarCamera);
    t.Field("CameraRig", &LevelManager::CameraRig);
    t.Field("Levels", &LevelManager::Levels);
    t.Field("CarControlls", &LevelManager::CarControlls);
    t.Field("TP_controls", &LevelManager::TP_controls);
    t.Field("CarCheckforParking", &LevelManager::CarCheckforParking);
    t.Field("CarsColliders", &LevelManager::CarsColliders);
    t.Field("CarLocation8", &LevelManager::CarLocation8);
    t.Field("CutScene8", &LevelManager::CutScene8);
    t.Field("JointCar", &LevelManager::JointCar);
    t.Field("Rope", &LevelManager::Rope);
    t.Field("JointCarPosition", &LevelManager::JointCarPosition);
    t.Field("GarageDoor", &LevelManager::GarageDoor);
    t.Field("MarkerHud", &LevelManager::MarkerHud);
    t.Op("PlayerControl", &LevelManager::PlayerControl);
    t.Op("CarControllers", &LevelManager::CarControllers);
    t.Op("DisableIntraction", &LevelManager::DisableIntraction);
    t.Op("CarCameraControl", &LevelManager::CarCameraControl);
}

void LevelManager::Awake() {
    instance = Ref<LevelManager>(this);
}

void LevelManager::Start() {
    Prefs::SetInt("CarSelected", 0);
    // Has to come before the HUD's Start, whose pause it would otherwise undo.
    Time::SetTimeScale(1);
    const int n = CurrentLevel();
    Analytics::LogEvent("level_" + std::to_string(n) + "_started");
    Levels[n]->SetActive(true);
    StartLevel(n);
}

// A level outside 0..10 has already stopped at Levels[n].
void LevelManager::StartLevel(int level) {
    switch (level) {
        // On foot, with the marker following the walker and both vehicles' colliders on layer 0.
        case 0:
        case 2:
        case 3:
            TrackWithMarker(*Player);
            PlayerControl();
            DisableIntraction();
            break;
        // The one driving level that points the marker at vehicle 0 here; 4 to 6 leave the
        // marker's target alone.
        case 1:
            TrackWithMarker(*Cars[0]);
            CarControllers();
            DisableIntraction();
            break;
        case 4:
        case 5:
        case 6:
            CarControllers();
            DisableIntraction();
            break;
        case 7:
            GarageDoor->SetActive(false);
            // Only vehicle 0's collider moves; CarsColliders[1] keeps its layer, which
            // DisableIntraction would have changed.
            CarsColliders[0]->SetLayer(0);
            PlayerControl();
            break;
        // Neither placement nor overlay is chosen here, so the walker and vehicle 0 stay as the
        // scene has them.
        case 8:
            GarageDoor->SetActive(false);
            break;
        case 9:
            GarageDoor->SetActive(false);
            PlayerControl();
            break;
        case 10:
            PlayerControl();
            break;
        default:
            break;
    }
}

// The pose is set before the walker is activated, so it first appears at the spawn point: level 9
// uses PlayerSpawnLocation[9]. Only vehicle 0's controller is turned off; other vehicles are not
// touched.
void LevelManager::PlayerControl() {
    Player->transform().SetPosition(PlayerSpawnLocation[CurrentLevel()]->transform().position());
    Player->transform().SetRotation(PlayerSpawnLocation[CurrentLevel()]->transform().rotation());
    TP_controls->SetActive(true);
    CarControlls->SetActive(false);
    Player->SetActive(true);
    CarCamera->SetActive(false);
    SetDriving(*Cars[0], false);
}

void LevelManager::CarControllers() {
    Cars[0]->transform().SetPosition(PlayerSpawnLocation[CurrentLevel()]->transform().position());
    Cars[0]->transform().SetRotation(PlayerSpawnLocation[CurrentLevel()]->transform().rotation());
    CarControlls->SetActive(true);
    TP_controls->SetActive(false);
    CarCamera->SetActive(true);
    SetDriving(*Cars[0], true);
}

// Player's interaction ray hits only what its layerMask allows, so layer 0 hides these colliders
// from it as long as that mask leaves layer 0 out.
void LevelManager::DisableIntraction() {
    CarsColliders[0]->SetLayer(0);
    CarsColliders[1]->SetLayer(0);
}

// Cars and Target run in parallel: i = 1 follows Cars[1] and looks at Target[1]. This only aims
// the rig; switching CarCamera on is left to CarControllers or SeatPlayer.
void LevelManager::CarCameraControl(int i) {
    CameraRig->SetFollow(&*Cars[i]);
    CameraRig->SetLookAt(&*Target[i]);
}

void LevelManager::TrackWithMarker(GameObject& tracked) {
    MarkerHud->RequireComponent<NavigationHud>().SetPlayer(&tracked);
}

// Does not aim the camera rig; CarCameraControl(i) does that. The vehicle stays where it is,
// unlike in CarControllers.
void LevelManager::SeatPlayer(int i) {
    SetDriving(*Cars[i], true);
    Prefs::SetInt("CarSelected", i);
    Player->SetActive(false);
    CarControlls->SetActive(false);
    CarControlls->SetActive(true);
    CarCamera->SetActive(true);
    TP_controls->SetActive(false);
}

void LevelManager::SetDriving(GameObject& car, bool on) {
    car.RequireComponent<VehicleController>().SetEnabled(on);
}

// A single copy: `object` does not follow `pose` afterwards, and its scale is left alone.
void LevelManager::PlaceAt(GameObject& object, const GameObject& pose) {
    object.transform().SetPosition(pose.transform().position());
    object.transform().SetRotation(pose.transform().rotation());
}

TB_REGISTER_COMPONENT(LevelManager)

}  // namespace tb
