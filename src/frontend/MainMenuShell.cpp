// Navigation, prompts, outside pages and the menu's own ads.
#include "ads/AdManager.h"
#include "frontend/MainMenu_UIManager.h"
#include "frontend/Panels.h"
#include "frontend/SfxManager.h"
#include "platform/application/Application.h"
#include "platform/config/AppConfig.h"
#include "platform/prefs/PrefStore.h"

namespace tb {

// The screens are sibling panels, and nothing tracks which is open: each navigation method must
// hide the panel it leaves as well as show the next.
void MainMenu_UIManager::PlayButton() {
    Hide(MainMenuPanel);
    Show(ModeSelectionPanel);
    SfxManager::PlayClick();
}

void MainMenu_UIManager::ModeBack() {
    Hide(ModeSelectionPanel);
    Show(MainMenuPanel);
}

void MainMenu_UIManager::StoryModeBtn() {
    Hide(ModeSelectionPanel);
    Show(newModeLevelSelection);
    // Refreshes the list on every entry, so levels opened since the last visit become playable.
    InteractionNewLevels();
}

void MainMenu_UIManager::StoryModeBack() {
    Hide(newModeLevelSelection);
    Show(ModeSelectionPanel);
}

// Only shows the panel; unlike StoryModeBtn it hides nothing and does not refresh the level list.
void MainMenu_UIManager::NewModeLevelSelection() {
    Show(newModeLevelSelection);
}

void MainMenu_UIManager::LevelSelectionBack() {
    SfxManager::PlayClick();
    Hide(LevelSelectionPanel);
    Show(ModeSelectionPanel);
}

void MainMenu_UIManager::MainSetting() {
    Show(SettingPanel);
    Hide(MainMenuPanel);
    SfxManager::PlayClick();
}

void MainMenu_UIManager::Exit() {
    Hide(MainMenuPanel);
    Show(ExitPanel);
    SfxManager::PlayClick();
}

void MainMenu_UIManager::ExitNO() {
    Hide(ExitPanel);
    Show(MainMenuPanel);
    SfxManager::PlayClick();
}

void MainMenu_UIManager::ExitYes() {
    SfxManager::PlayClick();
    Application::Quit();
}

void MainMenu_UIManager::RateUsYes() {
    // Records the yes before the store page opens. RateUsNo stores nothing, so a refusal leaves no
    // trace in the preferences.
    Prefs::SetInt("RateUsYes", 1);
    Hide(RateusPanel);
    RateUs();
}

void MainMenu_UIManager::RateUsNo() {
    Hide(RateusPanel);
}

void MainMenu_UIManager::RateUs() {
    // The two strings are joined with nothing between them, so the configured prefix has to end
    // right where the identifier begins.
    Application::OpenURL(AppConfig::Current().storePagePrefix + Application::identifier());
}

void MainMenu_UIManager::MoreGame() {
    Application::OpenURL(AppConfig::Current().makerPage);
}

void MainMenu_UIManager::PrivacyPolicy() {
    Application::OpenURL(AppConfig::Current().privacyPolicy);
}

void MainMenu_UIManager::GetFreeCoins() {
    AdManager::instance->ShowRewardedAd("FreeCoins");
}

void MainMenu_UIManager::BreakAds() {
    AdManager::instance->ShowInterstitial();
}

// Hides the banner, despite the name; showbanner is its counterpart.
void MainMenu_UIManager::TestBanner() {
    AdManager::instance->HideBanner();
}

void MainMenu_UIManager::showbanner() {
    AdManager::instance->ShowBanner();
}

}  // namespace tb
