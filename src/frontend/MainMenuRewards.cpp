// The main menu's rows of the reward dispatch, in the dispatch table's order. Each acts on the
// live menu controller; with no menu alive the dead reference stops the dispatch at its row.
#include "ads/RewardDispatch.h"
#include "frontend/MainMenu_UIManager.h"
#include "frontend/Panels.h"

namespace tb {

namespace {

void UnlockAllTimedLevels() {
    MainMenu_UIManager& menu = *MainMenu_UIManager::instance;
    menu.UnlockAllLevelsFunc();
    Hide(menu.UnlockAllLevelBtn);
    Hide(menu.UnlockLevelBtn);
}

[[maybe_unused]] const bool registered =
    RewardDispatch::Register("UnlockLevel", [] { MainMenu_UIManager::instance->LevelUnlocked(); }) &&
    RewardDispatch::Register("jeepUnlock", [] { MainMenu_UIManager::instance->JeepUnlocked(); }) &&
    RewardDispatch::Register("UnlockAllLevel", UnlockAllTimedLevels) &&
    RewardDispatch::Register("NewModeLevelUnlock", [] { MainMenu_UIManager::instance->AdLevelUnlock(); });

}  // namespace

}  // namespace tb
