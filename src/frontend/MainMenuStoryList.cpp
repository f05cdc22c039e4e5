// The story level list, its ad unlocks and the start of a story level.
#include <string>

#include "ads/AdManager.h"
#include "frontend/MainMenu_UIManager.h"
#include "frontend/Panels.h"
#include "platform/log/Log.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scene/SceneManager.h"

namespace tb {

namespace {
int OpenStoryLevels() {
    return Prefs::GetInt("TotalNewModeLevel");
}
}  // namespace

// Runs at creation, before a first run has stored any progress.
void MainMenu_UIManager::selcectIntract() {
    for (int i = 0; i < OpenStoryLevels(); ++i) Hide(adsbtn[i]);
}

// Only ever opens: a redraw never closes a button or shows a lock.
void MainMenu_UIManager::InteractionNewLevels() {
    auto openTimedMode = [this] {
        Log::Write(":P");
        FreeModeBtn->interactable = true;
        Hide(FreeModeLockBtn);
    };
    if (OpenStoryLevels() >= 10) Hide(UnlockLevelBtnAd);
    if (OpenStoryLevels() == 10) openTimedMode();
    for (int i = 0; i < OpenStoryLevels(); ++i) {
        if (i == 10) {
            openTimedMode();
            continue;
        }
        Log::Write(std::to_string(i) + " NewMode");
        ButtonOn(LevelsStoryBtn[i]).interactable = true;
        Hide(LocksStoryMode[i]);
    }
}

void MainMenu_UIManager::SelectAdsbtn(int num) {
    if (OpenStoryLevels() < num) return;  // a level beyond the next closed one
    Hide(adsbtn[num]);
    NewModeLevelUnlockAD();
}

void MainMenu_UIManager::NewModeLevelUnlockAD() {
    AdManager::instance->ShowRewardedAd("NewModeLevelUnlock");
}

// Opens exactly the next closed level, whichever ad button asked.
void MainMenu_UIManager::AdLevelUnlock() {
    Prefs::SetInt("TotalNewModeLevel", OpenStoryLevels() + 1);
    InteractionNewLevels();
}

void MainMenu_UIManager::NewModeLevelLoader(int i) {
    Show(LoadingPanel);
    Prefs::SetInt("CurrentLevel", i);
    Loading("NewMode");
}

void MainMenu_UIManager::NewModeLoad() {
    SceneManager::Get().LoadScene("NewMode");
}

}  // namespace tb
