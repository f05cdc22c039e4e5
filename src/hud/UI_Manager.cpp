/*
 * Runs the win, loss, pause and exit steps of a timed level. The first HUD to wake claims the
 * static instance, which the reward lambda, Start and the focus handler rely on. Winning, losing
 * and pausing set the time scale to 0; resuming, or the Start of the registered HUD, sets it back
 * to 1. A win pays the level's coins at once, and the double-coins reward pays the same amount
 * again. Next, retry and home go through Loading, except after level 9, which loads scene 0
 * directly.
 */
#include "hud/UI_Manager.h"

#include "ads/AdManager.h"
#include "ads/RewardDispatch.h"
#include "core/GameConfigration.h"
#include "frontend/LoadingSequence.h"
#include "frontend/SfxManager.h"
#include "hud/TimedLevel.h"
#include "platform/analytics/Analytics.h"
#include "platform/log/Log.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scene/SceneManager.h"
#include "platform/time/Time.h"

namespace tb {

namespace {
// Takes the level at the time of the call: at level 3, "_Completed" gives "Level_3_Completed".
std::string LevelEvent(const char* what) {
    return "Level_" + std::to_string(GameConfigration::GetCurrentLevel()) + what;
}

const bool kDoubleCoinsRow = RewardDispatch::Register("DoubleCoins", [] { UI_Manager::instance->DoubleCoins(); });
}  // namespace

void UI_Manager::Reflect(TypeBuilder<UI_Manager>& t) {
    t.Instance(&UI_Manager::instance);
    t.Field("WinPanel", &UI_Manager::WinPanel);
    t.Field("LosePanel", &UI_Manager::LosePanel);
    t.Field("Pause", &UI_Manager::Pause);
    t.Field("Controls", &UI_Manager::Controls);
    t.Field("TimerText", &UI_Manager::TimerText);
    t.Field("FuelText", &UI_Manager::FuelText);
    t.Field("LoadingPanel", &UI_Manager::LoadingPanel);
    t.Field("LoadingSlider", &UI_Manager::LoadingSlider);
    t.Field("Percentage", &UI_Manager::Percentage);
    t.Field("RotateIcon", &UI_Manager::RotateIcon);
    t.Field("TotalCoinsCollected", &UI_Manager::TotalCoinsCollected);
    t.Field("DoubleCoinsUI", &UI_Manager::DoubleCoinsUI);
    t.Op("WinPanelFunc", &UI_Manager::WinPanelFunc);
    t.Op("LosePanelFunc", &UI_Manager::LosePanelFunc);
    t.Op("DoubleCoinsWithAd", &UI_Manager::DoubleCoinsWithAd);
    t.Op("DoubleCoins", &UI_Manager::DoubleCoins);
    t.Op("NextButton", &UI_Manager::NextButton);
    t.Op("ResetButton", &UI_Manager::ResetButton);
    t.Op("HomeButton", &UI_Manager::HomeButton);
    t.Op("PauseButton", &UI_Manager::PauseButton);
    t.Op("ResumeButton", &UI_Manager::ResumeButton);
}

void UI_Manager::Awake() {
    // One HUD per scene: a second one leaves the first, which owns the panels, registered.
    if (instance && instance.get() != this) {
        Log::Write("UI_Manager: a second HUD removed itself");
        GameObject::Destroy(*this);
        return;
    }
    instance = Ref<UI_Manager>(this);
}

void UI_Manager::Start() {
    // A duplicate that Awake turned away must not hide the ad or restart time for the registered
    // HUD.
    if (instance.get() != this) return;
    AdManager::instance->HideMRec();
    // The buttons that load a scene leave the scale as they found it, often 0 after a win or a
    // pause, so a new level has to restore it here.
    Time::SetTimeScale(1);
}

void UI_Manager::Click() {
    SfxManager::PlayClick();
}

void UI_Manager::WinPanelFunc() {
    Controls->SetActive(false);
    WinPanel->SetActive(true);
    Time::SetTimeScale(0);
    const std::string event = LevelEvent("_Completed");
    Analytics::LogEvent(event);
    Log::Write(event);
    const int coins = TimedLevel::current->CoinsCollected();
    // The plain tally is paid before any ad is offered, so declining the offer loses nothing. Each
    // call pays again, so a win needs exactly one.
    GameConfigration::AddCoins(coins);
    TotalCoinsCollected->text = "Coins Collected: " + std::to_string(coins);
}

void UI_Manager::LosePanelFunc() {
    LosePanel->SetActive(true);
    const std::string event = LevelEvent("_Failed");
    Analytics::LogEvent(event);
    Log::Write(event);
    Time::SetTimeScale(0);
}

void UI_Manager::DoubleCoinsWithAd() {
    AdManager::instance->ShowRewardedAd("DoubleCoins");
}

void UI_Manager::DoubleCoins() {
    const int coins = TimedLevel::current->CoinsCollected();
    GameConfigration::AddCoins(coins);
    // Only one more share is added, but the label shows both: with 40 collected, the win paid 40,
    // this pays 40 and the text reads 80.
    TotalCoinsCollected->text = "Coins Collected : " + std::to_string(coins * 2);
    DoubleCoinsUI->SetActive(false);
}

void UI_Manager::NextButton() {
    Click();
    // Logged before the level number moves on, so the event names the level just finished.
    Analytics::LogEvent(LevelEvent("_Next_Level"));
    const int level = GameConfigration::GetCurrentLevel();
    if (level == 9) {
        SceneManager::Get().LoadScene(0);
        return;
    }
    TimedLevel::current->LevelRoot(level).SetActive(false);
    Prefs::Transaction progress;
    if (level <= 8) GameConfigration::SetCurrentLevel(level + 1);
    const int total = GameConfigration::GetTotalLevel();
    if (total <= 8) {
        Log::Write(std::to_string(total) + " Total get val");
        // The total grows only when the newest level was finished. With a total of 4, finishing
        // level 4 makes the current level 5 and the total 5; replaying level 2 makes the current
        // level 3 and leaves the total at 4.
        if (GameConfigration::GetCurrentLevel() == total + 1) GameConfigration::SetTotalLevel(total + 1);
    }
    LoadingPanel->SetActive(true);
    Loading("GamePlay");
    if (AdManager::instance) AdManager::instance->ShowInterstitial();
}

void UI_Manager::ResetButton() {
    if (AdManager::instance) AdManager::instance->ShowInterstitial();
    Click();
    TimedLevel::current->LevelRoot(GameConfigration::GetCurrentLevel()).SetActive(true);
    LoadingPanel->SetActive(true);
    Loading("GamePlay");
}

void UI_Manager::HomeButton() {
    Click();
    LoadingPanel->SetActive(true);
    Loading("Main_menu");
}

void UI_Manager::PauseButton() {
    Pause->SetActive(true);
    Click();
    Time::SetTimeScale(0);
}

// Losing the player mid-level pauses it as the pause button does. A win, a loss or a pause
// already stopped the game; a pause panel over those would restart it on resume.
void UI_Manager::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus && instance.get() == this && Time::timeScale() > 0) PauseButton();
}

void UI_Manager::ResumeButton() {
    Click();
    Pause->SetActive(false);
    Time::SetTimeScale(1);
}

// Both callbacks capture this HUD and write to its slider and label, so they must not be called
// after it is gone.
void UI_Manager::Loading(const std::string& sceneName) {
    LoadingView view{[this](float p) { LoadingSlider->SetValue(p); },
                     [this](const std::string& s) { Percentage->text = s; }};
    StartCoroutine(RunLoading(sceneName, view, 2));
}

TB_REGISTER_COMPONENT(UI_Manager)

}  // namespace tb
