// The layout keeps its walk of the tree between frames: an unchanged frame walks nothing, and
// whatever changed (a field, the screen, the hierarchy, a component) shows in the very Build
// after the change, with no frame in between.
#include <functional>

#include "UiTestSupport.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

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

constexpr float kScale = 720.0f / 1080;  // the canvases match the height of 1280x720

class LayoutReuse : public UiTest {
protected:
    const UiNode* Node(const std::string& path) { return ui.Layout().Find(Obj(path)); }
    GameObject* HitAt(glm::vec2 p) {
        const UiNode* n = ui.Layout().HitTest(p);
        return n ? n->object : nullptr;
    }
};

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

TEST_F(LayoutReuse, EachChangeShowsInTheNextBuild) {
    const glm::vec2 bottomLeft{10, 710}, centre{640, 360}, topLeft{10, 10}, topRight{1270, 10};
    const struct {
        const char* what;
        bool walksAgain;  // a change of structure walks the tree again; a field does not
        std::function<void()> change;
        std::function<void()> check;
    } cases[] = {
        {"an anchored position", false,
         [&] { Obj("/C/Panel").GetComponent<RectTransform>()->anchoredPosition.x = 300; },
         [&] {
             EXPECT_NEAR(Center(RectOf("/C/Panel")).x, 640 + 300 * kScale, 0.01);
             EXPECT_NEAR(Center(RectOf("/C/Panel/Kid")).x, 640 + 300 * kScale, 0.01);
         }},
        {"a transform scale", false,
         [&] {
             Obj("/C/Panel").transform().SetLocalScale({2, 2, 1});
         },
         [&] { EXPECT_NEAR(RectOf("/C/Panel/Kid").width, 200 * kScale, 0.01); }},
        {"the screen size", false,
         [&] {
             ui.SetScreenSize({1920, 1080});
         },
         [&] { EXPECT_NEAR(RectOf("/C/Panel").width, 400, 0.01); }},
        {"a raycast target switched off", false,
         [&] { Obj("/Top/Strip").GetComponent<UiImage>()->raycastTarget = false; },
         [&] { EXPECT_EQ(HitAt(bottomLeft), nullptr); }},
        {"a canvas's sorting order", true, [&] { Obj("/Top").GetComponent<Canvas>()->sortingOrder = -1; },
         [&] {
             EXPECT_EQ(ui.Layout().canvases().front(), Obj("/Top").GetComponent<Canvas>());
             EXPECT_EQ(ui.Layout().nodes().front().object, &Obj("/Top"));
         }},
        {"an object activated", true, [&] { Obj("/C/Off").SetActive(true); },
         [&] { EXPECT_EQ(HitAt(topLeft), &Obj("/C/Off")); }},
        {"an object deactivated", true, [&] { Obj("/C/Panel").SetActive(false); },
         [&] {
             EXPECT_EQ(Node("/C/Panel"), nullptr);
             EXPECT_EQ(Node("/C/Panel/Kid"), nullptr);
             EXPECT_EQ(HitAt(centre), nullptr);
         }},
        {"an image disabled", true, [&] { Obj("/C/Panel/Kid").GetComponent<UiImage>()->SetEnabled(false); },
         [&] {
             EXPECT_EQ(Node("/C/Panel/Kid")->image, nullptr);
             EXPECT_EQ(HitAt(centre), &Obj("/C/Panel"));
         }},
        {"an image added", true, [&] { Obj("/C/Bare").AddComponent<UiImage>(); },
         [&] { EXPECT_EQ(HitAt(topRight), &Obj("/C/Bare")); }},
        {"an image destroyed", true, [&] { GameObject::Destroy(*Obj("/C/Panel/Kid").GetComponent<UiImage>()); },
         [&] { EXPECT_EQ(HitAt(centre), &Obj("/C/Panel")); }},
        {"an object moved to another parent", true, [&] { Obj("/C/Panel/Kid").SetParent(&Obj("/C/Side"), false); },
         [&] {
             ASSERT_NE(Node("/C/Side/Kid"), nullptr);
             EXPECT_NEAR(Center(RectOf("/C/Side/Kid")).x, Center(RectOf("/C/Side")).x, 0.01);
         }},
        {"an object created", true, [&] { GameObject::Create("New", &Obj("/C/Side")).AddComponent<RectTransform>(); },
         [&] { EXPECT_NE(Node("/C/Side/New"), nullptr); }},
        {"a canvas disabled", true, [&] { Obj("/Top").GetComponent<Canvas>()->SetEnabled(false); },
         [&] {
             EXPECT_EQ(Node("/Top/Strip"), nullptr);
             EXPECT_EQ(ui.Layout().canvases().size(), 1u);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui.SetScreenSize({1280, 720});
        Load(kScene);
        const std::uint64_t walks = ui.Layout().walks();
        c.change();
        ui.Layout();
        EXPECT_EQ(ui.Layout().walks() > walks, c.walksAgain);
        c.check();
    }
}

TEST_F(LayoutReuse, WithNoPaintWantedTheLayoutStillTakesFingers) {
    Load(R"({"objects": [)" + CanvasJson("C", 0, ButtonJson("B", 200, 200)) + "]}");
    ASSERT_GT(ui.LastFrame().Size(), 0u);
    bool wanted = false;
    ui.SetPaintWanted([&] { return wanted; });
    world.Frame(1.0 / 60);
    EXPECT_EQ(ui.LastFrame().Size(), 0u);
    Tap(0, CentreOf("/C/B"));
    EXPECT_EQ(Clicks(), std::vector<std::string>{"B"});
    // Wanted again (a screenshot waits): that same frame is painted.
    wanted = true;
    world.Frame(1.0 / 60);
    EXPECT_GT(ui.LastFrame().Size(), 0u);
}

}  // namespace
}  // namespace tb::test
