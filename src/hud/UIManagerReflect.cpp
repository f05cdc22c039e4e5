// The story HUD's scene fields and operations, by the names the story scene uses.
#include "hud/UIManager.h"

#include "ads/RewardDispatch.h"

namespace tb {

namespace {
using U = UIManager;

// Initialised with the program's statics, so the lambda must look up instance when it is called
// and not when it is registered. The key has to match the string BuyLicenseLevelAD passes to
// ShowRewardedAd. It leads to BuyLicenseLevel2 and not to the LicenseBuy method, so this path
// takes no coins.
const bool kLicenseRow = RewardDispatch::Register("LicenseBuy", [] { UIManager::instance->BuyLicenseLevel2(); });
// Paired in the same way with the string in Car2BuyAd. Car2BuyWithAd sets the "Car2" preference
// without touching the coins.
const bool kCar2Row = RewardDispatch::Register("Car2Buy", [] { UIManager::instance->Car2BuyWithAd(); });
}  // namespace

void UIManager::Reflect(TypeBuilder<UIManager>& t) {
    // Passes the address of the static slot and not its present value, so the slot may still be
    // empty here.
    t.Instance(&UIManager::instance);
    ReflectFields(t);
    ReflectOperations(t);
}

// The compiler checks the member pointers but not the strings, so a renamed member still needs its
// old string here, odd spelling included.
void UIManager::ReflectFields(TypeBuilder<UIManager>& t) {
    t.Field("IntractableBtn", &U::IntractableBtn);
    t.Field("LevelFailPanel", &U::LevelFailPanel);
    t.Field("LevelComplete", &U::LevelComplete);
    t.Field("Car_controllers", &U::Car_controllers);
    t.Field("TP_Controllers", &U::TP_Controllers);
    t.Field("LicensePanel", &U::LicensePanel);
    // ShowLicense indexes this with 0 to 2, so the scene has to supply at least three cards.
    t.Field("Licenses", &U::Licenses);
    // Given as a getter only, unlike the fields around it. ShowLicense hides the card at the old
    // index before storing the new one, so an index changed elsewhere would leave the old card
    // showing.
    t.Property<int>("LicenseIndex", [](U& u) { return u.LicenseIndex; });
    t.Field("CoinsText", &U::CoinsText);
    // Runs parallel to Licenses: at index 1 the shop shows card 1, charges LicensePrice[1] and
    // stores the key "Licenses1".
    t.Field("LicensePrice", &U::LicensePrice);
    t.Field("BuyPanel", &U::BuyPanel);
    t.Field("PriceText", &U::PriceText);
    t.Field("BuyBtn", &U::BuyBtn);
    t.Field("NotEnoughCoinsPanel", &U::NotEnoughCoinsPanel);
    t.Field("LeftMirror", &U::LeftMirror);
    t.Field("RightMirror", &U::RightMirror);
    t.Field("LeftMirrorBtn", &U::LeftMirrorBtn);
    t.Field("RightMirrorBtn", &U::RightMirrorBtn);
    t.Field("GetIn", &U::GetIn);
    t.Field("LicenseBackBtn", &U::LicenseBackBtn);
    t.Field("PausePanel", &U::PausePanel);
    t.Field("CarBuyPanel", &U::CarBuyPanel);
    t.Field("Car_NotEnoughCoinsPanel", &U::Car_NotEnoughCoinsPanel);
    t.Field("Car2GetIn", &U::Car2GetIn);
    t.Field("CarCanvas", &U::CarCanvas);
    t.Field("FPCAnvas", &U::FPCAnvas);
    t.Field("UICanvase", &U::UICanvase);
    t.Field("fadeINOut", &U::fadeINOut);
    t.Field("Cutscene01", &U::Cutscene01);
    t.Field("Skipbtn", &U::Skipbtn);
    t.Field("CutScene8", &U::CutScene8);
    t.Field("LoadingPanel", &U::LoadingPanel);
    t.Field("LoadingSlider", &U::LoadingSlider);
    t.Field("Percentage", &U::Percentage);
    t.Field("ObjectivePanel", &U::ObjectivePanel);
    t.Field("ObjectiveText", &U::ObjectiveText);
    t.Field("LevelsObjectives", &U::LevelsObjectives);
}

void UIManager::ReflectOperations(TypeBuilder<UIManager>& t) {
    // The first entry fixes the element type and the rest convert to it, so each operation listed
    // must have the same signature: no arguments and no result.
    for (auto [name, op] : {std::pair{"ObjectiveOKbtn", &U::ObjectiveOKbtn},
                            {"Pause", &U::Pause},
                            {"ResumeBtn", &U::ResumeBtn},
                            {"LevelComp", &U::LevelComp},
                            {"DelayLevelComplete", &U::DelayLevelComplete},
                            {"LevelFail", &U::LevelFail},
                            {"ResetBtn", &U::ResetBtn},
                            {"Home", &U::Home},
                            {"Next", &U::Next},
                            {"LeftMirror1", &U::LeftMirror1},
                            {"RightMirror1", &U::RightMirror1},
                            {"GivingMoney", &U::GivingMoney},
                            {"SkipCutScene", &U::SkipCutScene},
                            {"Cutscene", &U::Cutscene},
                            {"buypanel", &U::buypanel},
                            {"Level6_1CutScene", &U::Level6_1CutScene},
                            {"LicenseLeftBtn", &U::LicenseLeftBtn},
                            {"LicenseRightBtn", &U::LicenseRightBtn},
                            {"LicenseBuy", &U::LicenseBuy},
                            {"BuyMain", &U::BuyMain},
                            {"BuyLicenseLevelAD", &U::BuyLicenseLevelAD},
                            {"BuyLicenseLevel2", &U::BuyLicenseLevel2},
                            {"LicenseBackBtn1", &U::LicenseBackBtn1},
                            {"CarBuy", &U::CarBuy},
                            {"Car2BuyAd", &U::Car2BuyAd},
                            {"Car2BuyWithAd", &U::Car2BuyWithAd}})
        t.Op(name, op);
    // Takes the licence index as an int, so its pointer type does not fit the list above and it is
    // added on its own.
    t.Op("LicenseCheck", &U::LicenseCheck);
}

TB_REGISTER_COMPONENT(UIManager)

}  // namespace tb
