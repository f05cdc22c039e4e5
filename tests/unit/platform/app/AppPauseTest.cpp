// The app's pause: behind a full-screen ad the game (its clock, its frames, its sound) stands
// still while the ad's own countdown runs in real time; a lost focus pauses the sound and reaches every live
// component once per change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../ads/TestAdConfig.h"
#include "platform/ads/AdEventPump.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/app/AppPause.h"
#include "platform/audio/AudioDevice.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/time/Time.h"

namespace tb {
namespace {

// One list for the whole process, since the probes have no other way to hand their notes to a
// test. It outlives each test, so it is emptied in SetUp and again wherever a count starts afresh.
std::vector<std::string>& Heard() {
    static std::vector<std::string> heard;
    return heard;
}

// Notes the object's name with the new state, for example "A off", so one list shows both who was
// told and in which order.
class FocusProbe : public Component {
    TB_COMPONENT_TYPE(FocusProbe)
public:
    void OnApplicationFocus(bool hasFocus) override {
        Heard().push_back(gameObject().name() + (hasFocus ? " on" : " off"));
    }
};

// Counts the fixed steps and the frames the game's components see.
class StepCounter : public Component {
    TB_COMPONENT_TYPE(StepCounter)
public:
    int steps = 0, frames = 0;
    void FixedUpdate() override { ++steps; }
    void Update() override { ++frames; }
};

class AppPauseTest : public ::testing::Test {
protected:
    // The clock is static state shared with the other tests in this binary, so it is reset on both
    // sides of each test.
    void SetUp() override {
        Time::Reset();
        Heard().clear();
    }
    void TearDown() override { Time::Reset(); }
    // Frames as the app runs them: the pause decides before each.
    void Run(AppPause& pause, double seconds) {
        // Adding 0.5 before the cut rounds to the nearest frame: 0.1 s gives 6.5 and so 6 frames,
        // and a product that falls just short of a whole number loses none.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) {
            pause.BeforeFrame();
            world.Frame(1.0 / 60);
        }
    }

    World world;
    AudioDevice audio = AudioDevice::Null();
};

TEST_F(AppPauseTest, BehindAnAdTheGameStandsStillAndTheAdCountsDownInRealTime) {
    SimulatedAdNetwork network(test::TestAdConfig());
    AdEventPump pump(world, network);
    // The callback reads the network afresh when asked, so the pause keeps no copy of the ad's
    // state. It captures by reference, so the network must outlive the pause.
    AppPause pause(world, audio, [&] { return network.onShow().has_value(); });
    auto& counter = GameObject::Create("Counter").AddComponent<StepCounter>();
    ASSERT_TRUE(network.SetReady(AdFormat::Interstitial, true));
    Run(pause, 1);
    const double gameTime = Time::time();
    const int steps = counter.steps, frames = counter.frames;
    // Sixty frames of 1/60 s make one game second, which holds 50 fixed steps of 0.02 s.
    EXPECT_EQ(steps, 50);

    network.Show(AdFormat::Interstitial, test::TestAdConfig().units.For(AdFormat::Interstitial));
    ASSERT_TRUE(network.onShow());
    Run(pause, 6);
    EXPECT_EQ(Time::time(), gameTime) << "no game time behind the ad";
    EXPECT_EQ(counter.steps, steps) << "no physics step behind the ad";
    EXPECT_EQ(counter.frames, frames) << "no game frame behind the ad";
    // A pause made by setting the scale to 0 would stop the clock as well, but would fail here.
    EXPECT_EQ(Time::timeScale(), 1.0f) << "the game's own scale is left alone";
    EXPECT_TRUE(audio.Paused());
    // Six seconds leave one to spare after the countdown. The ad stays on show at zero until
    // Finish closes it.
    EXPECT_EQ(network.onShow()->remaining, 0) << "the ad's 5 s countdown ran out in real time";
    // One second before the ad and six behind it.
    EXPECT_NEAR(Time::unscaledTime(), 7.0, 1e-6);

    ASSERT_TRUE(network.Finish(false));
    Run(pause, 1);
    // The tolerance is far below one frame (about 0.0167 s), so a single frame lost or gained
    // around the close would fail.
    EXPECT_NEAR(Time::time(), gameTime + 1.0, 1e-6) << "the clock runs again from the first frame after the close";
    EXPECT_GT(counter.steps, steps);
    EXPECT_FALSE(audio.Paused());
}

TEST_F(AppPauseTest, FocusChangesReachLiveComponentsOncePerChange) {
    AppPause pause(world, audio, {});
    GameObject::Create("A").AddComponent<FocusProbe>();
    GameObject& inactive = GameObject::Create("Inactive");
    inactive.AddComponent<FocusProbe>();
    inactive.SetActive(false);
    // A disabled component on an active object, against an enabled one on an inactive object
    // above: either is enough to keep the probe from hearing anything.
    GameObject::Create("Disabled").AddComponent<FocusProbe>().SetEnabled(false);
    GameObject& kept = GameObject::Create("Kept");
    kept.AddComponent<FocusProbe>();
    GameObject::DontDestroyOnLoad(kept);
    Run(pause, 0.1);

    const struct {
        bool focus;
        std::vector<std::string> heard;
        bool soundPaused;
    } steps[] = {
        {false, {"A off", "Kept off"}, true},  // active scene first, then the persistent one
        {false, {}, true},                     // no change, nothing sent
        {true, {"A on", "Kept on"}, false},
        {true, {}, false},
    };
    for (const auto& step : steps) {
        // Cleared before SetFocus, so a message counts whether SetFocus or BeforeFrame delivers
        // it, and one sent by both would show up twice.
        Heard().clear();
        pause.SetFocus(step.focus);
        pause.BeforeFrame();
        EXPECT_EQ(Heard(), step.heard) << "focus " << step.focus;
        EXPECT_EQ(audio.Paused(), step.soundPaused) << "focus " << step.focus;
        EXPECT_FALSE(Time::suspended()) << "out of focus the game's clock still runs: the game decides";
    }
}

TEST_F(AppPauseTest, RegainedFocusBehindAnAdKeepsTheSoundPaused) {
    bool adOnShow = true;
    AppPause pause(world, audio, [&] { return adOnShow; });
    pause.SetFocus(false);
    pause.BeforeFrame();
    pause.SetFocus(true);
    // Checked before another BeforeFrame, so SetFocus alone must not bring the sound back while
    // the ad is up.
    EXPECT_TRUE(audio.Paused());
    adOnShow = false;
    pause.BeforeFrame();
    EXPECT_FALSE(audio.Paused());
    EXPECT_FALSE(Time::suspended());
}

}  // namespace
}  // namespace tb
