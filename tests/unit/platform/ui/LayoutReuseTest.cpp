// The layout keeps its walk of the tree between frames: an unchanged frame walks nothing, and
// whatever changed (a field, the screen, the hierarchy, a component) shows in the very Build
// after the change, with no frame in between.
#include <array>
#include <bit>
#include <cstdint>
#include <functional>

#include "UiTestSupport.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace tb::test {
namespace {

// Two canvases: C holds a panel with a child, an inactive panel at the top left, an empty one
// at the right and a bare object at the top right; Top, drawn over C, holds a strip along the
// bottom of the screen.
const char* kScene = R"({"objects": [
    {"name": "C", "components": [{"type": "Canvas"}], "children": [
        {"name": "Panel", "components": [{"type": "RectTransform", "sizeDelta": [400, 300]}, {"type": "Image"}],
         "children": [{"name": "Kid", "components": [{"type": "RectTransform", "sizeDelta": [100, 100]},
             {"type": "Image"}]}]},
        {"name": "Off", "active": false, "components": [{"type": "RectTransform", "anchorMin": [0, 1],
             "anchorMax": [0, 1], "pivot": [0, 1], "sizeDelta": [200, 200]}, {"type": "Image"}]},
        {"name": "Side", "components": [{"type": "RectTransform", "anchorMin": [1, 0.5], "anchorMax": [1, 0.5],
             "pivot": [1, 0.5], "sizeDelta": [200, 200]}]},
        {"name": "Bare", "components": [{"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1],
             "pivot": [1, 1], "sizeDelta": [100, 100]}]}]},
    {"name": "Top", "components": [{"type": "Canvas", "sortingOrder": 5}], "children": [
        {"name": "Strip", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0],
             "pivot": [0.5, 0], "sizeDelta": [0, 200]}, {"type": "Image"}]}]}]})";

// Two thirds of a pixel to the unit: the 400 by 300 panel covers about 266.7 by 200 pixels.
constexpr float kScale = 720.0f / 1080;  // the canvases match the height of 1280x720

// The helpers ask ui.Layout() afresh on each call, so they answer for the tree as it stands at
// that moment, even when no frame has run since the last change.
class LayoutReuse : public UiTest {
protected:
    // Null when the object has no place in the layout, as when it or a parent is inactive.
    const UiNode* Node(const std::string& path) { return ui.Layout().Find(Obj(path)); }
    // Takes a point in screen pixels, y down, and gives the topmost object hit there, or null when
    // the point falls through everything.
    GameObject* HitAt(glm::vec2 p) {
        const UiNode* n = ui.Layout().HitTest(p);
        return n ? n->object : nullptr;
    }
};

// The walk count is read after the scene is loaded and laid out, so the three frames must add
// nothing to it. The rectangles are compared exactly, with no tolerance, since nothing has changed
// that could move them.
TEST_F(LayoutReuse, AnUnchangedFrameWalksNothingAndPlacesTheSame) {
    Load(kScene);
    const std::uint64_t walks = ui.Layout().walks();
    const UiRect kid = RectOf("/C/Panel/Kid");
    for (int i = 0; i < 3; ++i) world.Frame(1.0 / 60);
    EXPECT_EQ(ui.Layout().walks(), walks);
    const UiRect again = RectOf("/C/Panel/Kid");
    EXPECT_EQ(again.x, kid.x);
    EXPECT_EQ(again.y, kid.y);
    EXPECT_EQ(again.width, kid.width);
    EXPECT_EQ(again.height, kid.height);
}

