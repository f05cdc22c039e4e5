/*
 * Tests the rule that lets a frame keep the picture already on screen. ShouldDraw decides before a
 * frame is built, and Finished or FinishedLive compares the result afterwards, so a change is
 * noticed on one frame and drawn on the next. Hand-made pictures come first, then a live scene
 * with a camera and a mesh. The last test covers how long the loop may sleep after a frame that
 * drew nothing.
 */
#include "platform/app/StillFrames.h"

#include <chrono>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/graphics/Camera.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/ParticleEmitter.h"
#include "platform/graphics/RenderSettings.h"
#include "platform/log/Log.h"
#include "platform/scene/World.h"
#include "platform/time/Time.h"

namespace tb {
namespace {

// A background and one label. The defaults give the same list on each call, so a test can build it
// twice and expect no difference.
UiList Menu(const std::string& label = "Play", float x = 10.0f) {
    UiList ui;
    ui.AddRect({0, 0, 1280, 720}, Color(0.1f, 0.1f, 0.1f, 1.0f));
    UiText text;
    text.text = label;
    text.position = {x, 20.0f};
    ui.AddText(text);
    return ui;
}

// Runs one frame the way the window loop does: asks first, then reports what was shown.
bool Frame(StillFrames& still, const StillFrames::Picture& picture, bool events = false) {
    // The answer goes back into Finished, which has to know whether this picture reached the
    // screen or was merely built.
    const bool draw = still.ShouldDraw(events, false);
    still.Finished(picture, draw);
    return draw;
}

TEST(StillFrames, AnIdleMenuDrawsOnceThenKeepsItsPicture) {
    StillFrames still;
    const UiList ui = Menu();
    const std::vector<float> scene = {1, 2, 3};
    EXPECT_TRUE(Frame(still, {ui, scene}));  // nothing on screen yet
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(Frame(still, {ui, scene})) << "frame " << i;
    // Nothing has changed here, so each flag must force a draw by itself.
    EXPECT_TRUE(still.ShouldDraw(true, false)) << "an event";
    EXPECT_TRUE(still.ShouldDraw(false, true)) << "a screenshot waiting";
}

TEST(StillFrames, AChangeOnAFrameNotDrawnIsDrawnOnTheNext) {
    struct Case {
        const char* what;
        UiList ui;
        std::vector<float> scene;
    };
    const std::vector<float> scene = {0, 0, 5};
    // The third row keeps the length and changes one value; the fourth keeps the values and adds
    // one, so a comparison that stops at the shorter list would miss it.
    const Case cases[] = {
        {"a label's text", Menu("Garage"), scene},
        {"a label's place", Menu("Play", 11.0f), scene},
        {"a camera or mesh", Menu(), {0, 1, 5}},
        {"a mesh appearing", Menu(), {0, 0, 5, 7}},
    };
    for (const Case& c : cases) {
        // A new object for each case, so no picture is carried over and the first frame must draw.
        StillFrames still;
        const UiList menu = Menu();
        ASSERT_TRUE(Frame(still, {menu, scene}));
        ASSERT_FALSE(Frame(still, {menu, scene}));
        EXPECT_FALSE(Frame(still, {c.ui, c.scene})) << c.what << ": seen after the frame is built";
        // The frame after the change draws, even though it looks like the one before it.
        EXPECT_TRUE(Frame(still, {c.ui, c.scene})) << c.what;
        EXPECT_FALSE(Frame(still, {c.ui, c.scene})) << c.what << ": still again once drawn";
        // Back to the old picture is a change too: the screen shows the new one.
        EXPECT_FALSE(Frame(still, {menu, scene})) << c.what;
        EXPECT_TRUE(Frame(still, {menu, scene})) << c.what;
    }
}

// A scene switched at the end of a drawn frame: the picture compared after the frame is the new
// scene's, but the one drawn was the old one's. So is an object destroyed after the drawing.
TEST(StillFrames, AFrameThatChangedTheWorldsStructureIsFollowedByADraw) {
    StillFrames still;
    const UiList ui = Menu();
    const std::vector<float> scene = {1, 2, 3};
    ASSERT_TRUE(Frame(still, {ui, scene}));
    // Same list and same scene as the frame before, so nothing but the flag can cause the next
    // draw.
    StillFrames::Picture switched{ui, scene};
    switched.restructured = true;
    ASSERT_FALSE(Frame(still, switched)) << "nothing to see before the frame";
    EXPECT_TRUE(Frame(still, {ui, scene})) << "after a restructured frame that was not drawn";
    EXPECT_FALSE(Frame(still, {ui, scene})) << "still again";
    // The event forces this draw. Drawing normally settles the picture, but the flag says the
    // world changed afterwards, so one more draw is still owed.
    ASSERT_TRUE(Frame(still, switched, true)) << "drawn for an event; the structure changed after";
    EXPECT_TRUE(Frame(still, {ui, scene})) << "after a restructured frame that was drawn";
    EXPECT_FALSE(Frame(still, {ui, scene})) << "still again";
}

TEST(StillFrames, FlyingParticlesDrawEveryFrameUnlessTheWorldIsPaused) {
    const UiList ui = Menu();
    // The scene list stays empty and the menu never changes, which leaves the particle flag and
    // the time scale after it as the reasons to draw.
    const std::vector<float> scene;
    StillFrames running;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Frame(running, {ui, scene, true, 1.0f})) << "frame " << i;
    StillFrames paused;
    // Drawn because nothing is on screen yet, not because of the particles: at scale 0 they hang
    // still and the next frame rests.
    EXPECT_TRUE(Frame(paused, {ui, scene, true, 0.0f}));
    EXPECT_FALSE(Frame(paused, {ui, scene, true, 0.0f}));
    // Unpaused by a timer rather than a click: the particles move again from the next frame.
    EXPECT_FALSE(Frame(paused, {ui, scene, true, 1.0f}));
    EXPECT_TRUE(Frame(paused, {ui, scene, true, 1.0f}));
}

// Each row builds two lists from the same base and changes one thing in the second. A new field in
// UiQuad or UiText needs its own row, or a comparison that skips it would pass this table.
TEST(StillFrames, EveryFieldOfAUiItemCounts) {
    const auto quad = [](const std::function<void(UiQuad&)>& change) {
        UiQuad q{{1, 2, 3, 4}, Color(1.0f), TextureId::None, {0, 0, 1, 1}};
        change(q);
        UiList ui;
        ui.AddQuad(q);
        return ui;
    };
    const auto text = [](const std::function<void(UiText&)>& change) {
        UiText t;
        t.text = "Coins";
        change(t);
        UiList ui;
        ui.AddText(t);
        return ui;
    };
    struct Case {
        const char* what;
        UiList a, b;
    };
    // In the "kind" row both lists hold a single item, so the count cannot tell them apart. In the
    // "count" row the shared items are equal and the second list merely has one more.
    const Case cases[] = {
        {"rect", quad([](UiQuad&) {}), quad([](UiQuad& q) { q.rect.height = 5; })},
        {"colour", quad([](UiQuad&) {}), quad([](UiQuad& q) { q.color.a = 0.5f; })},
        {"texture", quad([](UiQuad&) {}), quad([](UiQuad& q) { q.texture = TextureId{3}; })},
        {"uv", quad([](UiQuad&) {}), quad([](UiQuad& q) { q.uv.x = 0.5f; })},
        {"text", text([](UiText&) {}), text([](UiText& t) { t.text = "Coin"; })},
        {"size", text([](UiText&) {}), text([](UiText& t) { t.pixelSize = 30; })},
        {"style", text([](UiText&) {}), text([](UiText& t) { t.style = FontStyle::Bold; })},
        {"align", text([](UiText&) {}), text([](UiText& t) { t.align = TextAlign::Right; })},
        {"text colour", text([](UiText&) {}), text([](UiText& t) { t.color.r = 0; })},
        {"kind", quad([](UiQuad&) {}), text([](UiText&) {})},
        {"count", Menu(),
         [] {
             UiList ui = Menu();
             ui.AddRect({}, Color(1.0f));
             return ui;
         }()},
    };
    for (const Case& c : cases) {
        // Guards against a comparison that reports a difference for everything, which would
        // satisfy the next check.
        EXPECT_TRUE(SameUi(c.a, c.a)) << c.what;
        EXPECT_FALSE(SameUi(c.a, c.b)) << c.what;
    }
}

// The live scene: a camera and a mesh moved, recoloured or switched off each show up.
TEST(StillFrames, TheLiveSceneCountsItsCamerasAndMeshes) {
    // The time scale decides whether particles count as moving, so the test starts from a reset
    // clock.
    Time::Reset();
    Log::SetEcho(false);
    RenderSettings::SetScreenSize({1280, 720});
    World world;
    GameObject::Create("Cam").AddComponent<Camera>();
    MeshRenderer& rock = GameObject::Create("Rock").AddComponent<MeshRenderer>();
    world.Frame(Time::kFixedDeltaTime);
    const UiList ui = Menu();
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"a camera moved", [] { Camera::allCameras().front()->transform().Translate(glm::vec3(0, 1, 0)); }},
        {"a mesh moved", [&] { rock.transform().Translate(glm::vec3(1, 0, 0)); }},
        {"a mesh recoloured", [&] { rock.color.g = 0.5f; }},
        {"a mesh resized", [&] { rock.size.y = 2.0f; }},
        {"a mesh switched off", [&] { rock.SetEnabled(false); }},
        {"a mesh switched on", [&] { rock.SetEnabled(true); }},
    };
    StillFrames still;
    ASSERT_TRUE(still.ShouldDraw(false, false));
    // Records the first picture as drawn; the cases below are measured against it.
    still.FinishedLive(ui, true);
    ASSERT_FALSE(still.ShouldDraw(false, false));
    // The changes pile up on the same objects and the order matters: "switched on" is a change
    // only because the row before switched the mesh off. Each case reports an undrawn frame,
    // expects a draw, reports that draw, and expects rest.
    for (const Case& c : cases) {
        c.change();
        still.FinishedLive(ui, false);
        EXPECT_TRUE(still.ShouldDraw(false, false)) << c.what;
        still.FinishedLive(ui, true);
        EXPECT_FALSE(still.ShouldDraw(false, false)) << c.what << ": still once drawn";
    }
    // Kept for last, because a running emitter asks for a draw every frame and would hide whether
    // later changes were seen.
    GameObject::Create("Dust").AddComponent<ParticleEmitter>();
    still.FinishedLive(ui, false);
    EXPECT_TRUE(still.ShouldDraw(false, false)) << "particles while the world runs";
}

