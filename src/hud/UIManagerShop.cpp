// The licence shop and the in-level purchase of the second story vehicle.
#include "ads/AdManager.h"
#include "core/Purchase.h"
#include "hud/UIManager.h"
#include "platform/log/Log.h"
#include "platform/prefs/PrefStore.h"
#include "platform/ui/Button.h"

namespace tb {

namespace {
constexpr int kLicenseCount = 3;
constexpr int kLicenseLevel = 2;  // licence 0 completes this level
constexpr int kGetInLevel = 6;    // licence 1 opens this level's vehicle
std::string LicenseKey(int i) {
    return "Licenses" + std::to_string(i);
}
int CurrentLevel() {
    return Prefs::GetInt("CurrentLevel");
}
}  // namespace

void UIManager::LicenseCheck(int i) {
    BuyBtn->RequireComponent<Button>().interactable = Prefs::GetInt(LicenseKey(i)) != 1;
}

void UIManager::ShowLicense(int index) {
    Licenses[LicenseIndex]->SetActive(false);
    LicenseIndex = index;
    LicenseCheck(LicenseIndex);
    Licenses[LicenseIndex]->SetActive(true);
}

void UIManager::LicenseRightBtn() {
    ShowLicense((LicenseIndex + 1) % kLicenseCount);
}
void UIManager::LicenseLeftBtn() {
    ShowLicense((LicenseIndex + kLicenseCount - 1) % kLicenseCount);
}

void UIManager::BuyMain() {
    PriceText->text = "Price : " + std::to_string(LicensePrice[LicenseIndex]);
    BuyPanel->SetActive(true);
}

void UIManager::PurchaseLicense(int i) {
    StorePurchase(LicenseKey(i), LicensePrice[i]);
}

// A licence already held is not charged again (the buy button should be off for it, but a
// stale panel must not take the coins twice); what follows a purchase still happens.
void UIManager::LicenseBuy() {
    const int i = LicenseIndex;
    const bool owned = Prefs::GetInt(LicenseKey(i)) == 1;
    if (!owned && Prefs::GetInt("Coins") < LicensePrice[i]) {
        NotEnoughCoinsPanel->SetActive(true);
        return;
    }
    if (!owned) PurchaseLicense(i);
    LicensePanel->SetActive(false);
    if (i == 0 && CurrentLevel() == kLicenseLevel) {
        DelayLevelComplete();
        return;
    }
    // Every purchase that does not end the level hands the on-foot controls back.
    TP_Controllers->SetActive(true);
    if (i == 1 && CurrentLevel() == kGetInLevel) GetIn->SetActive(true);
}

void UIManager::BuyLicenseLevelAD() {
    AdManager::instance->ShowRewardedAd("LicenseBuy");
}

// The reward grants the level's own licence, whichever card is shown.
void UIManager::BuyLicenseLevel2() {
    if (CurrentLevel() == kLicenseLevel) {
        Prefs::SetInt(LicenseKey(0), 1);
        LicensePanel->SetActive(false);
        TP_Controllers->SetActive(true);
        DelayLevelComplete();
    }
    if (CurrentLevel() == kGetInLevel) {
        Prefs::SetInt(LicenseKey(1), 1);
        LicensePanel->SetActive(false);
        GetIn->SetActive(true);
        TP_Controllers->SetActive(true);
    }
}

void UIManager::LicenseBackBtn1() {
    if (CurrentLevel() == kGetInLevel && Prefs::GetInt("Licenses1") == 1) GetIn->SetActive(true);
}

void UIManager::CarBuy() {
    const bool owned = Prefs::GetInt("Car2") == 1;  // never charged twice
    if (!owned) {
        if (Prefs::GetInt("Coins") < kCar2Price) {
            Car_NotEnoughCoinsPanel->SetActive(true);
            return;
        }
        StorePurchase("Car2", kCar2Price);
    }
    Car2GetIn->SetActive(true);
    CarBuyPanel->SetActive(false);
    TP_Controllers->SetActive(true);
    if (!owned) Log::Write("YOLO");
}

void UIManager::Car2BuyAd() {
    AdManager::instance->ShowRewardedAd("Car2Buy");
}

void UIManager::Car2BuyWithAd() {
    Prefs::SetInt("Car2", 1);
    Car2GetIn->SetActive(true);
    CarBuyPanel->SetActive(false);
    TP_Controllers->SetActive(true);
}

}  // namespace tb
