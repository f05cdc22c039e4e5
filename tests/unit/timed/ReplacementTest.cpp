#include <gtest/gtest.h>

#include <memory>

#include "hud/TimedLevel.h"
#include "platform/log/Log.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scene/World.h"
#include "platform/time/Time.h"
#include "timed/CarFuel.h"
#include "timed/GameManager.h"

namespace tb {
namespace {

// A second level controller or fuel component removes the registered one and takes its place.
// Both may arrive with the same scene, so the old one is still there at the newcomer's Start.
class Replacement : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Log::SetEcho(false);
        prefs = PrefStore::InMemory();
        Prefs::Use(prefs.get());
        GameManager::instance.Reset();
        CarFuel::instance.Reset();
        TimedLevel::current.Reset();
    }
    void TearDown() override { Prefs::Use(nullptr); }

    template <class T>
    void Check(Ref<T>& instance) {
        T& first = GameObject::Create("First").AddComponent<T>();
        T& second = GameObject::Create("Second").AddComponent<T>();
        EXPECT_EQ(instance.get(), &first) << "the newcomer does not register while the first is there";
        world.Frame(0.02);
        world.Frame(0.02);
        EXPECT_EQ(instance.get(), &second);
        EXPECT_EQ(world.Find("/First")->GetComponent<T>(), nullptr) << "the first is destroyed";
        // A third one later on replaces the second the same way.
        T& third = GameObject::Create("Third").AddComponent<T>();
        world.Frame(0.02);
        world.Frame(0.02);
        EXPECT_EQ(instance.get(), &third);
        EXPECT_EQ(world.Find("/Second")->GetComponent<T>(), nullptr);
    }

    std::unique_ptr<PrefStore> prefs;
    World world;
};

TEST_F(Replacement, SecondLevelControllerTakesOver) {
    Check(GameManager::instance);
}
TEST_F(Replacement, SecondFuelComponentTakesOver) {
    Check(CarFuel::instance);
}

// The HUD reads coins and level trees through TimedLevel::current: it must be the controller
// that is registered, not the one that was replaced.
TEST_F(Replacement, TheHudReadsTheControllerThatTookOver) {
    GameManager& first = GameObject::Create("First").AddComponent<GameManager>();
    EXPECT_EQ(TimedLevel::current.get(), &first);
    GameManager& second = GameObject::Create("Second").AddComponent<GameManager>();
    second.CoinsInLevel = 3;
    EXPECT_EQ(TimedLevel::current.get(), &first);
    world.Frame(0.02);
    world.Frame(0.02);
    ASSERT_EQ(TimedLevel::current.get(), &second);
    EXPECT_EQ(TimedLevel::current->CoinsCollected(), 3);
}

}  // namespace
}  // namespace tb
