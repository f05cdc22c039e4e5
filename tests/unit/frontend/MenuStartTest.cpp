#include <gtest/gtest.h>

#include <memory>

#include "frontend/MainMenu_UIManager.h"
#include "platform/log/Log.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scene/World.h"
#include "platform/time/Time.h"

namespace tb {
namespace {

// A level left through its pause panel hands over a stopped clock; the menu starts it again
// before anything else, so even a menu whose later start steps stop still runs in time.
TEST(MenuStart, StartsGameTimeAgain) {
    Time::Reset();
    Log::SetEcho(false);
    auto prefs = PrefStore::InMemory();
    Prefs::Use(prefs.get());
    MainMenu_UIManager::instance.Reset();
    {
        World world;
        Time::SetTimeScale(0);
        GameObject::Create("Menu").AddComponent<MainMenu_UIManager>();
        world.Frame(0.1);
        EXPECT_EQ(Time::timeScale(), 1.0f);
        EXPECT_EQ(Prefs::GetInt("TotalNewModeLevel"), 1) << "the first-run block still runs after it";
    }
    MainMenu_UIManager::instance.Reset();
    Prefs::Use(nullptr);
}

}  // namespace
}  // namespace tb
