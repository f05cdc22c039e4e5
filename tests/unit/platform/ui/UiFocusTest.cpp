#include <gtest/gtest.h>

#include "UiTestSupport.h"

namespace tb::test {
namespace {

// Canvas units from the bottom-left of a 1920x1080 reference (y up):
//     Back (small, over TL's right half)
//   TL         TC (largest)         TR
//   BL                              BR
std::string Grid() {
    return ButtonJson("Back", 450, 1040, 100, 60) + "," + ButtonJson("TL", 400, 800) + "," +
           ButtonJson("TC", 960, 800, 300, 160) + "," + ButtonJson("TR", 1500, 800) + "," + ButtonJson("BL", 400, 300) +
           "," + ButtonJson("BR", 1500, 300);
}

// The same button declared its screen's back button.
std::string WithBackHint(std::string button) {
    button.pop_back();
    return button + R"(, "children": [{"name": "Hint", "components": [{"type": "NavHint", "back": true}]}]})";
}

class Focus : public UiTest {
protected:
    std::string Focused() const {
        const Widget* b = ui.focus().focused();
        return b && ui.focus().visible() ? b->gameObject().name() : "";
    }
};

TEST_F(Focus, MovesToTheNearestButtonInTheDirectionAndPresses) {
    Load(R"({"objects": [)" + CanvasJson("C", 0, Grid()) + "]}");
    struct Step {
        NavMove move;
        const char* focused;
    };
    // The first move only shows the ring on the largest button; a move with nothing that way
    // stays; the back button is above TL, not above TC (too far aside) nor left of TL.
    const Step walk[] = {{NavMove::Down, "TC"},  {NavMove::Left, "TL"}, {NavMove::Left, "TL"}, {NavMove::Down, "BL"},
                         {NavMove::Right, "BR"}, {NavMove::Up, "TR"},   {NavMove::Left, "TC"}, {NavMove::Up, "TC"},
                         {NavMove::Left, "TL"},  {NavMove::Up, "Back"}, {NavMove::Down, "TL"}};
    for (const Step& s : walk) {
        ui.Navigate(s.move);
        EXPECT_EQ(Focused(), s.focused) << "after move " << static_cast<int>(s.move);
    }
    EXPECT_TRUE(Clicks().empty());
    ui.Navigate(NavMove::Submit);
    ui.Navigate(NavMove::Back);
    EXPECT_EQ(Clicks(), (std::vector<std::string>{"TL", "Back"}));
}

TEST_F(Focus, ThePointerHidesTheRingAndTheNextMoveOnlyShowsItAgain) {
    Load(R"({"objects": [)" + CanvasJson("C", 0, Grid()) + "]}");
    ui.Navigate(NavMove::Down);
    ui.Navigate(NavMove::Right);
    ASSERT_EQ(Focused(), "TR");
    Tap(kMousePointer, CentreOf("/C/BL"));
    EXPECT_EQ(Focused(), "");
    ui.Navigate(NavMove::Submit);  // shows, presses nothing unseen
    EXPECT_EQ(Focused(), "TR");
    EXPECT_EQ(Clicks(), std::vector<std::string>{"BL"});
}

// A modal's backdrop takes every finger that misses its card: the ring stays on the modal,
// and Back presses the modal's declared back button rather than the screen's.
TEST_F(Focus, AModalKeepsTheRingAndBackOnItself) {
    const std::string modal = R"({"name": "Veil", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
        "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "Image", "color": [0, 0, 0, 0.5]}], "children": [)" +
                              WithBackHint(ButtonJson("Ok", 960, 400)) + "," +
                              ButtonJson("Off", 1300, 400, 200, 120, R"(, "interactable": false)") + "]}";
    Load(R"({"objects": [)" + CanvasJson("C", 0, Grid()) + "," + CanvasJson("M", 1, modal) + "]}");
    for (NavMove m : {NavMove::Down, NavMove::Up, NavMove::Left, NavMove::Right}) {
        ui.Navigate(m);
        EXPECT_EQ(Focused(), "Ok") << "the one button a finger could press";
    }
    ui.Navigate(NavMove::Back);
    EXPECT_EQ(Clicks(), std::vector<std::string>{"Ok"});
    Obj("/M/Veil").SetActive(false);
    world.Frame(1.0 / 60);
    EXPECT_EQ(Focused(), "TC") << "the ring moves on to the screen under it";
    ui.Navigate(NavMove::Back);
    EXPECT_EQ(Clicks(), (std::vector<std::string>{"Ok", "Back"}));
}

// While driving controls are on screen the arrows and the stick drive; Back still pauses.
TEST_F(Focus, DrivingControlsLeaveOnlyBack) {
    const std::string pad = R"({"name": "Throttle", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
        "anchorMax": [0, 0], "anchoredPosition": [1700, 150], "sizeDelta": [200, 200]}, {"type": "Image"},
        {"type": "TouchButton", "output": "Vertical"}]})";
    Load(R"({"objects": [)" + CanvasJson("C", 0, WithBackHint(ButtonJson("Pause", 1800, 1000)) + "," + pad) + "]}");
    ui.Navigate(NavMove::Down);
    ui.Navigate(NavMove::Submit);
    EXPECT_EQ(Focused(), "");
    EXPECT_TRUE(Clicks().empty());
    ui.Navigate(NavMove::Back);
    EXPECT_EQ(Clicks(), std::vector<std::string>{"Pause"});
}

// A volume slider under a button: reached like a button, stepped sideways by a tenth.
TEST_F(Focus, SidewaysStepsAFocusedSlider) {
    const std::string slider = R"({"name": "S", "components": [{"type": "RectTransform", "sizeDelta": [900, 60]},
        {"type": "UiProbe"}, {"type": "Slider", "value": 0.95,
         "onValueChanged": [{"target": ".", "call": "UiProbe.Hit"}]}]})";
    Load(R"({"objects": [)" + CanvasJson("C", 0, ButtonJson("Ok", 960, 800, 400, 160) + "," + slider) + "]}");
    const Slider& s = *Obj("/C/S").GetComponent<Slider>();
    ui.Navigate(NavMove::Down);
    ASSERT_EQ(Focused(), "Ok");
    ui.Navigate(NavMove::Down);
    ASSERT_EQ(Focused(), "S");
    ui.Navigate(NavMove::Right);
    EXPECT_FLOAT_EQ(s.value, 1.0f);  // clamped at the end
    ui.Navigate(NavMove::Left);
    ui.Navigate(NavMove::Left);
    EXPECT_NEAR(s.value, 0.8f, 1e-6);
    ui.Navigate(NavMove::Submit);
    EXPECT_EQ(Clicks(), (std::vector<std::string>{"S", "S", "S"})) << "three changes, no click";
    ui.Navigate(NavMove::Up);
    EXPECT_EQ(Focused(), "Ok");
}

TEST_F(Focus, NothingToFocusIsNoFault) {
    Load(R"({"objects": [)" + CanvasJson("C", 0, "") + "]}");
    for (NavMove m : {NavMove::Down, NavMove::Submit, NavMove::Back}) ui.Navigate(m);
    world.Frame(1.0 / 60);
    EXPECT_EQ(Focused(), "");
    EXPECT_TRUE(Clicks().empty());
}

}  // namespace
}  // namespace tb::test
