#include "story/GetCar.h"

#include "hud/UIManager.h"
#include "platform/log/Log.h"
#include "platform/prefs/PrefStore.h"
#include "story/LevelManager.h"

namespace tb {

void GetCar::Reflect(TypeBuilder<GetCar>& t) {
    t.Field("CarSelection", &GetCar::CarSelection);
    t.Op("Interact", &GetCar::Interact);
    t.Op("CarGetIN", &GetCar::CarGetIN);
}

void GetCar::OnDisable() {
    Log::Write("YOLO");
}

// The garage door comes back whether or not this level took it away.
void GetCar::Interact() {
    LevelManager::instance->GarageDoor->SetActive(true);
    CarGetIN(CarSelection);
}

// Neither vehicle nor walker moves; the other vehicle keeps its state.
void GetCar::CarGetIN(int i) {
    LevelManager& level = *LevelManager::instance;
    level.TrackWithMarker(*level.Cars[i]);
    level.SeatPlayer(i);
    UIManager::instance->IntractableBtn->SetActive(false);
    level.CarCameraControl(i);
    UIManager::instance->fadeINOut->SetActive(true);
}

TB_REGISTER_COMPONENT(GetCar)

}  // namespace tb
