/*
 * Brings the main menu up and keeps its live labels current. Awake deals with the ads, publishes
 * the controller as instance and calls selcectIntract; Start then restores game time and seeds
 * stored values ahead of the steps that read them. Update copies two stored counts to their
 * labels, and Loading runs the scene change as a coroutine.
 */
#include "frontend/MainMenu_UIManager.h"

#include <string>

#include "ads/AdManager.h"
#include "core/FirstRun.h"
#include "frontend/LoadingSequence.h"
#include "frontend/Panels.h"
#include "platform/prefs/PrefStore.h"
#include "platform/time/Time.h"

namespace tb {

void MainMenu_UIManager::Awake() {
    // Ads are optional here: with no manager the menu still comes up.
    if (AdManager* ads = AdManager::instance.get()) {
        ads->ShowAppOpen();
        ads->ShowBanner();
        ads->HideMRec();
    }
    instance = this;
    selcectIntract();
}

void MainMenu_UIManager::Start() {
    // A level left from its pause panel comes home with game time stopped.
    Time::SetTimeScale(1);
    SeedFirstRun();
    HideUsedUpUnlockAll();
    CountRateUs();
    DisableUnlockOneWhenAllOpen();
    ResetGarage();
    ApplyStoredVolumes();
    Hide(Buy);
    ReadOwnership();
    InteractionNewLevels();
}

void MainMenu_UIManager::Update() {
    LevelUnlockAddsCounter->text = std::to_string(Prefs::GetInt("UnlockAllText"));
    CashCoins->text = std::to_string(Prefs::GetInt("Coins"));
}

// Every third start until the player agrees to rate; declining only closes the prompt.
void MainMenu_UIManager::CountRateUs() {
    Prefs::Transaction count;
    Prefs::SetInt("RateUs", Prefs::GetInt("RateUs") + 1);
    // Before a yes, the count falls back to 0 in the start that reaches 3; after it, the count
    // just runs on.
    if (Prefs::GetInt("RateUsYes") == 0 && Prefs::GetInt("RateUs") == 3) {
        Show(RateusPanel);
        Prefs::SetInt("RateUs", 0);
    }
}

void MainMenu_UIManager::Loading(const std::string& sceneName) {
    LoadingView view{[this](float p) { LoadingSlider->value = p; },
                     [this](const std::string& s) { Percentage->text = s; }};
    StartCoroutine(RunLoading(sceneName, std::move(view), 1));
}

}  // namespace tb
