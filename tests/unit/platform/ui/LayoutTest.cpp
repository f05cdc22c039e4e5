/*
 * Checks where UI rectangles land on screen and how faulty UI data is reported. Most layout tests
 * load a small scene from JSON through the UiTest fixture, let the layout place it, and read
 * rectangles back in screen pixels. Scene data counts y upwards from the bottom while the screen
 * counts it downwards, so expected values are flipped against the screen height. Canvas scale and
 * offset arithmetic are tested on bare components, without a scene.
 */
#include "UiTestSupport.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace tb::test {
namespace {

// A 1920x1080 reference layout: a corner badge in each corner, a centred panel with a child
// tied to its top-right corner, and a strip stretched along the bottom.
const char* kLayout = R"({"objects": [{"name": "C", "components": [{"type": "Canvas"}], "children": [
    {"name": "BL", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
        "pivot": [0, 0], "anchoredPosition": [20, 30], "sizeDelta": [200, 100]}]},
    {"name": "TR", "components": [{"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1],
        "pivot": [1, 1], "anchoredPosition": [-20, -30], "sizeDelta": [200, 100]}]},
    {"name": "Panel", "components": [{"type": "RectTransform", "sizeDelta": [800, 600]}], "children": [
        {"name": "Close", "components": [{"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1],
            "pivot": [1, 1], "sizeDelta": [100, 100]}]}]},
    {"name": "Strip", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0],
        "pivot": [0.5, 0], "offsetMin": [10, 0], "offsetMax": [-10, 80]}]}]}]})";

struct ScreenCase {
    int w, h;
    float scale;  // the canvas's pixels per unit when it matches the height
};

// Joins the UI fixture to a parameter, so each screen gets its own world and its own run of the
// test.
class LayoutAcrossScreens : public UiTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(LayoutAcrossScreens, CornersStayInCornersAndCentredPanelsStayCentred) {
    const ScreenCase sc = GetParam();
    ui.SetScreenSize({sc.w, sc.h});
    Load(kLayout);
    // Expected positions are units times s, measured from the screen edge the element is anchored
    // to.
    const float s = sc.scale, W = static_cast<float>(sc.w), H = static_cast<float>(sc.h);
    UiRect bl = RectOf("/C/BL");
    EXPECT_NEAR(bl.x, 20 * s, 0.01);
    // The badge sits 30 units above the bottom: at 1280x720 that is 20 pixels, so its lower edge
    // is at 700.
    EXPECT_NEAR(bl.y + bl.height, H - 30 * s, 0.01);  // y down on screen
    EXPECT_NEAR(bl.width, 200 * s, 0.01);
    UiRect tr = RectOf("/C/TR");
    EXPECT_NEAR(tr.x + tr.width, W - 20 * s, 0.01);
    EXPECT_NEAR(tr.y, 30 * s, 0.01);
    UiRect panel = RectOf("/C/Panel");
    EXPECT_NEAR(Center(panel).x, W / 2, 0.01);
    EXPECT_NEAR(Center(panel).y, H / 2, 0.01);
    EXPECT_NEAR(panel.width, 800 * s, 0.01);
    EXPECT_NEAR(panel.height, 600 * s, 0.01);
    UiRect close = RectOf("/C/Panel/Close");
    // The child's top-right corner must meet the panel's, whatever size the panel has on this
    // screen.
    EXPECT_NEAR(close.x + close.width, panel.x + panel.width, 0.01);
    EXPECT_NEAR(close.y, panel.y, 0.01);
    UiRect strip = RectOf("/C/Strip");
    EXPECT_NEAR(strip.x, 10 * s, 0.01);
    // Anchored to both sides with 10 units left free at each, so the width follows the screen and
    // not the scale alone.
    EXPECT_NEAR(strip.width, W - 20 * s, 0.01);
    EXPECT_NEAR(strip.y + strip.height, H, 0.01);
    EXPECT_NEAR(strip.height, 80 * s, 0.01);
}

// Two of the screens share the scale 1.0 but differ in width, which tells anchoring apart from
// scaling. The names are built as 1280x720 because a test name may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Screens, LayoutAcrossScreens,
                         ::testing::Values(ScreenCase{1280, 720, 720.0f / 1080}, ScreenCase{2400, 1080, 1.0f},
                                           ScreenCase{1920, 1080, 1.0f}),
                         [](const auto& p) { return std::to_string(p.param.w) + "x" + std::to_string(p.param.h); });

// At 2400x1080 the width ratio is 2400 / 1920 = 1.25 and the height ratio 1. Match 0 takes the
// width, 1 the height, and 0.5 their geometric mean, about 1.118. Expand takes the smaller ratio
// and Shrink the larger: at 1280x800 they are 0.667 and 0.741. An empty screen gives 1, not 0.
TEST(CanvasScale, ModesBetweenWidthAndHeight) {
    struct Case {
        ScaleMode mode;
        float match;
        glm::vec2 screen;
        float expected;
    };
    const Case cases[] = {
        {ScaleMode::MatchWidthOrHeight, 1.0f, {2400, 1080}, 1.0f},
        {ScaleMode::MatchWidthOrHeight, 0.0f, {2400, 1080}, 1.25f},
        {ScaleMode::MatchWidthOrHeight, 0.5f, {2400, 1080}, std::sqrt(1.25f)},
        {ScaleMode::Expand, 0.0f, {2400, 1080}, 1.0f},
        {ScaleMode::Expand, 0.0f, {1280, 800}, 1280.0f / 1920},  // 16:10 keeps the whole width
        {ScaleMode::Shrink, 0.0f, {1280, 800}, 800.0f / 1080},
        {ScaleMode::MatchWidthOrHeight, 1.0f, {0, 0}, 1.0f},  // a minimised window
    };
    for (const Case& c : cases) {
        Canvas canvas;
        canvas.scaleMode = c.mode;
        canvas.matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas.ScaleFor(c.screen), c.expected, 1e-4) << c.screen.x << "x" << c.screen.y;
    }
}

