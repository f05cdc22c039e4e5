/*
 * Turns trigger contacts into the scene event Trriger and supplies the operations that move the
 * mission on. Function and Function2 start coroutines that hide the marker at once and switch the
 * step's objects after a wait. The others change the player's vehicle, pay a reward or stage level
 * 8, where vehicle 1 is parked inactive and SignalEmmitterLevel8func brings it back. They share
 * the LevelManager instance and the CarSelected preference.
 */
#include "story/CheckPoint.h"

#include <glm/geometric.hpp>

#include "hud/UIManager.h"
#include "platform/log/Log.h"
#include "platform/physics/scene/Rigidbody.h"
#include "platform/prefs/PrefStore.h"
#include "story/LevelManager.h"

namespace tb {

namespace {
// The instance is not tested, so a LevelManager must be in place before an operation that uses it
// runs.
LevelManager& Level() {
    return *LevelManager::instance;
}
int CarSelected() {
    return Prefs::GetInt("CarSelected");
}
}  // namespace

void CheckPoint::Reflect(TypeBuilder<CheckPoint>& t) {
    t.Field("Target", &CheckPoint::Target);
    t.Field("Particle", &CheckPoint::Particle);
    t.Field("NextTarget", &CheckPoint::NextTarget);
    t.Field("CutScenes", &CheckPoint::CutScenes);
    t.Field("Trriger", &CheckPoint::Trriger);
    t.Field("IntractiveBtn", &CheckPoint::IntractiveBtn);
    t.Field("LocationToSpawnPlayer", &CheckPoint::LocationToSpawnPlayer);
    t.Field("FadePanel", &CheckPoint::FadePanel);
    t.Field("IndicatorTemplate", &CheckPoint::IndicatorTemplate);
    using C = CheckPoint;
    // The first pair fixes the element type for the whole list, so it takes only operations
    // without arguments; the two that need a vehicle index are registered separately.
    for (auto [name, op] : {std::pair{"IntractableBtn", &C::IntractableBtn},
                            {"Function", &C::Function},
                            {"Function2", &C::Function2},
                            {"Level6_1CutSccene", &C::Level6_1CutSccene},
                            {"Levels8", &C::Levels8},
                            {"Level8_1", &C::Level8_1},
                            {"SignalEmmitterLevel8func", &C::SignalEmmitterLevel8func},
                            {"SignalCutScene8_1", &C::SignalCutScene8_1}})
        t.Op(name, op);
    t.Op("GetDownFromCar", &C::GetDownFromCar);
    t.Op("InCar", &C::InCar);
}

void CheckPoint::OnTriggerEnter(Collider& other) {
    if (other.gameObject().CompareTag("Player")) Trriger.Invoke();
}

// Level 9 fires for every vehicle step inside; every level fires while the driven vehicle
// (whichever vehicle is inside) is nearly at rest, so level 9 can fire twice in one step.
void CheckPoint::OnTriggerStay(Collider& other) {
    if (!other.gameObject().CompareTag("Car")) return;
    if (Prefs::GetInt("CurrentLevel") == 9) Trriger.Invoke();
    const auto& body = Level().Cars[CarSelected()]->RequireComponent<Rigidbody>();
    // The length counts vertical movement too: a vehicle dropping at 0.5 is not at rest, one
    // creeping at 0.05 is.
    if (glm::length(body.velocity()) < kRestSpeed) Trriger.Invoke();
}

void CheckPoint::IntractableBtn() {
    Trriger.Invoke();
}

void CheckPoint::Function() {
    StartCoroutine(Advance());
}

Task CheckPoint::Advance() {
    Particle->SetActive(false);
    co_await Wait::Seconds(kAdvanceDelay);
    // No wait separates the two switches, so the old target goes and the next one comes in the
    // same step.
    Target->SetActive(false);
    NextTarget->SetActive(true);
}

void CheckPoint::Function2() {
    StartCoroutine(CutSceneAdvance());
}

// The cut-scene starts at once while Target stays for the delay; unlike Advance, this leaves
// NextTarget alone.
Task CheckPoint::CutSceneAdvance() {
    Particle->SetActive(false);
    CutScenes->SetActive(true);
    co_await Wait::Seconds(kAdvanceDelay);
    Target->SetActive(false);
}

// "CarSelected" and the camera rig keep the vehicle just left.
void CheckPoint::GetDownFromCar(int i) {
    LevelManager& level = Level();
    // Placed before being activated, so the player appears at the spawn point and not where they
    // were last.
    LevelManager::PlaceAt(*level.Player, *LocationToSpawnPlayer);
    level.Player->SetActive(true);
    LevelManager::SetDriving(*level.Cars[i], false);
    level.TP_controls->SetActive(true);
    level.CarControlls->SetActive(false);
    level.CarCamera->SetActive(false);
    level.TrackWithMarker(*level.Player);
}

// Makes the same three LevelManager calls as GetCar::CarGetIN, but leaves the HUD's button and
// fade alone.
void CheckPoint::InCar(int i) {
    LevelManager& level = Level();
    level.SeatPlayer(i);
    level.CarCameraControl(i);
    level.TrackWithMarker(*level.Cars[i]);
}

void CheckPoint::Level6_1CutSccene() {
    // Lives until the function returns, so the coins and LevelComp run inside one transaction.
    Prefs::Transaction payout;
    Prefs::AddInt("Coins", kLevel6Reward);
    UIManager::instance->LevelComp();
}

// Vehicle 1 waits out of sight at level 8's parking pose until the cut-scene hands it over.
void CheckPoint::ParkVehicle1For8() {
    LevelManager& level = Level();
    // Switched off before the move, so the vehicle is not seen jumping to its parking pose.
    level.Cars[1]->SetActive(false);
    LevelManager::PlaceAt(*level.Cars[1], *level.CarLocation8);
}

void CheckPoint::Levels8() {
    Particle->SetActive(false);
    Level().CutScene8->SetActive(true);
    ParkVehicle1For8();
}

// Differs from Levels8 only in playing this checkpoint's own cut-scene instead of the one
// LevelManager holds.
void CheckPoint::Level8_1() {
    Particle->SetActive(false);
    CutScenes->SetActive(true);
    ParkVehicle1For8();
}

void CheckPoint::SignalEmmitterLevel8func() {
    Log::Write("Func Call ");
    LevelManager& level = Level();
    level.Cars[1]->SetActive(true);
    level.JointCar->SetActive(true);
    level.Rope->SetActive(true);
    level.CarControlls->SetActive(true);
    NextTarget->SetActive(true);
    Target->SetActive(false);
}

void CheckPoint::SignalCutScene8_1() {
    LevelManager& level = Level();
    // Uses the selected vehicle, not a fixed one: with CarSelected at 1, the parked vehicle 1 is
    // taken from CarLocation8 to this checkpoint's spawn point and switched on.
    LevelManager::PlaceAt(*level.Cars[CarSelected()], *LocationToSpawnPlayer);
    level.Cars[CarSelected()]->SetActive(true);
    NextTarget->SetActive(true);
    Target->SetActive(false);
}

TB_REGISTER_COMPONENT(CheckPoint)

}  // namespace tb
