/*
 * Runs short scripts against a host with an empty world and checks the exit code. It is 0 when the
 * script passes or the game quits, 1 when an expectation fails, and 2 when a command cannot be run
 * or a comparison makes no sense.
 */
#include <gtest/gtest.h>

#include "platform/app/ScenarioBackends.h"
#include "platform/app/ScenarioRunner.h"
#include "platform/log/Log.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scenario/ScenarioParser.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/time/Time.h"

namespace tb {
namespace {

// A host whose game is an empty world; the app's subsystems are not wired into Backends().
class Runner : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Log::SetEcho(false);
        store = PrefStore::InMemory();
        // Prefs gets a plain pointer while the fixture owns the store, so TearDown takes it back
        // before the store is destroyed.
        Prefs::Use(store.get());
        host.start = [](const std::string&) { return true; };
        host.frame = [this] { world.Frame(1.0 / 60); };
        // Must match the step that the frame callback gives the world.
        host.frameTime = [] { return 1.0 / 60; };
        host.quit = [this] { return world.quitRequested(); };
    }
    void TearDown() override { Prefs::Use(nullptr); }
    int Run(const std::string& text) {
        scenario::ParseResult parsed = scenario::ParseScenario(text, "t.scn");
        EXPECT_TRUE(parsed.Ok()) << parsed.Error().Message();
        return RunScenario(parsed.Script(), host);
    }
    World world;
    std::unique_ptr<PrefStore> store;
    ScenarioHost host;
};

TEST_F(Runner, CommandsWhoseSubsystemIsMissingCannotRun) {
    ASSERT_FALSE(Backends().press);  // this test binary wires nothing
    for (const char* line :
         {"press /A", "slide /A 0.5", "ads ready rewarded on", "drive-to /A", "walk-to /A", "screenshot a.png",
          "expect interactable /A", "expect sdk \"initialize\" == 1", "axis Horizontal 1"})
        EXPECT_EQ(Run(std::string("frames 1\n") + line + "\n"), 2) << line;
}

TEST_F(Runner, ExitCodesFollowTheFirstProblem) {
    GameObject::Create("A").SetLayer(3);
    EXPECT_EQ(Run("frames 2\nexpect /A.layer == 3\n"), 0);
    // The layer is 3, so the first line alone would give 1. The unknown type is found before
    // anything runs and wins with 2, whereas the unknown field below is met after the first
    // failure has already settled on 1.
    EXPECT_EQ(Run("expect /A.layer == 4\nexpect NoType.x == 1\n"), 2);  // checked before the game runs
    EXPECT_EQ(Run("expect /A.layer == 4\nexpect /A.nosuchfield == 1\n"), 1);
    EXPECT_EQ(Run("expect /Missing.layer == 4\n"), 1);
    EXPECT_EQ(Run("expect /A.name == 3\n"), 2);  // a string compared with a number
}

TEST_F(Runner, QuitEndsTheScriptWithoutFailure) {
    // Requested before the script starts. The missing object would give 1 if its line were
    // reached, so 0 shows that the script ended early.
    world.RequestQuit();
    EXPECT_EQ(Run("frames 5\nexpect /Nothing.layer == 1\n"), 0);
}

}  // namespace
}  // namespace tb