TEST(RectTransformOffsets, OffsetsAndSizeDescribeTheSameRectangle) {
    RectTransform r;
    r.SetAnchors({0, 0}, {1, 1});
    // Off centre on purpose: the pivot must not affect a rectangle described by its offsets.
    r.SetPivot({0.25f, 0.75f});
    r.SetOffsetMin({10, 20});
    r.SetOffsetMax({-30, -40});
    // The left edge is at 10 and the right at 1000 - 30 = 970, so 960 wide; from 20 up to 460
    // makes it 440 high.
    const UiRect local = r.LocalRect({0, 0, 1000, 500});
    EXPECT_FLOAT_EQ(local.x, 10);
    EXPECT_FLOAT_EQ(local.y, 20);
    EXPECT_FLOAT_EQ(local.width, 1000 - 40);
    EXPECT_FLOAT_EQ(local.height, 500 - 60);
    // Setting the maximum must leave the minimum as it was, so both are read back at the end.
    EXPECT_EQ(r.offsetMin(), glm::vec2(10, 20));
    EXPECT_EQ(r.offsetMax(), glm::vec2(-30, -40));
}

TEST_F(UiTest, ScaleOnTheTransformScalesTheSubtreeAroundThePivot) {
    Load(R"({"objects": [{"name": "C", "components": [{"type": "Canvas"}], "children": [
        {"name": "P", "scale": [2, 2, 1], "components": [{"type": "RectTransform", "sizeDelta": [300, 150]}],
         "children": [{"name": "Kid", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
            "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [30, 15]}]}]}]}]})");
    const float s = 720.0f / 1080;
    UiRect p = RectOf("/C/P");
    // 300 units doubled are 600, which is 400 pixels, and the centre stays put because the panel
    // grows around its pivot.
    EXPECT_NEAR(p.width, 600 * s, 0.01);
    EXPECT_NEAR(Center(p).x, 640, 0.01);
    UiRect kid = RectOf("/C/P/Kid");
    EXPECT_NEAR(kid.width, 60 * s, 0.01);
    // The child is tied to the bottom-left corner of the parent as scaled, not to where that
    // corner was before.
    EXPECT_NEAR(kid.x, p.x, 0.01);
    EXPECT_NEAR(kid.y + kid.height, p.y + p.height, 0.01);
}

TEST_F(UiTest, InactiveObjectsAreNotLaidOutDrawnOrHit) {
    Load(R"({"objects": [{"name": "C", "components": [{"type": "Canvas"}], "children": [
        {"name": "Off", "active": false, "components": [{"type": "Image"}],
         "children": [{"name": "Kid", "components": [{"type": "Image"}]}]},
        {"name": "On", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}]})");
    world.Frame(1.0 / 60);
    UiRect r;
    EXPECT_FALSE(ui.ScreenRect(Obj("/C/Off"), r));
    // Kid is active itself; it is left out because its parent is inactive.
    EXPECT_FALSE(ui.ScreenRect(Obj("/C/Off/Kid"), r));
    ASSERT_EQ(ui.LastFrame().Size(), 1u);             // only /C/On's quad
    EXPECT_EQ(ui.Layout().HitTest({5, 5}), nullptr);  // the off panel would fill the screen
}

// Each case holds one bad value, and the message must name both the fault and the file it came
// from.
TEST(UiSceneData, BadValuesAreReportedWithTheirField) {
    const struct {
        const char* component;
        const char* needle;
    } cases[] = {
        {R"({"type": "Text", "alignment": "Middle"})", "alignment"},
        {R"({"type": "Text", "verticalAlignment": "Centre"})", "verticalAlignment"},
        {R"({"type": "RectTransform", "anchorMin": [1]})", "two numbers"},
        {R"({"type": "Canvas", "scaleMode": "Stretch"})", "scaleMode"},
        {R"({"type": "TouchButton", "output": ""})", "output"},
        {R"({"type": "Image", "texture": -3})", "texture"},
    };
    World world;
    for (const auto& c : cases) {
        const std::string json = std::string(R"({"objects": [{"name": "X", "components": [)") + c.component + "]}]}";
        BuiltScene built = BuildSceneFromText(json, "bad.json", "Bad", {});
        std::string error = built.error;
        // Some faults may surface only on linking, which is tried only when the build went
        // through; the message is taken from whichever step failed.
        if (built.ok() && !built.Link(world)) error = built.error;
        EXPECT_NE(error.find(c.needle), std::string::npos) << c.component << " gave: " << error;
        EXPECT_NE(error.find("bad.json"), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace tb::test