TEST(StillFrames, AFrameThatDrewNothingWakesWhenTheNextDelayedCallFallsDue) {
    using std::chrono::duration;
    struct Case {
        const char* what;
        bool drew, suspended;
        float scale;
        // Game seconds until the next delayed call; none when no call is waiting.
        std::optional<double> game;
        std::optional<double> wakeSeconds;  // none: keep the beat
    };
    // Any ordered comparison with it is false, so a check for "zero or less" alone would not stop
    // it from becoming a sleep time.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The real wait is the game wait divided by the scale: 0.05 / 0.5 = 0.1 s. At scale 0 that
    // division has no usable result, so the loop keeps its beat.
    const Case cases[] = {
        {"a loading screen at rest", false, false, 1.0f, 0.05, 0.05},
        {"in slow motion the game second lasts longer", false, false, 0.5f, 0.05, 0.1},
        {"due already (made this frame): the beat, never a spin", false, false, 1.0f, 0.0, std::nullopt},
        {"a drawn frame keeps the display's beat", true, false, 1.0f, 0.05, std::nullopt},
        {"behind a full-screen ad", false, true, 1.0f, 0.05, std::nullopt},
        {"time stopped", false, false, 0.0f, 0.05, std::nullopt},
        {"no call waiting", false, false, 1.0f, std::nullopt, std::nullopt},
        {"a wait that is not a number", false, false, 1.0f, nan, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto wake = StillFrameWake(c.drew, c.suspended, c.scale, c.game);
        // Ends the test on a mismatch, so the expected value read below is known to be there.
        ASSERT_EQ(wake.has_value(), c.wakeSeconds.has_value()) << c.what;
        if (wake) {
            EXPECT_NEAR(duration<double>(*wake).count(), *c.wakeSeconds, 1e-9) << c.what;
        }
    }
}

}  // namespace
}  // namespace tb
