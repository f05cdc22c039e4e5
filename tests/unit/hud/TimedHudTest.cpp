#include <gtest/gtest.h>

#include <memory>

#include "hud/TimedLevel.h"
#include "hud/UI_Manager.h"
#include "platform/log/Log.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scene/Errors.h"
#include "platform/scene/World.h"
#include "platform/time/Time.h"
#include "platform/ui/Text.h"

namespace tb {
namespace {

// A level as the HUD sees it; this binary links none of the timed level's code.
class FakeLevel : public TimedLevel {
    TB_COMPONENT_TYPE(FakeLevel)
public:
    int coins = 0;
    int CoinsCollected() const override { return coins; }
    GameObject& LevelRoot(int level) const override { return *roots[level]; }
    Array<Ref<GameObject>> roots;
};

class TimedHud : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Log::SetEcho(false);
        prefs = PrefStore::InMemory();
        Prefs::Use(prefs.get());
        Prefs::SetInt("Coins", 100);
        UI_Manager::instance.Reset();
        TimedLevel::current.Reset();
        hud = &GameObject::Create("HUD").AddComponent<UI_Manager>();
        hud->Controls = &GameObject::Create("Controls");
        hud->WinPanel = &GameObject::Create("WinPanel");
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
    EXPECT_THROW(hud->DoubleCoins(), MissingReference);
    EXPECT_EQ(Prefs::GetInt("Coins"), 100);
    EXPECT_TRUE(hud->DoubleCoinsUI->activeSelf());
}

}  // namespace
}  // namespace tb