// Each case loads the scene anew, makes one change and checks two things without running a frame:
// whether the tree was walked again, and whether the result already shows.
TEST_F(LayoutReuse, EachChangeShowsInTheNextBuild) {
    // Screen pixels at 1280x720. In the scene as loaded, bottomLeft lies on Strip, which covers
    // the lowest 133 pixels, and centre on Kid in front of Panel; topLeft falls where Off would be
    // and topRight on Bare, which has no image yet.
    const glm::vec2 bottomLeft{10, 710}, centre{640, 360}, topLeft{10, 10}, topRight{1270, 10};
    const struct {
        const char* what;
        bool walksAgain;  // a change of structure walks the tree again; a field does not
        std::function<void()> change;
        std::function<void()> check;
    } cases[] = {
        {"an anchored position", false,
         [&] {
             // 300 units are 200 pixels, so the panel's centre goes from 640 to 840 and the child,
             // placed relative to it, goes along.
             Obj("/C/Panel").GetComponent<RectTransform>()->SetAnchoredPosition({300, 0});
         },
         [&] {
             EXPECT_NEAR(Center(RectOf("/C/Panel")).x, 640 + 300 * kScale, 0.01);
             EXPECT_NEAR(Center(RectOf("/C/Panel/Kid")).x, 640 + 300 * kScale, 0.01);
         }},
        {"a transform scale", false,
         [&] {
             // The panel's scale reaches its child: Kid's 100 units count as 200, about 133.3
             // pixels.
             Obj("/C/Panel").transform().SetLocalScale({2, 2, 1});
         },
         [&] { EXPECT_NEAR(RectOf("/C/Panel/Kid").width, 200 * kScale, 0.01); }},
        {"the screen size", false,
         [&] {
             // At a height of 1080 a unit is one pixel, so the panel measures its plain 400.
             ui.SetScreenSize({1920, 1080});
         },
         [&] { EXPECT_NEAR(RectOf("/C/Panel").width, 400, 0.01); }},
        {"a raycast target switched off", false,
         [&] { Obj("/Top/Strip").GetComponent<UiImage>()->raycastTarget = false; },
         [&] { EXPECT_EQ(HitAt(bottomLeft), nullptr); }},
        {"a canvas's sorting order", true, [&] { Obj("/Top").GetComponent<Canvas>()->sortingOrder = -1; },
         [&] {
             // Canvases and nodes are listed from the back to the front, so with order -1 Top
             // comes first in both lists.
             EXPECT_EQ(ui.Layout().canvases().front(), Obj("/Top").GetComponent<Canvas>());
             EXPECT_EQ(ui.Layout().nodes().front().object, &Obj("/Top"));
         }},
        {"an object activated", true, [&] { Obj("/C/Off").SetActive(true); },
         [&] { EXPECT_EQ(HitAt(topLeft), &Obj("/C/Off")); }},
        {"an object deactivated", true, [&] { Obj("/C/Panel").SetActive(false); },
         [&] {
             // Deactivating the panel takes its child out as well, and with both gone nothing else
             // covers the centre.
             EXPECT_EQ(Node("/C/Panel"), nullptr);
             EXPECT_EQ(Node("/C/Panel/Kid"), nullptr);
             EXPECT_EQ(HitAt(centre), nullptr);
         }},
        {"an image disabled", true, [&] { Obj("/C/Panel/Kid").GetComponent<UiImage>()->SetEnabled(false); },
         [&] {
             // Disabling the image doesn't remove the object's node: it keeps its rectangle but
             // has no image, and the hit passes through to the panel behind.
             EXPECT_EQ(Node("/C/Panel/Kid")->image, nullptr);
             EXPECT_EQ(HitAt(centre), &Obj("/C/Panel"));
         }},
        {"an image added", true, [&] { Obj("/C/Bare").AddComponent<UiImage>(); },
         [&] { EXPECT_EQ(HitAt(topRight), &Obj("/C/Bare")); }},
        {"an image destroyed", true, [&] { GameObject::Destroy(*Obj("/C/Panel/Kid").GetComponent<UiImage>()); },
         [&] { EXPECT_EQ(HitAt(centre), &Obj("/C/Panel")); }},
        {"an object moved to another parent", true, [&] { Obj("/C/Panel/Kid").SetParent(&Obj("/C/Side"), false); },
         [&] {
             // A failed ASSERT leaves only this lambda, which is enough to keep the next line from
             // asking for the rectangle of a node that isn't there.
             ASSERT_NE(Node("/C/Side/Kid"), nullptr);
             EXPECT_NEAR(Center(RectOf("/C/Side/Kid")).x, Center(RectOf("/C/Side")).x, 0.01);
         }},
        {"an object created", true, [&] { GameObject::Create("New", &Obj("/C/Side")).AddComponent<RectTransform>(); },
         [&] { EXPECT_NE(Node("/C/Side/New"), nullptr); }},
        {"a canvas disabled", true, [&] { Obj("/Top").GetComponent<Canvas>()->SetEnabled(false); },
         [&] {
             // The nodes below a disabled canvas go with it, and only C is left in the list.
             EXPECT_EQ(Node("/Top/Strip"), nullptr);
             EXPECT_EQ(ui.Layout().canvases().size(), 1u);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set for each case, because the screen size case leaves 1920x1080 behind and the expected
        // pixels are worked out for 1280x720.
        ui.SetScreenSize({1280, 720});
        Load(kScene);
        // Asking for the layout here also builds it for the fresh scene, so the walk that loading
        // needs isn't counted against the change.
        const std::uint64_t walks = ui.Layout().walks();
        c.change();
        // Builds once right after the change, before anything is compared; no frame runs between
        // the change and the checks.
        ui.Layout();
        EXPECT_EQ(ui.Layout().walks() > walks, c.walksAgain);
        c.check();
    }
}

// A HUD: a timer label, a panel, an inactive panel at the top left, a slider whose fill follows
// its value, and a button at the bottom left.
const char* kHud = R"({"objects": [
    {"name": "C", "components": [{"type": "Canvas"}], "children": [
        {"name": "Timer", "components": [{"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1],
             "pivot": [0.5, 1], "sizeDelta": [300, 80]}, {"type": "Text", "text": "00:00"}]},
        {"name": "Panel", "components": [{"type": "RectTransform", "sizeDelta": [400, 300]}, {"type": "Image"}]},
        {"name": "Off", "active": false, "components": [{"type": "RectTransform", "anchorMin": [0, 1],
             "anchorMax": [0, 1], "pivot": [0, 1], "sizeDelta": [200, 200]}, {"type": "Image"}]},
        {"name": "Volume", "components": [{"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0],
             "pivot": [0.5, 0], "sizeDelta": [1000, 60]}, {"type": "Slider", "fill": "./Fill", "value": 0.5}],
         "children": [{"name": "Fill", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
             "anchorMax": [0.5, 1], "pivot": [0, 0.5], "sizeDelta": [0, 0]}, {"type": "Image"}]}]},
        {"name": "Go", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
             "pivot": [0, 0], "sizeDelta": [200, 200]}, {"type": "Image"}, {"type": "Button"}]}]}]})";

