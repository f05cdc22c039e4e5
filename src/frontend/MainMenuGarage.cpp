// The garage: browsing the five vehicles, buying with coins, unlocking by ad, starting the
// timed level with the vehicle on show.
#include <string>

#include "ads/AdManager.h"
#include "core/GameConfigration.h"
#include "core/Purchase.h"
#include "frontend/MainMenu_UIManager.h"
#include "frontend/Panels.h"
#include "frontend/SfxManager.h"
#include "frontend/vehicleUnlock.h"
#include "platform/prefs/PrefStore.h"

namespace tb {

// Reads the stored ownership of a garage index, where 1 means owned. An index outside 0 to 4
// counts as not owned.
int GarageOwnership(int index) {
    switch (index) {
        case 0:
            return GameConfigration::GetJeep1();
        case 1:
            return Prefs::GetInt("Car2");  // bought in the story mode, not here
        case 2:
            return GameConfigration::GetJeep3();
        case 3:
            return GameConfigration::GetJeep4();
        case 4:
            return GameConfigration::GetJeep5();
        default:
            return 0;
    }
}

// Indexes count from 0 and keys from 1, so index 0 gives Jeep1 and index 4 gives Jeep5.
std::string GarageKey(int index) {
    return "Jeep" + std::to_string(index + 1);
}

void StoreGarageOwnership(int index) {
    if (index >= 0 && index <= 4) Prefs::SetInt(GarageKey(index), 1);
}

// Callers get a reference and need no null check, because a truck without the component throws.
// The index itself is not checked here.
vehicleUnlock& MainMenu_UIManager::VehicleAt(int index) const {
    vehicleUnlock* v = trucks[index]->GetComponent<vehicleUnlock>();
    if (!v) throw MissingReference(trucks[index]->Path() + " carries no vehicleUnlock");
    return *v;
}

void MainMenu_UIManager::ResetGarage() {
    // number is static and outlives the controller, so without this a new menu would start at the
    // index last viewed.
    number = 0;
    Hide(vehicle_left_button);
}

// Vehicle 0's lock mark stays as the scene has it; the others follow their keys.
void MainMenu_UIManager::ReadOwnership() {
    if (GameConfigration::GetJeep1() == 1) VehicleAt(0).locked = false;
    for (int i = 1; i <= 4; ++i) {
        // Only the value 1 opens a vehicle; any other leaves its flag and lock mark as they are.
        if (GarageOwnership(i) != 1) continue;
        vehicleUnlock& v = VehicleAt(i);
        v.locked = false;
        Hide(v.locksUI);
    }
}

// The arrows are the only bound on `number`: each hides itself at its end.
void MainMenu_UIManager::ShowVehicle(int step) {
    SfxManager::PlayClick();
    // The three lists share one index, and the old entries must be hidden before number moves on,
    // or they would stay on screen beside the new ones.
    Hide(trucks[number]);
    Hide(VehicleDiscriptionBars[number]);
    Hide(VehiclesLocks[number]);
    number += step;
    Show(trucks[number]);
    // The lock mark follows the stored ownership, while BuyIntractable below goes by the vehicle's
    // locked flag. Code that unlocks a vehicle has to update both.
    if (GarageOwnership(number) == 0) Show(VehiclesLocks[number]);
    Show(VehicleDiscriptionBars[number]);
    if (step < 0) {
        if (number != 0)
            Show(vehicle_right_button);
        else
            Hide(vehicle_left_button);
    } else {
        // With five trucks, stepping from 3 to 4 hides the right arrow; stepping back to 3 shows
        // it again through the branch above.
        if (number == trucks.Length() - 1)
            Hide(vehicle_right_button);
        else
            Show(vehicle_left_button);
    }
    // Comes last because it reads the new number.
    BuyIntractable();
}

void MainMenu_UIManager::VehicleLeftButton() {
    ShowVehicle(-1);
}

void MainMenu_UIManager::VehicleRightButton() {
    ShowVehicle(+1);
}

// Vehicle 1 is never for sale here: it comes from the story mode.
void MainMenu_UIManager::BuyIntractable() {
    // Exactly one of the three cases below applies, and each shows one of the story hint, Buy and
    // Play and hides the other two.
    const bool locked = VehicleAt(number).locked;
    if (locked && number == 1) {
        Show(StoryModeUnlockCarText);
        Hide(PlayButtonVehicle);
        Hide(Buy);
    }
    if (locked && number != 1) {
        Hide(StoryModeUnlockCarText);
        Show(Buy);
        Hide(PlayButtonVehicle);
    }
    if (!locked) {
        Hide(Buy);
        Hide(StoryModeUnlockCarText);
        Show(PlayButtonVehicle);
    }
}

void MainMenu_UIManager::BuyButton() {
    Hide(Garage);
    SfxManager::PlayClick();
    Show(BuyPanel);
    Hide(VehicleSelectionPanel);
    // Only shows the price; nothing is spent until BuyCar.
    BuyPricesDisplay->text = "Price :" + std::to_string(VehicleAt(number).price) + " Coins";
}

void MainMenu_UIManager::BuyCancel() {
    Show(Garage);
    SfxManager::PlayClick();
    Hide(BuyPanel);
    Show(VehicleSelectionPanel);
}

void MainMenu_UIManager::BuyCar() {
    vehicleUnlock& v = VehicleAt(number);
    // A price equal to the balance goes through: 500 coins buy a vehicle that costs 500.
    if (v.price > Prefs::GetInt("Coins")) {
        Show(InsufficientPanel);  // over the purchase panel, which stays open
    } else {
        StorePurchase(GarageKey(number), v.price);
        // The stored purchase alone would not change the buttons in this visit, since they follow
        // this flag.
        v.locked = false;
        Hide(BuyPanel);
        Show(VehicleSelectionPanel);
        Hide(v.locksUI);
        Hide(Buy);
        Show(PlayButtonVehicle);
    }
    // Needed on both paths, because BuyButton hid the garage when it opened the purchase panel.
    Show(Garage);
}

void MainMenu_UIManager::InsufficientOk() {
    Hide(InsufficientPanel);
    Hide(BuyPanel);
    Show(VehicleSelectionPanel);
}

void MainMenu_UIManager::JeepsUnlocker() {
    SfxManager::PlayClick();
    // The name must match the jeepUnlock row of the reward dispatch, which calls JeepUnlocked once
    // the reward is given.
    AdManager::instance->ShowRewardedAd("jeepUnlock");
}

// No coins change on an ad unlock.
void MainMenu_UIManager::JeepUnlocked() {
    Hide(BuyPanel);
    Hide(buyButtonVehicle);
    Show(PlayButtonVehicle);
    Show(VehicleSelectionPanel);
    // number is read when the reward arrives, so the vehicle on show at that moment is the one
    // unlocked.
    StoreGarageOwnership(number);
    vehicleUnlock& v = VehicleAt(number);
    v.locked = false;
    Hide(v.locksUI);
    Show(Garage);
}

void MainMenu_UIManager::Car2Intractable() {
    // Car2 is the key behind garage index 1, and is written outside the garage.
    if (Prefs::GetInt("Car2") != 1) return;
    Hide(Buy);
    Show(PlayButtonVehicle);
}

void MainMenu_UIManager::VehicleSelect() {
    Hide(VehicleSelectionPanel);
    Hide(Garage);
    Show(LoadingPanel);
    Loading("Gameplay");
    SfxManager::PlayClick();
}

void MainMenu_UIManager::VehicleBack() {
    AdManager::instance->ShowInterstitial();
    SfxManager::PlayClick();
    Hide(Garage);
    Hide(VehicleSelectionPanel);
    Show(MainMenuPanel);
}

}  // namespace tb
