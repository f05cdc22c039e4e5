#include "hud/UIManager.h"

#include "ads/AdManager.h"
#include "frontend/LoadingSequence.h"
#include "platform/log/Log.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scene/SceneManager.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"

namespace tb {

namespace {
int GetInt(const char* key) {
    return Prefs::GetInt(key);
}
}  // namespace

void UIManager::Start() {
    AdManager::instance->HideMRec();
    SetSortingOrder(kModalSortingOrder);
    Time::SetTimeScale(0);
    ObjectivePanel->SetActive(true);
    ObjectiveText->text = LevelsObjectives[GetInt("CurrentLevel")];
    Log::Write(std::to_string(GetInt("Licenses0")) + " LIC 1");
    Log::Write(std::to_string(GetInt("Licenses1")) + " lic2");
    CoinsText->text = std::to_string(GetInt("Coins"));
    if (!Prefs::HasKey("Licenses0")) {
        Prefs::Transaction noLicences;
        for (int i = 0; i < 3; ++i) Prefs::SetInt("Licenses" + std::to_string(i), 0);
    }
    instance = Ref<UIManager>(this);
}

void UIManager::Update() {
    CoinsText->text = m_coinsText.Get(GetInt("Coins"), [](int coins) { return std::to_string(coins); });
}

void UIManager::SetSortingOrder(int order) {
    UICanvase->RequireComponent<Canvas>().sortingOrder = order;
}

void UIManager::ObjectiveOKbtn() {
    ObjectivePanel->SetActive(false);
    Time::SetTimeScale(1);
    SetSortingOrder(kPlaySortingOrder);
}

void UIManager::Pause() {
    Time::SetTimeScale(0);
    PausePanel->SetActive(true);
    SetSortingOrder(kModalSortingOrder);
}

// Losing the player mid-level pauses it through the pause button's own path. A panel that
// already stopped the game (objective, pause, results) stays as it is: a pause panel over it
// would restart the game time behind it on resume.
void UIManager::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus && instance.get() == this && Time::timeScale() > 0) Pause();
}

void UIManager::ResumeBtn() {
    Time::SetTimeScale(1);
    PausePanel->SetActive(false);
    SetSortingOrder(kPlaySortingOrder);
}

void UIManager::LevelComp() {
    SetSortingOrder(kModalSortingOrder);
    TP_Controllers->SetActive(false);
    Car_controllers->SetActive(false);
    Time::SetTimeScale(0);
    // Only the highest open level opens the next one, so a repeated call raises it once.
    const int total = GetInt("TotalNewModeLevel");
    if (GetInt("CurrentLevel") + 1 == total) Prefs::SetInt("TotalNewModeLevel", total + 1);
    LevelComplete->SetActive(true);
}

void UIManager::DelayLevelComplete() {
    Invoke("LevelComp", kLevelCompleteDelay);
}

void UIManager::LevelFail() {
    SetSortingOrder(kModalSortingOrder);
    LevelFailPanel->SetActive(true);
    Time::SetTimeScale(0);
}

void UIManager::ResetBtn() {
    if (AdManager::instance) AdManager::instance->ShowInterstitial();
    Time::SetTimeScale(1);
    SceneManager::Get().LoadScene("NewMode");
}

void UIManager::Home() {
    LoadingPanel->SetActive(true);
    Loading("Main_menu");
}

// Past the last story level there is no level to open, so it goes home and the stored
// level stays a playable one.
void UIManager::Next() {
    const int current = GetInt("CurrentLevel");
    const bool last = current >= kLastLevel;
    if (!last) {
        Prefs::SetInt("CurrentLevel", current + 1);
        Log::Write(std::to_string(GetInt("CurrentLevel")));
    }
    const int total = GetInt("TotalNewModeLevel");
    LoadingPanel->SetActive(true);
    Loading(last || total == 11 ? "Main_menu" : "NewMode");
    if (AdManager::instance) AdManager::instance->ShowInterstitial();
}

void UIManager::Loading(const std::string& sceneName) {
    // The bar is optional on this HUD's loading panel; the label always shows.
    LoadingView view{[this](float p) {
                         if (LoadingSlider) LoadingSlider->SetValue(p);
                     },
                     [this](const std::string& s) { Percentage->text = s; }};
    StartCoroutine(RunLoading(sceneName, std::move(view), 1));
}

// While one mirror is up the other's button is hidden, so at most one mirror shows.
void UIManager::ToggleMirror(Array<Ref<GameObject>>& mirrors, const Ref<GameObject>& otherButton) {
    GameObject& mirror = *mirrors[GetInt("CarSelected")];
    const bool show = !mirror.activeSelf();
    mirror.SetActive(show);
    otherButton->SetActive(!show);
}

void UIManager::LeftMirror1() {
    ToggleMirror(LeftMirror, RightMirrorBtn);
}
void UIManager::RightMirror1() {
    ToggleMirror(RightMirror, LeftMirrorBtn);
}

void UIManager::GivingMoney() {
    StartCoroutine(MoneyAfterDelay());
}

Task UIManager::MoneyAfterDelay() {
    co_await Wait::Seconds(kMoneyDelay);
    Prefs::Transaction payout;
    Prefs::AddInt("Coins", kMoneyReward);
    LevelComp();
}

void UIManager::SkipCutScene() {
    CutScene8->SetActive(false);
}

}  // namespace tb