// Gives the texts in the order they are painted; the kind is tested first, so the text of other
// items is never read.
std::vector<std::string> PaintedTexts(const UiList& list) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < list.Size(); ++i)
        if (list[i].kind == UiItem::Kind::Text) out.push_back(list[i].text.text);
    return out;
}

// The timer's text changes every frame and its rectangle does not: nothing is placed again,
// and each frame still paints its own text.
TEST_F(LayoutReuse, FramesWhoseRectanglesStayPlaceNothingAndStillPaintNewText) {
    // One frame runs before the count is taken, so that what the first frame has to place is not
    // blamed on the later ones.
    Load(kHud);
    world.Frame(1.0 / 60);
    const std::uint64_t placings = ui.Layout().placings();
    const UiRect timer = RectOf("/C/Timer");
    for (int i = 1; i <= 3; ++i) {
        const std::string shown = "00:0" + std::to_string(i);
        // The field is written directly, with no setter to announce it, so the painter has to read
        // it again each frame. The HUD holds a single Text, so the list must be exactly this one
        // string: an old text or a second copy would fail.
        Obj("/C/Timer").GetComponent<Text>()->text = shown;
        world.Frame(1.0 / 60);
        EXPECT_EQ(PaintedTexts(ui.LastFrame()), std::vector<std::string>{shown});
    }
    // Rewriting a rectangle with what it holds is no change either.
    auto& rect = *Obj("/C/Panel").GetComponent<RectTransform>();
    // Goes through the setter, which must not count as a change when the value is the same.
    rect.SetSizeDelta(rect.sizeDelta());
    world.Frame(1.0 / 60);
    EXPECT_EQ(ui.Layout().placings(), placings);
    EXPECT_EQ(RectOf("/C/Timer").y, timer.y);
}

