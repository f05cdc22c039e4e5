// The controller's scene fields and operations, by the names the menu scene uses.
#include "frontend/MainMenu_UIManager.h"

namespace tb {

namespace {
using M = MainMenu_UIManager;

// Registers the panels, the loading view and the labels, then the navigation, prompt and ad
// operations. The strings are what the scene refers to, so a member renamed in C++ must keep its
// old string here.
void ReflectShell(TypeBuilder<M>& t) {
    t.Field("MainMenuPanel", &M::MainMenuPanel);
    t.Field("ModeSelectionPanel", &M::ModeSelectionPanel);
    // Differs from the operation NewModeLevelSelection below only in the case of its first letter;
    // the field is the panel, the operation shows it.
    t.Field("newModeLevelSelection", &M::newModeLevelSelection);
    t.Field("LevelSelectionPanel", &M::LevelSelectionPanel);
    t.Field("VehicleSelectionPanel", &M::VehicleSelectionPanel);
    t.Field("Garage", &M::Garage);
    t.Field("SettingPanel", &M::SettingPanel);
    t.Field("ExitPanel", &M::ExitPanel);
    t.Field("RateusPanel", &M::RateusPanel);
    t.Field("LoadingPanel", &M::LoadingPanel);
    t.Field("LoadingSlider", &M::LoadingSlider);
    t.Field("Percentage", &M::Percentage);
    t.Field("CashCoins", &M::CashCoins);
    t.Field("LevelUnlockAddsCounter", &M::LevelUnlockAddsCounter);
    // The first entry spells out std::pair and so fixes the type for the whole list: a name and a
    // member function without arguments. An operation with another signature cannot join this
    // list.
    for (auto [name, op] : {std::pair{"PlayButton", &M::PlayButton},
                            {"ModeBack", &M::ModeBack},
                            {"StoryModeBtn", &M::StoryModeBtn},
                            {"StoryModeBack", &M::StoryModeBack},
                            {"NewModeLevelSelection", &M::NewModeLevelSelection},
                            {"LevelSelectionBack", &M::LevelSelectionBack},
                            {"MainSetting", &M::MainSetting},
                            {"Exit", &M::Exit},
                            {"ExitNO", &M::ExitNO},
                            {"ExitYes", &M::ExitYes},
                            {"RateUsYes", &M::RateUsYes},
                            {"RateUsNo", &M::RateUsNo},
                            {"RateUs", &M::RateUs},
                            {"MoreGame", &M::MoreGame},
                            {"PrivacyPolicy", &M::PrivacyPolicy},
                            {"GetFreeCoins", &M::GetFreeCoins},
                            {"BreakAds", &M::BreakAds},
                            {"TestBanner", &M::TestBanner},
                            {"showbanner", &M::showbanner},
                            {"SettingOkButton", &M::SettingOkButton}})
        t.Op(name, op);
}

// Registers the buttons, locks and operations of the two level lists. Operations are split by
// signature into two loops, as each list holds one member function type.
void ReflectLists(TypeBuilder<M>& t) {
    // LevelsStoryBtn, LocksStoryMode and adsbtn are indexed by the same story level, so their
    // entries must stay in the same order: entry 3 of each belongs to level index 3.
    t.Field("LevelsStoryBtn", &M::LevelsStoryBtn);
    t.Field("LocksStoryMode", &M::LocksStoryMode);
    t.Field("adsbtn", &M::adsbtn);
    // Hidden by InteractionNewLevels once ten or more story levels are open.
    t.Field("UnlockLevelBtnAd", &M::UnlockLevelBtnAd);
    // This button and the lock after it change together: when the timed mode opens, the button
    // becomes interactable and the lock is hidden.
    t.Field("FreeModeBtn", &M::FreeModeBtn);
    t.Field("FreeModeLockBtn", &M::FreeModeLockBtn);
    t.Field("LevelButtons", &M::LevelButtons);
    t.Field("locks", &M::locks);
    t.Field("Lockedimg", &M::Lockedimg);
    t.Field("leveAdsbtn", &M::leveAdsbtn);
    t.Field("UnlockLevel", &M::UnlockLevel);
    t.Field("LevelUnlockedButton", &M::LevelUnlockedButton);
    // This button and UnlockLevelBtn are hidden together when the UnlockAllLevel reward arrives.
    t.Field("UnlockAllLevelBtn", &M::UnlockAllLevelBtn);
    t.Field("UnlockLevelBtn", &M::UnlockLevelBtn);
    t.Field("LevelUnlockerInt", &M::LevelUnlockerInt);
    // LevelLoader is overloaded, so a cast picks the version without arguments here and the one
    // taking an int in the next loop. Both are registered under the same name.
    for (auto [name, op] : {std::pair{"selcectIntract", &M::selcectIntract},
                            {"InteractionNewLevels", &M::InteractionNewLevels},
                            {"NewModeLevelUnlockAD", &M::NewModeLevelUnlockAD},
                            {"AdLevelUnlock", &M::AdLevelUnlock},
                            {"NewModeLoad", &M::NewModeLoad},
                            {"LevelUnlocked", &M::LevelUnlocked},
                            {"UnlockAllLevel", &M::UnlockAllLevel},
                            {"UnlockAllLevelsFunc", &M::UnlockAllLevelsFunc},
                            {"LevelLoader", static_cast<void (M::*)()>(&M::LevelLoader)}})
        t.Op(name, op);
    // These take an int, such as the level number that NewModeLevelLoader stores as CurrentLevel.
    for (auto [name, op] : {std::pair{"SelectAdsbtn", &M::SelectAdsbtn},
                            {"NewModeLevelLoader", &M::NewModeLevelLoader},
                            {"IntractableButtons", &M::IntractableButtons},
                            {"LevelUnclok", &M::LevelUnclok},
                            {"LevelLoader", static_cast<void (M::*)(int)>(&M::LevelLoader)}})
        t.Op(name, op);
}

// Registers the vehicle lists, the arrows, the purchase panels and the operations that move
// between them.
void ReflectGarage(TypeBuilder<M>& t) {
    // Registered through a plain pointer, not a member pointer, because number is static and
    // shared by every controller.
    t.StaticField("number", &M::number);
    // ShowVehicle uses one index for trucks, VehicleDiscriptionBars and VehiclesLocks, so the
    // scene must fill all three in the same order. The length of trucks alone decides where the
    // right arrow ends.
    t.Field("trucks", &M::trucks);
    t.Field("VehicleDiscriptionBars", &M::VehicleDiscriptionBars);
    t.Field("VehiclesLocks", &M::VehiclesLocks);
    t.Field("vehicle_left_button", &M::vehicle_left_button);
    t.Field("vehicle_right_button", &M::vehicle_right_button);
    t.Field("Buy", &M::Buy);
    t.Field("PlayButtonVehicle", &M::PlayButtonVehicle);
    // A separate object from Buy: BuyIntractable switches Buy, while JeepUnlocked hides this one.
    t.Field("buyButtonVehicle", &M::buyButtonVehicle);
    t.Field("StoryModeUnlockCarText", &M::StoryModeUnlockCarText);
    t.Field("BuyPanel", &M::BuyPanel);
    t.Field("BuyPricesDisplay", &M::BuyPricesDisplay);
    t.Field("InsufficientPanel", &M::InsufficientPanel);
    for (auto [name, op] : {std::pair{"VehicleLeftButton", &M::VehicleLeftButton},
                            {"VehicleRightButton", &M::VehicleRightButton},
                            {"BuyIntractable", &M::BuyIntractable},
                            {"BuyButton", &M::BuyButton},
                            {"BuyCancel", &M::BuyCancel},
                            {"BuyCar", &M::BuyCar},
                            {"InsufficientOk", &M::InsufficientOk},
                            {"JeepsUnlocker", &M::JeepsUnlocker},
                            {"JeepUnlocked", &M::JeepUnlocked},
                            {"Car2Intractable", &M::Car2Intractable},
                            {"VehicleSelect", &M::VehicleSelect},
                            {"VehicleBack", &M::VehicleBack}})
        t.Op(name, op);
}

// The four fields refer to objects, not components. ApplyStoredVolumes looks up an audio source on
// the first two and a Slider on the last two, and throws MissingReference if one is absent.
void ReflectVolumes(TypeBuilder<M>& t) {
    t.Field("BgMusic", &M::BgMusic);
    t.Field("Sound", &M::Sound);
    t.Field("MusicSliderVal", &M::MusicSliderVal);
    t.Field("SoundSliderVal", &M::SoundSliderVal);
}
}  // namespace

void MainMenu_UIManager::Reflect(TypeBuilder<MainMenu_UIManager>& t) {
    // The reward rows reach the live menu through this reference.
    t.Instance(&instance);
    ReflectShell(t);
    ReflectLists(t);
    ReflectGarage(t);
    ReflectVolumes(t);
}

TB_REGISTER_COMPONENT(MainMenu_UIManager)

}  // namespace tb
