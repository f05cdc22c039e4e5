#include <gtest/gtest.h>

#include "ads/RewardDispatch.h"
#include "frontend/MainMenu_UIManager.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scene/Errors.h"

namespace tb {
namespace {

class MenuRewards : public ::testing::Test {
protected:
    void SetUp() override {
        prefs = PrefStore::InMemory();
        Prefs::Use(prefs.get());
        MainMenu_UIManager::instance.Reset();
    }
    void TearDown() override { Prefs::Use(nullptr); }
    std::unique_ptr<PrefStore> prefs;
};

// The menu's rows act on the live controller; after the menu scene has gone the row stops
// the dispatch (the facade then writes no reward line).
TEST_F(MenuRewards, WithNoMenuAliveEveryMenuRowStops) {
    for (const char* type : {"UnlockLevel", "jeepUnlock", "NewModeLevelUnlock"})
        EXPECT_THROW(RewardDispatch::Run(type), MissingReference) << type;
    EXPECT_FALSE(Prefs::HasKey("TotalNewModeLevel"));
    EXPECT_FALSE(Prefs::HasKey("TotalLevel"));
}

TEST_F(MenuRewards, UnlockAllNeedsTheMenuOnlyWhenTheCounterReachesZero) {
    Prefs::SetInt("UnlockAllText", 3);
    EXPECT_NO_THROW(RewardDispatch::Run("UnlockAllLevel"));
    EXPECT_EQ(Prefs::GetInt("UnlockAllText"), 2);
    Prefs::SetInt("UnlockAllText", 1);
    EXPECT_THROW(RewardDispatch::Run("UnlockAllLevel"), MissingReference);
    EXPECT_EQ(Prefs::GetInt("UnlockAllText"), 0);
    EXPECT_FALSE(Prefs::HasKey("TotalLevel"));
}

}  // namespace
}  // namespace tb