// A rectangle changed alone places again only itself and what lies below it: every node then
// stands exactly where a placing of the whole tree puts it.
TEST_F(LayoutReuse, ARectangleChangedAlonePlacesAsTheWholeTreeWould) {
    Load(kScene);
    world.Frame(1.0 / 60);
    const std::uint64_t placings = ui.Layout().placings();
    // Two rectangles under different canvases change before the same frame, yet the count goes up
    // by one: it counts passes of placing, not the rectangles placed. The fractions give the
    // arithmetic something to round, so a different order of operations could show in the bits.
    Obj("/C/Panel").GetComponent<RectTransform>()->SetAnchoredPosition({120.5f, -33.25f});
    Obj("/Top/Strip").GetComponent<RectTransform>()->SetSizeDelta({-20.0f, 150.0f});
    world.Frame(1.0 / 60);
    EXPECT_EQ(ui.Layout().placings(), placings + 1);
    // A copy, because the layout's own list is placed again below and a reference would end up
    // being compared with itself.
    const std::vector<UiNode> changed = ui.Layout().nodes();
    // The whole tree placed again, for a screen of another size and then back.
    ui.SetScreenSize({1920, 1080});
    // A frame has to run at the other size; going there and back before a single frame could look
    // like no change at all.
    world.Frame(1.0 / 60);
    ui.SetScreenSize({1280, 720});
    world.Frame(1.0 / 60);
    const std::vector<UiNode>& whole = ui.Layout().nodes();
    // Stops here when the counts differ, since the loop indexes both lists by the length of one.
    ASSERT_EQ(changed.size(), whole.size());
    // Compares the bit patterns of the floats, which is stricter than ==: 0 and -0 are equal as
    // numbers but differ here.
    auto bits = [](const UiRect& r) {
        return std::array<std::uint32_t, 4>{std::bit_cast<std::uint32_t>(r.x), std::bit_cast<std::uint32_t>(r.y),
                                            std::bit_cast<std::uint32_t>(r.width),
                                            std::bit_cast<std::uint32_t>(r.height)};
    };
    for (std::size_t i = 0; i < whole.size(); ++i) {
        SCOPED_TRACE(whole[i].object->Path());
        EXPECT_EQ(changed[i].object, whole[i].object);
        EXPECT_EQ(bits(changed[i].rect), bits(whole[i].rect));
        EXPECT_EQ(bits(changed[i].hitRect), bits(whole[i].hitRect));
        EXPECT_EQ(changed[i].pixelsPerUnit, whole[i].pixelsPerUnit);
    }
}

