// The checker itself: each kind of fault in a small layout is found and named, and what is
// meant to overlap (a label on its button, a modal's dim, declared pairs) is left alone.
#include <gtest/gtest.h>

#include <string>

#include "LayoutCheck.h"
#include "platform/log/Log.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/World.h"

namespace tb::test {
namespace {

// A 1920x1080 canvas matched on height; `children` are JSON objects.
std::string Scene(const std::string& children) {
    // The canvas is named C, which is why the expected paths start with /C. Several children have
    // to be joined with commas by the caller.
    return R"({"objects": [{"name": "C", "components": [{"type": "Canvas"}], "children": [)" + children + "]}]}";
}

// A button with its label on itself, anchored at `anchor`, centred `pos` from it.
std::string Button(const std::string& name, const std::string& anchor, const std::string& pos, const std::string& size,
                   const std::string& text = "GO") {
    // Best fit lets the label shrink from size 40 down to 20, so a text problem on such a button
    // means that it does not fit even at 20.
    return R"({"name": ")" + name + R"(", "components": [
        {"type": "RectTransform", "anchorMin": )" +
           anchor + R"(, "anchorMax": )" + anchor + R"(, "anchoredPosition": )" + pos + R"(, "sizeDelta": )" + size +
           R"(},
        {"type": "Image"}, {"type": "Button"},
        {"type": "Text", "text": ")" +
           text + R"(", "fontSize": 40, "bestFit": true, "minFontSize": 20}]})";
}

// One layout and what the checker should say about it. The insets go both to the layout and to the
// checker, and the rules are empty unless the case is about them.
struct CheckCase {
    const char* what;
    std::string scene;
    glm::vec2 screen;
    UiInsets insets;
    LayoutRules rules;
    std::string expected;  // a part of the one problem found; empty: none
};

TEST(LayoutCheck, FindsEachFaultAndNamesTheWidgets) {
    Log::SetEcho(false);
    World world;
    const std::string centre = "[0.5, 0.5]";
    // Expected boxes are in screen pixels, scaled by screen height over 1080. At 960x720 the scale
    // is 2/3: the button's centre is 480 + 600 x 2/3 = 880 and its width 200, so it spans 780 to
    // 980 and passes the edge at 960. In the notch case Free is anchored to the centre and starts
    // at 1200 - 1100 - 50 = 50, inside the 88 inset. The declared pair is written B, A against the
    // drawing order, to show that either order counts. The modal's dim has alpha c0, about 0.75,
    // well over the 0.3 that starts a new layer.
    const CheckCase cases[] = {
        {"fits", Scene(Button("A", centre, "[0, 0]", "[300, 120]")), {1280, 720}, {}, {}, ""},
        {"off the right edge at 4:3",
         Scene(Button("A", centre, "[600, 0]", "[300, 120]")),
         {960, 720},
         {},
         {},
         "/C/A [780,320 200x80] leaves the screen"},
        {"under the notch",
         Scene(Button("A", "[0, 0.5]", "[160, 0]", "[300, 120]") + "," +
               R"({"name": "Free", "components": [{"type": "RectTransform", "anchoredPosition": [-1100, 300],
                   "sizeDelta": [100, 100]}, {"type": "Image"}]})"),
         {2400, 1080},
         {88, 0, 88, 0},
         {},
         "/C/Free [50,190 100x100] leaves the safe area"},
        {"text too big for its box",
         Scene(R"({"name": "L", "components": [{"type": "RectTransform", "sizeDelta": [200, 60]},
             {"type": "Text", "text": "A LONG LABEL", "fontSize": 50}]})"),
         {1920, 1080},
         {},
         {},
         "/C/L text \"A LONG LABEL\" needs"},
        {"text too big even at its smallest",
         Scene(Button("A", centre, "[0, 0]", "[60, 40]", "SETTINGS")),
         {1920, 1080},
         {},
         {},
         "/C/A text \"SETTINGS\""},
        {"two buttons on each other",
         Scene(Button("A", centre, "[0, 0]", "[300, 120]") + "," + Button("B", centre, "[200, 0]", "[300, 120]")),
         {1920, 1080},
         {},
         {},
         "/C/A [810,480 300x120] overlaps /C/B [1010,480 300x120]"},
        {"declared to overlap",
         Scene(Button("A", centre, "[0, 0]", "[300, 120]") + "," + Button("B", centre, "[200, 0]", "[300, 120]")),
         {1920, 1080},
         {},
         {{{"B", "A"}}, {}},
         ""},
        {"a modal's dim between them",
         Scene(Button("A", centre, "[0, 0]", "[300, 120]") + "," +
               R"({"name": "Modal", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                   "sizeDelta": [0, 0]}], "children": [
                 {"name": "Dim", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                   "sizeDelta": [0, 0]}, {"type": "Image", "color": "#000000c0"}]},)" +
               Button("B", centre, "[0, 0]", "[300, 120]") + "]}"),
         {1920, 1080},
         {},
         {},
         ""},
        {"a badge drawn on its button",
         Scene(R"({"name": "A", "components": [{"type": "RectTransform", "sizeDelta": [300, 120]},
             {"type": "Image"}, {"type": "Button"}], "children": [
               {"name": "Badge", "components": [{"type": "RectTransform", "sizeDelta": [100, 50]}, {"type": "Image"}]},
               {"name": "Label", "components": [{"type": "RectTransform", "sizeDelta": [200, 60]},
                 {"type": "Text", "text": "GO", "fontSize": 40}]}]})"),
         {1920, 1080},
         {},
         {},
         ""},
        {"covering the truck",
         Scene(Button("A", centre, "[0, 0]", "[300, 120]")),
         {1920, 1080},
         {},
         {{}, {{"the hero truck", 0.45f, 0.45f, 0.55f, 0.55f}}},
         "/C/A [810,480 300x120] covers the hero truck"},
    };
    // Every case gets its own scene and layout, so nothing is left over from the one before. A
    // scene that fails to build ends the whole test, since its layout could not be judged.
    for (const CheckCase& c : cases) {
        BuiltScene built = BuildSceneFromText(c.scene, "check.json", "Check", {});
        ASSERT_TRUE(built.ok()) << c.what << ": " << built.error;
        UiLayout layout;
        // The insets have to be set before the layout is built, because they move what is anchored
        // to a screen edge. Button A of the notch case would start at 160 - 150 = 10 without them,
        // and the case expects no complaint about it.
        layout.SetSafeInsets(c.insets);
        layout.BuildAhead(*built.scene, c.screen);
        const std::vector<LayoutProblem> found = CheckLayout(layout, c.screen, c.insets, c.rules);
        // An empty expectation has to be handled apart: searching a message for an empty string
        // always succeeds, so the check further down could not tell a clean layout from a faulty
        // one.
        if (c.expected.empty()) {
            EXPECT_TRUE(found.empty()) << c.what << ": " << (found.empty() ? "" : found[0].message);
            continue;
        }
        // Exactly one problem is allowed, so a fault reported twice or a false alarm beside the
        // right one fails too. It has to be an ASSERT, as the next check reads the first element.
        ASSERT_EQ(found.size(), 1u) << c.what << (found.empty() ? "" : ": first " + found[0].message);
        // Only a part of the message is compared, which lets the text cases leave out the measured
        // size.
        EXPECT_NE(found[0].message.find(c.expected), std::string::npos) << c.what << ": " << found[0].message;
    }
}

}  // namespace
}  // namespace tb::test
