#include "UiTestSupport.h"
#include "platform/ui/RectTransform.h"

namespace tb::test {
namespace {

// On a 2400x1080 phone (one pixel per unit) with a notch: corner badges, a strip along the
// bottom, a backdrop, a full-screen panel holding a corner button, a centred card with a
// button tied to its own corner, and a badge tied to the middle of the top edge.
const char* kNotched = R"({"objects": [{"name": "C", "components": [{"type": "Canvas"}], "children": [
    {"name": "BL", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
        "pivot": [0, 0], "anchoredPosition": [20, 30], "sizeDelta": [200, 100]}]},
    {"name": "TR", "components": [{"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1],
        "pivot": [1, 1], "anchoredPosition": [-20, -30], "sizeDelta": [200, 100]}]},
    {"name": "Strip", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0],
        "pivot": [0.5, 0], "sizeDelta": [0, 80]}], "children": [
        {"name": "End", "components": [{"type": "RectTransform", "anchorMin": [1, 0.5], "anchorMax": [1, 0.5],
            "pivot": [1, 0.5], "sizeDelta": [120, 60]}]}]},
    {"name": "Backdrop", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
        "sizeDelta": [0, 0]}]},
    {"name": "Panel", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
        "sizeDelta": [0, 0]}], "children": [
        {"name": "Back", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1],
            "pivot": [0, 1], "anchoredPosition": [10, -10], "sizeDelta": [150, 150]}]}]},
    {"name": "Card", "components": [{"type": "RectTransform", "sizeDelta": [800, 600]}], "children": [
        {"name": "Close", "components": [{"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1],
            "pivot": [1, 1], "sizeDelta": [100, 100]}]}]},
    {"name": "TopMid", "components": [{"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1],
        "pivot": [0.5, 1], "sizeDelta": [300, 60]}]}]}]})";

struct InsetCase {
    const char* path;
    UiRect expected;  // screen pixels, y down, with 88 px left, 40 px right and 24 px top covered
};

TEST_F(UiTest, EdgeAnchorsKeepClearOfTheNotchWhileBackdropsFillTheScreen) {
    ui.SetScreenSize({2400, 1080});
    ui.SetSafeInsets({88, 24, 40, 0});
    Load(kNotched);
    const InsetCase cases[] = {
        {"/C/BL", {88 + 20, 1080 - 30 - 100, 200, 100}},
        {"/C/TR", {2400 - 40 - 20 - 200, 24 + 30, 200, 100}},
        {"/C/Strip", {0, 1000, 2400, 80}},
        {"/C/Strip/End", {2400 - 40 - 120, 1010, 120, 60}},  // the strip spans the screen's width
        {"/C/Backdrop", {0, 0, 2400, 1080}},
        {"/C/Panel", {0, 0, 2400, 1080}},
        {"/C/Panel/Back", {88 + 10, 24 + 10, 150, 150}},  // the panel fills the screen: its corners are the safe ones
        {"/C/Card", {800, 240, 800, 600}},
        {"/C/Card/Close", {1500, 240, 100, 100}},  // tied to the card, which no notch reaches
        {"/C/TopMid", {1050, 24, 300, 60}},
    };
    for (const InsetCase& c : cases) {
        const UiRect r = RectOf(c.path);
        EXPECT_NEAR(r.x, c.expected.x, 0.01) << c.path;
        EXPECT_NEAR(r.y, c.expected.y, 0.01) << c.path;
        EXPECT_NEAR(r.width, c.expected.width, 0.01) << c.path;
        EXPECT_NEAR(r.height, c.expected.height, 0.01) << c.path;
    }
}

TEST_F(UiTest, ChangedInsetsPlaceAgainAndTouchesFollow) {
    ui.SetScreenSize({2400, 1080});
    Load(R"({"objects": [)" + CanvasJson("C", 0, ButtonJson("B", 100, 100, 200, 120)) + "]}");
    const glm::vec2 before = CentreOf("/C/B");
    ui.SetSafeInsets({88, 0, 88, 0});
    const glm::vec2 after = CentreOf("/C/B");
    EXPECT_NEAR(after.x - before.x, 88, 0.01);
    Tap(0, after);
    EXPECT_EQ(Clicks(), std::vector<std::string>{"B"});
    Tap(0, {before.x - 90, before.y});  // where it was: nothing there now
    EXPECT_EQ(Clicks().size(), 1u);
}

}  // namespace
}  // namespace tb::test
