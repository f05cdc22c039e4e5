/*
 * Drives the timed level's HUD against a fake level: the win panel with its coin payout, and the
 * coin and fuel readouts. The HUD finds the level through the static TimedLevel::current, so a
 * test sets the fake's numbers, registers it there and then calls the HUD or runs a frame. Payouts
 * are read back from an in-memory preference store that starts at 100 coins. Tests that leave the
 * level unregistered check how the win, the doubling and the readouts stop or report it.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "hud/TimedLevel.h"
#include "hud/TimedReadouts.h"
#include "hud/UI_Manager.h"
#include "platform/log/Log.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scene/Errors.h"
#include "platform/scene/World.h"
#include "platform/time/Time.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"

namespace tb {
namespace {

// A level as the HUD sees it; this binary links none of the timed level's code.
class FakeLevel : public TimedLevel {
    TB_COMPONENT_TYPE(FakeLevel)
public:
    int coins = 0;
    int CoinsCollected() const override { return coins; }
    float fuel = 0;
    float FuelLeft() const override { return fuel; }
    // The tests here leave roots empty, so one that makes the HUD ask for a level's root has to
    // fill it first.
    GameObject& LevelRoot(int level) const override { return *roots[level]; }
    Array<Ref<GameObject>> roots;
};

class TimedHud : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Log::SetEcho(false);
        // The store is owned by the fixture and Prefs only gets a raw pointer to it. TearDown
        // therefore takes the pointer back before the store is destroyed, and the player's real
        // coins are never touched.
        prefs = PrefStore::InMemory();
        Prefs::Use(prefs.get());
        Prefs::SetInt("Coins", 100);
        UI_Manager::instance.Reset();
        TimedLevel::current.Reset();
        hud = &GameObject::Create("HUD").AddComponent<UI_Manager>();
        hud->Controls = &GameObject::Create("Controls");
        hud->WinPanel = &GameObject::Create("WinPanel");
        // The panel starts hidden and the controls shown, the reverse of what a win leaves, so the
        // checks can tell that WinPanelFunc changed them.
        hud->WinPanel->SetActive(false);
        hud->TotalCoinsCollected = &GameObject::Create("Tally").AddComponent<Text>();
        hud->DoubleCoinsUI = &GameObject::Create("DoubleCoins");
    }
    void TearDown() override { Prefs::Use(nullptr); }

    std::unique_ptr<PrefStore> prefs;
    World world;
    UI_Manager* hud = nullptr;
};

TEST_F(TimedHud, WinAndDoubleCoinsPayTheCoinsOfTheLevelShown) {
    FakeLevel& level = GameObject::Create("Level").AddComponent<FakeLevel>();
    level.coins = 7;
    TimedLevel::current = &level;

    // The win pays the level's 7 coins, 100 + 7 = 107. Doubling pays the same 7 once more, 107 + 7
    // = 114, while the label shows the doubled tally of 14 and not the balance.
    hud->WinPanelFunc();
    EXPECT_EQ(Prefs::GetInt("Coins"), 107);
    EXPECT_EQ(hud->TotalCoinsCollected->text, "Coins Collected: 7");
    EXPECT_TRUE(hud->WinPanel->activeSelf());
    EXPECT_FALSE(hud->Controls->activeSelf());

    hud->DoubleCoins();
    EXPECT_EQ(Prefs::GetInt("Coins"), 114);
    EXPECT_EQ(hud->TotalCoinsCollected->text, "Coins Collected : 14");
    EXPECT_FALSE(hud->DoubleCoinsUI->activeSelf());
}

// With no level registered the win stops at the coins: the panel is up, nothing is paid.
TEST_F(TimedHud, WinWithoutALevelStopsBeforePaying) {
    EXPECT_THROW(hud->WinPanelFunc(), MissingReference);
    EXPECT_TRUE(hud->WinPanel->activeSelf());
    EXPECT_EQ(Prefs::GetInt("Coins"), 100);
    // Doubling fails the same way, and before it hides its own button object, so the offer is
    // still up afterwards.
    EXPECT_THROW(hud->DoubleCoins(), MissingReference);
    EXPECT_EQ(Prefs::GetInt("Coins"), 100);
    EXPECT_TRUE(hud->DoubleCoinsUI->activeSelf());
}

// The share is held between 0 and 1: 30 of 26 shows a full gauge and -1.5 an empty one. A full
// value of 0, or NaN on either side, must give an empty gauge, since a plain division would pass
// infinity or NaN on to the bar.
TEST(GaugeFraction, ThePartOfAFullGaugeLeft) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float left, full, shown;
    } cases[] = {{26, 26, 1}, {13, 26, 0.5f}, {0, 26, 0},   {-1.5f, 26, 0},
                 {30, 26, 1}, {5, 0, 0},      {nan, 26, 0}, {5, nan, 0}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(GaugeFraction(c.left, c.full), c.shown) << c.left << " / " << c.full;
}

// The coin count and the fuel bar follow the level being played, frame by frame.
TEST_F(TimedHud, TheReadoutsFollowTheLevelsCoinsAndFuel) {
    FakeLevel& level = GameObject::Create("Level").AddComponent<FakeLevel>();
    level.fuel = 20;
    TimedLevel::current = &level;
    GameObject& gauges = GameObject::Create("Gauges");
    TimedReadouts& readouts = gauges.AddComponent<TimedReadouts>();
    Text& coins = GameObject::Create("Coins").AddComponent<Text>();
    GameObject& fill = GameObject::Create("Fill");
    readouts.coinsText = &coins;
    readouts.fuelFill = &fill.AddComponent<RectTransform>();
    readouts.fuelFillImage = &fill.AddComponent<UiImage>();
    // Each bar value is the fuel over the 20 read first: 15 / 20 = 0.75 and 5.5 / 20 = 0.275. The
    // warning colour is off at 0.275 and on at 0.2, which pins its threshold between those two.
    // The steps must run in this order, because the first one sets the full gauge.
    struct Step {
        int coins;
        float fuel;
        const char* shown;
        float bar;
        bool low;
    } steps[] = {{0, 20, "0", 1.0f, false},  // the first fuel read is a full gauge
                 {1, 15, "1", 0.75f, false},
                 {2, 5.5f, "2", 0.275f, false},
                 {2, 4.0f, "2", 0.2f, true},
                 {3, -2.0f, "3", 0.0f, true}};  // the fuel runs on below 0; the bar stops empty
    for (const Step& s : steps) {
        level.coins = s.coins;
        level.fuel = s.fuel;
        world.Frame(0.02);
        EXPECT_EQ(coins.text, s.shown);
        EXPECT_FLOAT_EQ(readouts.fuelFraction(), s.bar);
        EXPECT_FLOAT_EQ(readouts.fuelFill->anchorMax().x, s.bar);
        EXPECT_EQ(readouts.fuelFillImage->color, s.low ? readouts.lowColor : readouts.fillColor);
    }
}

TEST_F(TimedHud, ReadoutsOutsideATimedLevelSayWhatIsMissing) {
    // SetUp leaves the log counts alone, so they are cleared here for the exact count of one to
    // hold.
    Log::ResetCounts();
    GameObject::Create("Gauges").AddComponent<TimedReadouts>();
    world.Frame(0.02);
    EXPECT_EQ(Log::CountContaining("TimedLevel"), 1u);
}

}  // namespace
}  // namespace tb
