/*
 * Checks the table that turns a reward type into its effect: a coin grant, a countdown, or a call
 * to the handler registered for the row's owner. The fixture registers a recording handler for
 * each row with an owner, so a test runs a type and then reads calls and the preferences. The
 * handlers are shared by the whole process, which is why every test registers them anew and
 * removes them afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/RewardDispatch.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scene/Errors.h"

namespace tb {
namespace {

// Registers a recording handler for every owner row, as the menus and HUDs will.
class Dispatch : public ::testing::Test {
protected:
    void SetUp() override {
        prefs = PrefStore::InMemory();
        Prefs::Use(prefs.get());
        for (const auto& row : RewardDispatch::Rows())
            if (!row.owner.empty())
                RewardDispatch::Register(row.rewardType,
                                         [this, type = std::string(row.rewardType)] { calls.push_back(type); });
    }
    // The handlers capture this fixture and would outlive it. A test may already have removed
    // some, so unregistering a row twice has to work.
    void TearDown() override {
        for (const auto& row : RewardDispatch::Rows())
            if (!row.owner.empty()) RewardDispatch::Unregister(row.rewardType);
        Prefs::Use(nullptr);
    }
    std::unique_ptr<PrefStore> prefs;
    std::vector<std::string> calls;
};

TEST_F(Dispatch, RowsInTableOrderWithTheirOwners) {
    std::vector<std::string> rows;
    for (const auto& row : RewardDispatch::Rows())
        rows.push_back(std::string(row.rewardType) + "/" + std::string(row.owner));
    EXPECT_EQ(rows, (std::vector<std::string>{"UnlockLevel/MainMenu_UIManager", "jeepUnlock/MainMenu_UIManager",
                                              "UnlockAllLevel/MainMenu_UIManager", "FreeCoins/",
                                              "NewModeLevelUnlock/MainMenu_UIManager", "DoubleCoins/UI_Manager",
                                              "LicenseBuy/UIManager", "Car2Buy/UIManager"}));
}

// UnlockAllLevel is left out because it calls its handler only when its countdown reaches zero.
TEST_F(Dispatch, EachOwnerRowCallsItsHandlerOnce) {
    for (const char* type :
         {"UnlockLevel", "jeepUnlock", "NewModeLevelUnlock", "DoubleCoins", "LicenseBuy", "Car2Buy"}) {
        calls.clear();
        RewardDispatch::Run(type);
        EXPECT_EQ(calls, std::vector<std::string>{type});
    }
    EXPECT_FALSE(Prefs::HasKey("Coins"));
}

TEST_F(Dispatch, FreeCoinsAddsAHundred) {
    Prefs::SetInt("Coins", 250);
    RewardDispatch::Run("FreeCoins");
    EXPECT_EQ(Prefs::GetInt("Coins"), 350);
    EXPECT_TRUE(calls.empty());
}

// From 3 the runs give 2, 1, 0 and -1. The handler is called on reaching exactly 0, so the fourth
// run does not unlock a second time.
TEST_F(Dispatch, UnlockAllLevelCountsDownAndUnlocksOnlyAtZero) {
    Prefs::SetInt("UnlockAllText", 3);
    std::vector<int> counter;
    std::vector<std::size_t> unlocks;
    for (int i = 0; i < 4; ++i) {
        RewardDispatch::Run("UnlockAllLevel");
        counter.push_back(Prefs::GetInt("UnlockAllText"));
        unlocks.push_back(calls.size());
    }
    EXPECT_EQ(counter, (std::vector<int>{2, 1, 0, -1}));
    EXPECT_EQ(unlocks, (std::vector<std::size_t>{0, 0, 1, 1}));
}

// Types are compared exactly: different case, a trailing space or an empty string matches no row,
// and this is not an error.
TEST_F(Dispatch, UnknownOrDifferentlyCasedTypesGrantNothing) {
    Prefs::SetInt("Coins", 5);
    for (const char* type : {"unlocklevel", "freecoins", "FreeCoins ", "", "JeepUnlock"}) RewardDispatch::Run(type);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(Prefs::GetInt("Coins"), 5);
}

// The steps of a row are not undone when its handler is absent: the counter goes from 1 to 0 and
// stays there although the unlock throws.
TEST_F(Dispatch, AbsentControllerStopsAtItsRowAfterTheStepsBefore) {
    RewardDispatch::Unregister("UnlockAllLevel");
    RewardDispatch::Unregister("Car2Buy");
    EXPECT_THROW(RewardDispatch::Run("Car2Buy"), MissingReference);
    Prefs::SetInt("UnlockAllText", 1);
    try {
        RewardDispatch::Run("UnlockAllLevel");
        FAIL() << "no controller to unlock with";
    } catch (const MissingReference& e) {
        EXPECT_NE(std::string(e.what()).find("MainMenu_UIManager"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Prefs::GetInt("UnlockAllText"), 0) << "the counter step stays done";
    // A handler that reaches a dead static instance throws the same way.
    RewardDispatch::Register("DoubleCoins", [] { throw MissingReference("missing reference to UI_Manager"); });
    EXPECT_THROW(RewardDispatch::Run("DoubleCoins"), MissingReference);
}

// Registering throws for a row without an owner and for a type that has no row. A second handler
// for the same row replaces the first.
TEST_F(Dispatch, OnlyOwnerRowsTakeHandlers) {
    EXPECT_THROW(RewardDispatch::Register("FreeCoins", [] {}), std::invalid_argument);
    EXPECT_THROW(RewardDispatch::Register("unlocklevel", [] {}), std::invalid_argument);
    EXPECT_TRUE(RewardDispatch::Register("UnlockLevel", [this] { calls.push_back("replaced"); }));
    RewardDispatch::Run("UnlockLevel");
    EXPECT_EQ(calls, std::vector<std::string>{"replaced"});
}

}  // namespace
}  // namespace tb
