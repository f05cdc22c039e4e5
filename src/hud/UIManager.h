#pragma once
// The story level's HUD: opens each level paused behind its objective, shows the coin
// balance, pauses and resumes, shows the complete and failed panels (completing the highest
// open level opens the next), moves on to the next level, a retry or home, toggles the rear
// mirrors, and runs the licence shop and the second vehicle's purchase.
#include <string>

#include "core/NumberText.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace tb {

class UIManager : public Component {
    TB_COMPONENT_TYPE(UIManager)
public:
    static constexpr int kModalSortingOrder = 110;
    static constexpr int kPlaySortingOrder = 99;
    static constexpr int kCar2Price = 500;
    static constexpr int kMoneyReward = 500;
    static constexpr double kMoneyDelay = 31.0;
    static constexpr double kLevelCompleteDelay = 2.0;
    // The last story level; Next from it goes home.
    static constexpr int kLastLevel = 10;

    // Set as the last step of Start, so a HUD whose start stopped early is never reached.
    static inline Ref<UIManager> instance;

    Ref<GameObject> IntractableBtn;
    Ref<GameObject> LevelFailPanel;
    Ref<GameObject> LevelComplete;
    Ref<GameObject> Car_controllers;
    Ref<GameObject> TP_Controllers;
    Ref<GameObject> LicensePanel;
    Array<Ref<GameObject>> Licenses;
    Ref<Text> CoinsText;
    Array<int> LicensePrice;
    Ref<GameObject> BuyPanel;
    Ref<Text> PriceText;
    Ref<GameObject> BuyBtn;
    Ref<GameObject> NotEnoughCoinsPanel;
    Array<Ref<GameObject>> LeftMirror;
    Array<Ref<GameObject>> RightMirror;
    Ref<GameObject> LeftMirrorBtn;
    Ref<GameObject> RightMirrorBtn;
    Ref<GameObject> GetIn;
    Ref<GameObject> LicenseBackBtn;
    Ref<GameObject> PausePanel;
    Ref<GameObject> CarBuyPanel;
    Ref<GameObject> Car_NotEnoughCoinsPanel;
    Ref<GameObject> Car2GetIn;
    Ref<GameObject> CarCanvas;
    Ref<GameObject> FPCAnvas;
    Ref<GameObject> UICanvase;
    Ref<GameObject> fadeINOut;
    Ref<GameObject> Cutscene01;
    Ref<GameObject> Skipbtn;
    // The level set-up's cut-scene that SkipCutScene hides; the scene wires the same object.
    Ref<GameObject> CutScene8;
    Ref<GameObject> LoadingPanel;
    Ref<Slider> LoadingSlider;
    Ref<Text> Percentage;
    Ref<GameObject> ObjectivePanel;
    Ref<Text> ObjectiveText;
    Array<std::string> LevelsObjectives;

    static void Reflect(TypeBuilder<UIManager>& t);
    void Start() override;
    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;

    // Level flow.
    void ObjectiveOKbtn();
    void Pause();
    void ResumeBtn();
    void LevelComp();
    void DelayLevelComplete();
    void LevelFail();
    void ResetBtn();
    void Home();
    void Next();
    void LeftMirror1();
    void RightMirror1();
    void GivingMoney();
    void SkipCutScene();
    void Cutscene() {}
    void buypanel() {}
    void Level6_1CutScene() {}

    // Licence shop and the second vehicle.
    void LicenseLeftBtn();
    void LicenseRightBtn();
    void LicenseCheck(int i);
    void LicenseBuy();
    void BuyMain();
    void BuyLicenseLevelAD();
    void BuyLicenseLevel2();
    void LicenseBackBtn1();
    void CarBuy();
    void Car2BuyAd();
    void Car2BuyWithAd();

    int licenseIndex() const { return LicenseIndex; }

private:
    static void ReflectFields(TypeBuilder<UIManager>& t);
    static void ReflectOperations(TypeBuilder<UIManager>& t);
    void SetSortingOrder(int order);
    void Loading(const std::string& sceneName);
    void ToggleMirror(Array<Ref<GameObject>>& mirrors, const Ref<GameObject>& otherButton);
    void ShowLicense(int index);
    void PurchaseLicense(int i);
    Task MoneyAfterDelay();

    int LicenseIndex = 0;
    NumberText<int> m_coinsText;
};

}  // namespace tb
