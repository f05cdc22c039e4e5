#pragma once
// The main menu's controller: every panel of the menu, the first-run seeding, the rate-us
// count, the coin and counter labels, both level lists with their unlocks, the garage and the
// settings OK button. Scenes bind buttons to the public operations by name.
//
// `number` (the garage's vehicle) is class-level: the timed-mode scene reads it after the
// menu scene, and this controller, are gone.
#include <string>

#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace tb {

class vehicleUnlock;

// The type name keeps the game's own spelling. NOLINTNEXTLINE(readability-identifier-naming)
class MainMenu_UIManager : public Component {
    TB_COMPONENT_TYPE(MainMenu_UIManager)
public:
    static inline Ref<MainMenu_UIManager> instance;
    static inline int number = 0;

    // Shell panels and labels.
    Ref<GameObject> MainMenuPanel, ModeSelectionPanel, newModeLevelSelection, LevelSelectionPanel;
    Ref<GameObject> VehicleSelectionPanel, Garage, SettingPanel, ExitPanel, RateusPanel, LoadingPanel;
    Ref<Slider> LoadingSlider;
    Ref<Text> Percentage, CashCoins, LevelUnlockAddsCounter;

    // Story list.
    Array<Ref<GameObject>> LevelsStoryBtn, LocksStoryMode, adsbtn;
    Ref<GameObject> UnlockLevelBtnAd, FreeModeLockBtn;
    Ref<Button> FreeModeBtn;

    // Timed list.
    Array<Ref<Button>> LevelButtons;
    Array<Ref<GameObject>> locks, Lockedimg, leveAdsbtn;
    Ref<GameObject> UnlockLevel, UnlockAllLevelBtn, UnlockLevelBtn;
    Ref<Button> LevelUnlockedButton;
    int LevelUnlockerInt = 0;

    // Garage.
    Array<Ref<GameObject>> trucks, VehicleDiscriptionBars, VehiclesLocks;
    Ref<GameObject> vehicle_left_button, vehicle_right_button, Buy, PlayButtonVehicle, buyButtonVehicle;
    Ref<GameObject> StoryModeUnlockCarText, BuyPanel, InsufficientPanel;
    Ref<Text> BuyPricesDisplay;

    // Volumes.
    Ref<GameObject> BgMusic, Sound, MusicSliderVal, SoundSliderVal;

    static void Reflect(TypeBuilder<MainMenu_UIManager>& t);

    void Awake() override;
    void Start() override;
    void Update() override;

    // Navigation, prompts, links and ads (MainMenuShell.cpp).
    void PlayButton();
    void ModeBack();
    void StoryModeBtn();
    void StoryModeBack();
    void NewModeLevelSelection();
    void LevelSelectionBack();
    void MainSetting();
    void Exit();
    void ExitNO();
    void ExitYes();
    void RateUsYes();
    void RateUsNo();
    void RateUs();
    void MoreGame();
    void PrivacyPolicy();
    void GetFreeCoins();
    void BreakAds();
    void TestBanner();
    void showbanner();

    // Story list (MainMenuStoryList.cpp).
    void selcectIntract();
    void InteractionNewLevels();
    void SelectAdsbtn(int num);
    void NewModeLevelUnlockAD();
    void AdLevelUnlock();
    void NewModeLevelLoader(int i);
    void NewModeLoad();

    // Timed list (MainMenuTimedList.cpp).
    void IntractableButtons(int count);
    void LevelUnclok(int LevelNumber);
    void LevelUnlocked();
    void UnlockAllLevel();
    void UnlockAllLevelsFunc();
    void LevelLoader(int levelSelected);
    void LevelLoader();

    // Garage (MainMenuGarage.cpp).
    void VehicleLeftButton();
    void VehicleRightButton();
    void BuyIntractable();
    void BuyButton();
    void BuyCancel();
    void BuyCar();
    void InsufficientOk();
    void JeepsUnlocker();
    void JeepUnlocked();
    void Car2Intractable();
    void VehicleSelect();
    void VehicleBack();

    // Settings (MainMenuSettings.cpp).
    void SettingOkButton();

private:
    // Start steps that belong to the lists, the garage and the volumes.
    void HideUsedUpUnlockAll();
    void DisableUnlockOneWhenAllOpen();
    void ResetGarage();
    void ApplyStoredVolumes();
    void ReadOwnership();
    void CountRateUs();

    // The loading sequence of the boot loader, on this controller's bar and label.
    void Loading(const std::string& sceneName);
    void ShowVehicle(int step);
    vehicleUnlock& VehicleAt(int index) const;
};

// The ownership value the garage reads for vehicle `index` (1 owned, 0 not): "Jeep1" through
// its default of 1, "Car2" for vehicle 1, "Jeep3" to "Jeep5".
int GarageOwnership(int index);
// The key the garage stores vehicle `index` under ("Jeep1" .. "Jeep5" for 0 .. 4).
std::string GarageKey(int index);
void StoreGarageOwnership(int index);  // out of that range, nothing

}  // namespace tb
