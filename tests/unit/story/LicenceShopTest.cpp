/*
 * Checks the HUD's licence shop and the sale of the second vehicle, paid with coins or granted as
 * a reward. The state behind both is in Prefs: the balance under Coins, one key for each licence,
 * and Car2. The table tests play a level, page to a card, buy or run the reward, and then compare
 * the stored values with the panels and buttons shown. They end by running the clock, because
 * licence 0 in level 2 completes the level after a delay.
 */
#include "StoryWorld.h"
#include "ads/RewardDispatch.h"

namespace tb::test {
namespace {

// Prices in the fixture: licence 0 costs 300, licence 1 400, licence 2 600.
class LicenceShop : public StoryWorld {
protected:
    bool buyable() const { return hud->BuyBtn->GetComponent<Button>()->interactable; }
    // Gives the index of the active card, or -1 when none is active. A second active card fails
    // the test but does not stop the loop.
    int shownCard() const {
        int shown = -1;
        for (int i = 0; i < 3; ++i)
            if (hud->Licenses[i]->activeSelf()) {
                EXPECT_EQ(shown, -1) << "one card at a time";
                shown = i;
            }
        return shown;
    }
    // Pages right until the card is reached. Paging wraps after card 2, so any target outside 0 to
    // 2 would loop forever.
    void PageTo(int card) {
        while (hud->licenseIndex() != card) hud->LicenseRightBtn();
    }
};

TEST_F(LicenceShop, PagingWrapsBothWays) {
    StartStory(6);
    // Right from card 0 goes to 1 and 2 and wraps to 0. The loop below goes left from there, wraps
    // to 2 at once and returns through 1.
    for (int expected : {1, 2, 0}) {
        hud->LicenseRightBtn();
        EXPECT_EQ(hud->licenseIndex(), expected);
        EXPECT_EQ(shownCard(), expected);
    }
    for (int expected : {2, 1, 0}) {
        hud->LicenseLeftBtn();
        EXPECT_EQ(hud->licenseIndex(), expected);
        EXPECT_EQ(shownCard(), expected);
    }
}

TEST_F(LicenceShop, BuyButtonIsOffForAnOwnedLicence) {
    Prefs::SetInt("Licenses0", 1);
    StartStory(6);
    hud->LicenseCheck(0);
    EXPECT_FALSE(buyable());
    // Paging has to work out the button again for the new card, since licence 1 is not owned.
    hud->LicenseRightBtn();
    EXPECT_TRUE(buyable());
}

TEST_F(LicenceShop, BuyMainShowsThePriceOfTheCardShown) {
    StartStory(2);
    hud->LicenseRightBtn();
    hud->BuyMain();
    EXPECT_EQ(hud->PriceText->text, "Price : 400");
    EXPECT_TRUE(hud->BuyPanel->activeSelf());
}

// One purchase and its outcome. The last three flags tell whether the on-foot controls return,
// whether the button for entering the vehicle shows, and whether the level completes two seconds
// later.
struct BuyRow {
    const char* name;
    int level, card, coins;
    bool bought;
    bool footControlsBack, getIn, completes;
};

class LicenceBuy : public LicenceShop, public ::testing::WithParamInterface<BuyRow> {};

TEST_P(LicenceBuy, BuysWithCoins) {
    const BuyRow row = GetParam();
    PlayStory(row.level);
    Prefs::SetInt("Coins", row.coins);
    PageTo(row.card);
    hud->LicensePanel->SetActive(true);
    hud->LicenseBuy();
    const int price = hud->LicensePrice[row.card];
    const std::string key = "Licenses" + std::to_string(row.card);
    // The price is taken off only when the purchase goes through: 1000 coins for licence 1 leave
    // 600, and 599 coins for licence 2 stay 599.
    EXPECT_EQ(Prefs::GetInt("Coins"), row.bought ? row.coins - price : row.coins);
    EXPECT_EQ(Prefs::GetInt(key), row.bought ? 1 : 0);
    // A refused purchase opens the notice and keeps the licence panel open behind it, so the two
    // panels follow the same condition.
    EXPECT_EQ(hud->NotEnoughCoinsPanel->activeSelf(), !row.bought);
    EXPECT_EQ(hud->LicensePanel->activeSelf(), !row.bought);
    EXPECT_EQ(hud->TP_Controllers->activeSelf(), row.footControlsBack);
    EXPECT_EQ(hud->GetIn->activeSelf(), row.getIn);
    // Stops a quarter second before the two seconds are up, so that a completion that comes too
    // early fails as well as one that never comes.
    Run(1.75);
    EXPECT_FALSE(hud->LevelComplete->activeSelf());
    Run(0.25);
    EXPECT_EQ(hud->LevelComplete->activeSelf(), row.completes);
}

const BuyRow kBuys[] = {
    {"Level2ExactPriceCompletesTwoSecondsLater", 2, 0, 300, true, false, false, true},
    {"Level2OneCoinShort", 2, 0, 299, false, false, false, false},
    {"Level6Licence1OpensTheVehicle", 6, 1, 1000, true, true, true, false},
    {"Licence1ElsewhereOnlyBringsTheControlsBack", 4, 1, 400, true, true, false, false},
    // A coin purchase that does not end the level gives the on-foot controls back.
    {"Licence0OutsideLevel2", 6, 0, 300, true, true, false, false},
    {"Licence2", 2, 2, 600, true, true, false, false},
    {"Licence2Short", 6, 2, 599, false, false, false, false},
};

INSTANTIATE_TEST_SUITE_P(Table, LicenceBuy, ::testing::ValuesIn(kBuys),
                         [](const auto& p) { return std::string(p.param.name); });

// One level and what its reward grants. A level without a licence of its own, such as 4, has a
// null key and leaves the panel open.
struct RewardRow {
    int level;
    const char* grantedKey;  // nullptr: nothing granted
    bool completes, getIn;
};

class LicenceReward : public LicenceShop, public ::testing::WithParamInterface<RewardRow> {};

// The reward grants the level's own licence whichever card is shown.
TEST_P(LicenceReward, GrantsTheLevelsLicence) {
    const RewardRow row = GetParam();
    PlayStory(row.level);
    // Card 2 is shown although no row expects licence 2, so a grant that followed the card instead
    // of the level would set the wrong key and fail.
    PageTo(2);
    hud->LicensePanel->SetActive(true);
    RewardDispatch::Run("LicenseBuy");
    // The null test has to come first, because a std::string must not be compared with a null
    // pointer. With no key granted, each of the three is expected to be 0.
    for (const char* key : {"Licenses0", "Licenses1", "Licenses2"})
        EXPECT_EQ(Prefs::GetInt(key), row.grantedKey && std::string(key) == row.grantedKey ? 1 : 0) << key;
    EXPECT_EQ(hud->LicensePanel->activeSelf(), row.grantedKey == nullptr);
    EXPECT_EQ(hud->TP_Controllers->activeSelf(), row.grantedKey != nullptr);
    EXPECT_EQ(hud->GetIn->activeSelf(), row.getIn);
    Run(2);
    EXPECT_EQ(hud->LevelComplete->activeSelf(), row.completes);
}

INSTANTIATE_TEST_SUITE_P(Table, LicenceReward,
                         ::testing::Values(RewardRow{2, "Licenses0", true, false},
                                           RewardRow{6, "Licenses1", false, true}, RewardRow{4, nullptr, false, false}),
                         [](const auto& p) { return "Level" + std::to_string(p.param.level); });

// Takes the whole way through the ad network, where the reward tests above run the dispatch
// directly. The grant is looked for one frame after the ad has finished.
TEST_F(LicenceShop, AWatchedAdGrantsTheLicence) {
    PlayStory(6);
    net->SetReady(AdFormat::Rewarded, true);
    Frame();
    hud->BuyLicenseLevelAD();
    Frame();
    ASSERT_TRUE(net->Finish(true));
    Frame();
    EXPECT_EQ(Prefs::GetInt("Licenses1"), 1);
    EXPECT_TRUE(hud->GetIn->activeSelf());
}

TEST_F(LicenceShop, AnAdNotWatchedToTheEndGrantsNothing) {
    PlayStory(6);
    net->SetReady(AdFormat::Rewarded, true);
    Frame();
    hud->BuyLicenseLevelAD();
    Frame();
    // If Finish reported false the test would end here. Without that, the checks below could pass
    // although no ad had run, since they expect nothing to change.
    ASSERT_TRUE(net->Finish(false));
    Frame();
    EXPECT_EQ(Prefs::GetInt("Licenses1"), 0);
    EXPECT_FALSE(hud->GetIn->activeSelf());
}

TEST_F(LicenceShop, BackButtonShowsTheGetInOnlyWithLicence1InLevel6) {
    StartStory(6);
    hud->LicenseBackBtn1();
    EXPECT_FALSE(hud->GetIn->activeSelf());
    // Stored between two presses in the same session, so the back button has to read the licence
    // anew each time.
    Prefs::SetInt("Licenses1", 1);
    hud->LicenseBackBtn1();
    EXPECT_TRUE(hud->GetIn->activeSelf());
}

// --- the second vehicle ----------------------------------------------------------------------

TEST_F(LicenceShop, CarBuyWithExactlyTheBalance) {
    // Together with the 499 case below, this fixes the price at 500 and shows that a balance equal
    // to the price is enough.
    PlayStory(3);
    Prefs::SetInt("Coins", 500);
    hud->CarBuyPanel->SetActive(true);
    hud->CarBuy();
    EXPECT_EQ(Prefs::GetInt("Coins"), 0);
    EXPECT_EQ(Prefs::GetInt("Car2"), 1);
    EXPECT_TRUE(hud->Car2GetIn->activeSelf());
    EXPECT_FALSE(hud->CarBuyPanel->activeSelf());
    EXPECT_TRUE(hud->TP_Controllers->activeSelf());
    EXPECT_EQ(Log::CountExact("YOLO"), 1u);
}

// Buying something already owned ends as a purchase would, with the panel closed and the way into
// the vehicle shown, but the balance stays at 1000 and the purchase's log line is missing.
TEST_F(LicenceShop, OwnedLicenceOrCarIsNeverChargedAgain) {
    PlayStory(6);
    Prefs::SetInt("Coins", 1000);
    Prefs::SetInt("Licenses1", 1);
    Prefs::SetInt("Car2", 1);
    PageTo(1);
    hud->LicensePanel->SetActive(true);
    hud->LicenseBuy();
    EXPECT_EQ(Prefs::GetInt("Coins"), 1000);
    EXPECT_FALSE(hud->LicensePanel->activeSelf());
    EXPECT_TRUE(hud->TP_Controllers->activeSelf());
    EXPECT_TRUE(hud->GetIn->activeSelf());
    hud->CarBuyPanel->SetActive(true);
    hud->CarBuy();
    EXPECT_EQ(Prefs::GetInt("Coins"), 1000);
    EXPECT_TRUE(hud->Car2GetIn->activeSelf());
    EXPECT_FALSE(hud->CarBuyPanel->activeSelf());
    EXPECT_EQ(Log::CountExact("YOLO"), 0u);
}

TEST_F(LicenceShop, CarBuyOneCoinShort) {
    PlayStory(3);
    Prefs::SetInt("Coins", 499);
    hud->CarBuyPanel->SetActive(true);
    hud->CarBuy();
    EXPECT_EQ(Prefs::GetInt("Coins"), 499);
    // Checks for the key itself, since reading a missing key and reading a stored 0 would look the
    // same.
    EXPECT_FALSE(Prefs::HasKey("Car2"));
    EXPECT_TRUE(hud->Car_NotEnoughCoinsPanel->activeSelf());
    EXPECT_TRUE(hud->CarBuyPanel->activeSelf());
}

TEST_F(LicenceShop, Car2RewardGrantsTheVehicle) {
    PlayStory(3);
    // Ten coins are far below the price, so the grant cannot depend on the balance, and the
    // unchanged 10 shows that nothing is charged.
    Prefs::SetInt("Coins", 10);
    hud->CarBuyPanel->SetActive(true);
    RewardDispatch::Run("Car2Buy");
    EXPECT_EQ(Prefs::GetInt("Car2"), 1);
    EXPECT_EQ(Prefs::GetInt("Coins"), 10);
    EXPECT_TRUE(hud->Car2GetIn->activeSelf());
    EXPECT_FALSE(hud->CarBuyPanel->activeSelf());
    EXPECT_TRUE(hud->TP_Controllers->activeSelf());
}

TEST_F(LicenceShop, RewardsWithoutTheHudStopAtTheirRow) {
    EXPECT_THROW(RewardDispatch::Run("LicenseBuy"), MissingReference);
    EXPECT_THROW(RewardDispatch::Run("Car2Buy"), MissingReference);
    // The missing HUD stops the reward before the vehicle is stored, so no ownership is left
    // behind by the failed call.
    EXPECT_FALSE(Prefs::HasKey("Car2"));
}

}  // namespace
}  // namespace tb::test
