/*
 * Drives a slider through raw touches and through SlideAsFinger, and checks its value, its change
 * events and the objects it moves. Events are counted twice over: a C++ listener records values in
 * seen, and the scene's own onValueChanged reaches a UiProbe whose hits appear in Clicks(). Touch
 * positions are derived from slider values, so the tests hold whatever the bar's place on screen.
 */
#include "UiTestSupport.h"

namespace tb::test {
namespace {

class SliderTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // A 900x60 slider centred on the screen, with a probe counting onValueChanged.
        Load(R"({"objects": [)" +
             CanvasJson("C", 0, R"({"name": "S", "components": [{"type": "RectTransform", "sizeDelta": [900, 60]},
                 {"type": "UiProbe"},
                 {"type": "Slider", "onValueChanged": [{"target": ".", "call": "UiProbe.Hit"}]}]})") +
             "]}");
        // Points into the loaded scene, so a test that loads another scene must fetch it again.
        slider = Obj("/C/S").GetComponent<Slider>();
        slider->AddListener([this](float v) { seen.push_back(v); });
    }
    // Turns a value into the screen x where a finger would pick it. The rectangle is looked up on
    // each call, so the result follows layout changes.
    float XFor(float v) { return slider->PositionOf(RectOf("/C/S"), v); }
    Slider* slider = nullptr;
    std::vector<float> seen;
};

// Five touches give three events: the press itself already sets 0.25, the drag sets 0.75, and the
// clamp sets 0. The repeated move and the release leave the value as it was and add none.
TEST_F(SliderTest, DraggingFollowsTheFingerAndFiresOnEveryChange) {
    const float y = CentreOf("/C/S").y;
    ui.Touch(0, TouchPhase::Down, XFor(0.25f), y);
    ui.Touch(0, TouchPhase::Move, XFor(0.75f), y + 200);  // off the bar vertically: still dragging
    ui.Touch(0, TouchPhase::Move, XFor(0.75f), y);        // no change, no event
    ui.Touch(0, TouchPhase::Move, -500, y);               // past the left end: clamps to 0
    ui.Touch(0, TouchPhase::Up, -500, y);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NEAR(seen[0], 0.25f, 1e-3);
    EXPECT_NEAR(seen[1], 0.75f, 1e-3);
    EXPECT_EQ(seen[2], 0.0f);
    EXPECT_EQ(Clicks().size(), 3u);  // the scene listener ran as often
}

// SlideAsFinger returns an empty string on success and otherwise the reason it refused. Values
// outside the range, NaN included, and a slider that is not interactable are refused. Real touches
// are ignored in that last state too, so the value stays at 0.5.
TEST_F(SliderTest, SlideSetsTheExactValueAsAFingerWould) {
    EXPECT_EQ(SlideAsFinger(Obj("/C/S"), 0.5f), "");
    EXPECT_EQ(slider->value, 0.5f);
    EXPECT_EQ(SlideAsFinger(Obj("/C/S"), 0.5f), "");  // unchanged: no second event
    EXPECT_EQ(seen, std::vector<float>{0.5f});
    EXPECT_EQ(Clicks().size(), 1u);
    EXPECT_NE(SlideAsFinger(Obj("/C/S"), 1.5f).find("outside the range"), std::string::npos);
    EXPECT_NE(SlideAsFinger(Obj("/C/S"), std::nanf("")).find("outside the range"), std::string::npos);
    slider->interactable = false;
    EXPECT_NE(SlideAsFinger(Obj("/C/S"), 0.2f).find("not interactable"), std::string::npos);
    const float y = CentreOf("/C/S").y;
    ui.Touch(0, TouchPhase::Down, XFor(0.9f), y);
    ui.Touch(0, TouchPhase::Up, XFor(0.9f), y);
    EXPECT_EQ(slider->value, 0.5f);
}

TEST_F(SliderTest, SlideUnderAPopupFailsAndWholeNumbersRound) {
    GameObject& popup = GameObject::Create("Popup");
    // Sorting order 3 puts the popup's image above the slider's canvas at 0, so it takes the
    // touch. The error must name the object in the way, and the value must not move.
    popup.AddComponent<Canvas>().sortingOrder = 3;
    popup.AddComponent<UiImage>();
    const std::string why = SlideAsFinger(Obj("/C/S"), 0.3f);
    EXPECT_NE(why.find("/Popup"), std::string::npos) << why;
    EXPECT_EQ(slider->value, 0.0f);
    popup.SetActive(false);
    // With a range of 0 to 10, the touch at 6.4 is rounded to the nearest whole number, 6.
    slider->maxValue = 10;
    slider->wholeNumbers = true;
    const float y = CentreOf("/C/S").y;
    ui.Touch(0, TouchPhase::Down, XFor(6.4f), y);
    ui.Touch(0, TouchPhase::Up, XFor(6.4f), y);
    EXPECT_EQ(slider->value, 6.0f);
}

TEST_F(UiTest, SliderDrivesItsFillAndHandleObjects) {
    Load(R"({"objects": [)" + CanvasJson("C", 0, R"({"name": "S",
        "components": [{"type": "RectTransform", "sizeDelta": [600, 60]},
                       {"type": "Slider", "value": 0.25, "fill": "./Fill", "handle": "./Handle"}],
        "children": [{"name": "Fill", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
                        "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "Image"}]},
                     {"name": "Handle", "components": [{"type": "RectTransform", "sizeDelta": [60, 60]},
                        {"type": "Image"}]}]})") +
         "]}");
    // At value 0.25 on a 600-unit bar the fill covers the first 150 units, and the handle's centre
    // sits at that same point.
    const UiRect s = RectOf("/C/S"), fill = RectOf("/C/S/Fill"), handle = RectOf("/C/S/Handle");
    EXPECT_NEAR(fill.x, s.x, 0.01);
    EXPECT_NEAR(fill.width, s.width * 0.25f, 0.01);
    EXPECT_NEAR(Center(handle).x, s.x + s.width * 0.25f, 0.01);
}

}  // namespace
}  // namespace tb::test
