/*
 * Checks that the game's saved settings each read and write one fixed key in the preference store,
 * and what they return when that key is missing or holds another kind of value. The fixture
 * attaches a new in-memory store to the global Prefs before each test and detaches it afterwards.
 * Tests then go through the accessors on one side and the store or Prefs on the other, so a wrong
 * key cannot hide behind a matching setter and getter.
 */
#include "core/GameConfigration.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/prefs/PrefStore.h"

namespace tb {
namespace {

class GameConfigrationTest : public ::testing::Test {
protected:
    void SetUp() override { FreshStore(); }
    // Prefs was handed a raw pointer while the fixture owns the store, so it is detached before
    // `m_store` is destroyed.
    void TearDown() override { Prefs::Use(nullptr); }
    void FreshStore() {
        m_store = PrefStore::InMemory();
        Prefs::Use(m_store.get());
    }
    PrefStore& Store() { return *m_store; }

private:
    std::unique_ptr<PrefStore> m_store;
};

struct Accessor {
    const char* key;
    std::function<void(int)> set;
    std::function<int()> get;
    // What the getter returns when the key is not stored.
    int absent;
};

const Accessor kAccessors[] = {
    {"CurrentLevels", GameConfigration::SetCurrentLevel, GameConfigration::GetCurrentLevel, 0},
    {"TotalLevel", GameConfigration::SetTotalLevel, GameConfigration::GetTotalLevel, 0},
    {"Jeep1", GameConfigration::SetJeep1, GameConfigration::GetJeep1, 1},
    {"Jeep2", GameConfigration::SetJeep2, GameConfigration::GetJeep2, 0},
    {"Jeep3", GameConfigration::SetJeep3, GameConfigration::GetJeep3, 0},
    {"Jeep4", GameConfigration::SetJeep4, GameConfigration::GetJeep4, 0},
    {"Jeep5", GameConfigration::SetJeep5, GameConfigration::GetJeep5, 0},
    {"Coins", GameConfigration::SetCoins, GameConfigration::GetCoins, 0},
};

TEST_F(GameConfigrationTest, EachAccessorOwnsExactlyItsKey) {
    for (const Accessor& a : kAccessors) {
        SCOPED_TRACE(a.key);
        EXPECT_EQ(a.absent, a.get()) << "empty store";
        // 38 for Jeep1 and 37 for the rest, so it matches neither the default nor the -1 fallback
        // on the next line.
        a.set(a.absent + 37);
        EXPECT_EQ(a.absent + 37, Store().GetInt(a.key, -1)) << "the setter's key";
        Store().SetInt(a.key, -5);
        EXPECT_EQ(-5, a.get()) << "the getter's key";
        for (const Accessor& other : kAccessors) {
            if (&other != &a) {
                EXPECT_FALSE(Store().HasKey(other.key)) << other.key << " touched";
            }
        }
        // This matters most for Jeep1, whose default is 1: a getter that took 0 for missing would
        // return 1.
        Store().SetInt(a.key, 0);
        EXPECT_EQ(0, a.get()) << "a stored 0 is not absent";
        // The next row expects an empty store, and its check on the other keys would trip over
        // this one.
        FreshStore();
    }
}

TEST_F(GameConfigrationTest, FreshStoreOwnsOnlyTheFirstVehicle) {
    EXPECT_EQ(1, GameConfigration::GetJeep1());
    EXPECT_EQ(0, GameConfigration::GetJeep2());
    EXPECT_EQ(0, GameConfigration::GetJeep3());
    EXPECT_EQ(0, GameConfigration::GetJeep4());
    EXPECT_EQ(0, GameConfigration::GetJeep5());
    EXPECT_FALSE(Store().HasKey("Jeep1")) << "reading does not seed";
}

TEST_F(GameConfigrationTest, StoryAndTimedLevelKeysStayApart) {
    // The key without the final s is a separate entry, so the getter still sees nothing stored.
    Store().SetInt("CurrentLevel", 4);
    EXPECT_EQ(0, GameConfigration::GetCurrentLevel());
    GameConfigration::SetCurrentLevel(7);
    EXPECT_EQ(4, Store().GetInt("CurrentLevel"));
    EXPECT_EQ(7, Store().GetInt("CurrentLevels"));
    EXPECT_EQ(7, GameConfigration::GetCurrentLevel());
}

TEST_F(GameConfigrationTest, CoinsIsTheSameKeyBothWays) {
    Prefs::SetInt("Coins", 250);
    EXPECT_EQ(250, GameConfigration::GetCoins());
    GameConfigration::SetCoins(GameConfigration::GetCoins() - 300);  // never clamped
    EXPECT_EQ(-50, Prefs::GetInt("Coins"));
}

TEST_F(GameConfigrationTest, FloatUnderAnIntKeyReadsTheDefault) {
    GameConfigration::SetCoins(90);
    Prefs::SetFloat("Coins", 12.5f);
    EXPECT_EQ(0, GameConfigration::GetCoins());
    Prefs::SetFloat("Jeep1", 0.0f);
    EXPECT_EQ(1, GameConfigration::GetJeep1()) << "Jeep1's own default, not 0";
    // Writing an int replaces the float entry, kind included, and the getter works again.
    GameConfigration::SetCoins(3);
    EXPECT_EQ(PrefKind::Int, Store().KindOf("Coins"));
    EXPECT_EQ(3, GameConfigration::GetCoins());
}

TEST(GameConfigration, NoStoreAttachedThrows) {
    // Detached explicitly because this test runs without the fixture.
    Prefs::Use(nullptr);
    EXPECT_ANY_THROW(GameConfigration::GetCoins());
    EXPECT_ANY_THROW(GameConfigration::SetJeep3(1));
}

}  // namespace
}  // namespace tb