// A change counts whichever way it arrives: through a setter, through reflection, by a field
// written directly, or from a slider or button that alters a rectangle itself.
TEST_F(LayoutReuse, EachChangeOfWhatItReadsPlacesAgain) {
    const glm::vec2 topLeft{10, 10};
    // Writes a field through the type's reflected fields instead of the setters. In the offset
    // case the centred panel reaches from -200 to 200 units, so an offsetMax of 300 moves only its
    // right edge and makes it 500 wide.
    auto set = [&](const char* path, const char* field, glm::vec2 v) {
        Component* rect = Obj(path).GetComponent<RectTransform>();
        TypeOf<RectTransform>().FindField(field)->set(rect, Value::Array({Value(v.x), Value(v.y)}));
    };
    const struct {
        const char* what;
        std::function<void()> change;
        std::function<void()> check;
    } cases[] = {
        {"a size, through its setter",
         [&] {
             // 600 units at two thirds of a pixel make 400 pixels.
             Obj("/C/Panel").GetComponent<RectTransform>()->SetSizeDelta({600, 300});
         },
         [&] { EXPECT_NEAR(RectOf("/C/Panel").width, 600 * kScale, 0.01); }},
        {"an anchor, through reflection as a scene or a script writes it",
         [&] {
             set("/C/Panel", "anchorMin", {1, 1});
             set("/C/Panel", "anchorMax", {1, 1});
         },
         [&] { EXPECT_NEAR(Center(RectOf("/C/Panel")).x, 1280, 0.01); }},
        {"an offset, through reflection",
         [&] {
             set("/C/Panel", "offsetMax", {300, 150});
         },
         [&] { EXPECT_NEAR(RectOf("/C/Panel").width, 500 * kScale, 0.01); }},
        {"an object activated", [&] { Obj("/C/Off").SetActive(true); },
         [&] { EXPECT_EQ(ui.Layout().HitTest(topLeft)->object, &Obj("/C/Off")); }},
        {"a local scale",
         [&] {
             // Half of 400 units leaves 200, about 133.3 pixels.
             Obj("/C/Panel").transform().SetLocalScale({0.5f, 0.5f, 1});
         },
         [&] { EXPECT_NEAR(RectOf("/C/Panel").width, 200 * kScale, 0.01); }},
        {"a slider's value written directly", [&] { Obj("/C/Volume").GetComponent<Slider>()->value = 1.0f; },
         [&] { EXPECT_NEAR(RectOf("/C/Volume/Fill").width, RectOf("/C/Volume").width, 0.01); }},
        {"a button held down", [&] { ui.Touch(0, TouchPhase::Down, 50, 670); },
         [&] { EXPECT_NEAR(RectOf("/C/Go").width, 200 * kScale * 0.95f, 0.01); }},
        {"a canvas's reference resolution",
         [&] {
             // With the reference equal to the screen a unit is one pixel, so the panel grows from
             // about 266.7 to 400 pixels without being touched itself.
             Obj("/C").GetComponent<Canvas>()->referenceResolution = {1280, 720};
         },
         [&] { EXPECT_NEAR(RectOf("/C/Panel").width, 400, 0.01); }},
        {"the screen size",
         [&] {
             ui.SetScreenSize({1920, 1080});
         },
         [&] { EXPECT_NEAR(RectOf("/C/Panel").width, 400, 0.01); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui.SetScreenSize({1280, 720});
        Load(kHud);
        // Lets the new scene settle before the count is read, so that loading it doesn't pass for
        // the change under test.
        world.Frame(1.0 / 60);
        const std::uint64_t placings = ui.Layout().placings();
        c.change();
        // A whole frame, not just a layout, so that the slider and the button get to turn their
        // state into a rectangle.
        world.Frame(1.0 / 60);
        // Asks only for more placings, not for an exact number, as the cases touch different
        // amounts of the tree.
        EXPECT_GT(ui.Layout().placings(), placings);
        c.check();
        // The button case leaves its finger down; without the cancel it would still be held when
        // the next case loads its scene.
        if (ui.fingersDown() > 0) ui.Touch(0, TouchPhase::Cancel, 0, 0);
    }
}

TEST_F(LayoutReuse, WithNoPaintWantedTheLayoutStillTakesFingers) {
    Load(R"({"objects": [)" + CanvasJson("C", 0, ButtonJson("B", 200, 200)) + "]}");
    // Something has been painted by now, so the empty list further down is the work of the
    // callback and not of an empty scene.
    ASSERT_GT(ui.LastFrame().Size(), 0u);
    bool wanted = false;
    // The flag is captured by reference, so changing it later changes the answer without setting
    // the callback again.
    ui.SetPaintWanted([&] { return wanted; });
    world.Frame(1.0 / 60);
    EXPECT_EQ(ui.LastFrame().Size(), 0u);
    // The paint list is empty at this point, so the tap can find the button only through the
    // layout.
    Tap(0, CentreOf("/C/B"));
    EXPECT_EQ(Clicks(), std::vector<std::string>{"B"});
    // Wanted again (a screenshot waits): that same frame is painted.
    wanted = true;
    world.Frame(1.0 / 60);
    EXPECT_GT(ui.LastFrame().Size(), 0u);
}

}  // namespace
}  // namespace tb::test
