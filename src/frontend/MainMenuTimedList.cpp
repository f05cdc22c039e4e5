// The timed level list, its ad unlocks and the way into the garage.
#include <string>

#include "ads/AdManager.h"
#include "core/GameConfigration.h"
#include "frontend/MainMenu_UIManager.h"
#include "frontend/Panels.h"
#include "frontend/SfxManager.h"
#include "platform/analytics/Analytics.h"
#include "platform/log/Log.h"
#include "platform/prefs/PrefStore.h"

namespace tb {

// TotalLevel is the highest open index, so the test is inclusive: at 3, buttons 0 to 3 open and 4
// to 9 stay as they are. Nothing here closes a level again. The button and its three lock objects
// share one index, so all four arrays need an entry for each index opened.
void MainMenu_UIManager::IntractableButtons(int count) {
    for (int i = 0; i < count; ++i) {
        if (i > GameConfigration::GetTotalLevel()) continue;
        LevelButtons[i]->interactable = true;
        Hide(Lockedimg[i]);
        Hide(locks[i]);
        Hide(leveAdsbtn[i]);
    }
}

void MainMenu_UIManager::LevelUnclok(int LevelNumber) {
    SfxManager::PlayClick();
    AdManager::instance->ShowRewardedAd("UnlockLevel");
    LevelUnlockerInt = LevelNumber;
}

// Guarded by the level last chosen, not by the progress: each reward opens one more level,
// and TotalLevel may reach 10, which retires the control.
void MainMenu_UIManager::LevelUnlocked() {
    SfxManager::PlayClick();
    if (GameConfigration::GetCurrentLevel() <= 8) {
        GameConfigration::SetTotalLevel(GameConfigration::GetTotalLevel() + 1);
        Log::Write(std::to_string(GameConfigration::GetTotalLevel()));
        IntractableButtons(10);
    }
    DisableUnlockOneWhenAllOpen();
}

// Called at menu start and after each reward, so the control is retired again on every visit once
// TotalLevel is 10.
void MainMenu_UIManager::DisableUnlockOneWhenAllOpen() {
    if (GameConfigration::GetTotalLevel() < 10) return;
    Hide(UnlockLevel);
    LevelUnlockedButton->interactable = false;
}

void MainMenu_UIManager::HideUsedUpUnlockAll() {
    // Zero or less means no use is left; both buttons then go together.
    if (Prefs::GetInt("UnlockAllText") > 0) return;
    Hide(UnlockAllLevelBtn);
    Hide(UnlockLevelBtn);
}

void MainMenu_UIManager::UnlockAllLevel() {
    SfxManager::PlayClick();
    AdManager::instance->ShowRewardedAd("UnlockAllLevel");
}

void MainMenu_UIManager::UnlockAllLevelsFunc() {
    // Index 9 is the tenth button, so 9 lets all ten through the test in IntractableButtons.
    GameConfigration::SetTotalLevel(9);
    IntractableButtons(10);
}

void MainMenu_UIManager::LevelLoader(int levelSelected) {
    // Stored before the panels change, so the choice stands even if a missing object stops the
    // switch halfway. The event name is built from the stored value: 3 gives Level_No_3_Selected.
    GameConfigration::SetCurrentLevel(levelSelected);
    Show(VehicleSelectionPanel);
    Show(Garage);
    Hide(LevelSelectionPanel);
    Hide(MainMenuPanel);
    Analytics::LogEvent("Level_No_" + std::to_string(GameConfigration::GetCurrentLevel()) + "_Selected");
}

void MainMenu_UIManager::LevelLoader() {
    Show(LoadingPanel);
    Loading("Gameplay");
}

}  // namespace tb
