/*
 * Sends raw touches to the on-screen controls and reads the result back through Input as axes,
 * keys and named buttons. The order is touch, then world.Frame, then the check, since the frame
 * carries the state of the controls into Input. Fingers are told apart by number, so a press and
 * its release must use the same one. The driving and walking controls are created in code inside
 * an empty scene, while the last test builds a button from JSON.
 */
#include "UiTestSupport.h"

namespace tb::test {
namespace {

// Starts each test with the driving controls in place and one frame run. Hold and Release take the
// name of a child of /DrivingControls.
class Controls : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Load(R"({"objects": []})");
        CreateDrivingControls();
        world.Frame(1.0 / 60);
    }
    // Leaves the finger down: the control stays held over later frames until Release is called
    // with the same finger.
    void Hold(int finger, const std::string& name) {
        const glm::vec2 p = CentreOf("/DrivingControls/" + name);
        ui.Touch(finger, TouchPhase::Down, p.x, p.y);
    }
    void Release(int finger, const std::string& name) {
        const glm::vec2 p = CentreOf("/DrivingControls/" + name);
        ui.Touch(finger, TouchPhase::Up, p.x, p.y);
    }
};

TEST_F(Controls, SteerAndThrottleHeldAtOnceBothRegister) {
    Hold(0, "SteerLeft");
    Hold(1, "Throttle");
    world.Frame(1.0 / 60);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1.0f);
    // Lifting one finger must free only its own control, so the throttle held by finger 1 keeps
    // its full value.
    Release(0, "SteerLeft");
    world.Frame(1.0 / 60);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1.0f);
    // Opposite controls add up: -1 from the left and +1 from the right give 0.
    Hold(2, "SteerLeft");
    Hold(3, "SteerRight");  // both thumbs: they cancel
    world.Frame(1.0 / 60);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);
}

// Follows one press through three frames: gone down in the first, held in the second, and up after
// the release. Finger 4 is free again at the end of each round, so it can be reused.
TEST_F(Controls, EachHoldButtonFeedsItsKeyOrButton) {
    const struct {
        const char* control;
        Key key;
        const char* button;  // when it feeds a named button instead
    } cases[] = {
        {"Brake", Key::Space, nullptr},
        {"Reset", Key::R, nullptr},
        {"Interact", Key::Count, "cfJ09"},
    };
    for (const auto& c : cases) {
        Hold(4, c.control);
        world.Frame(1.0 / 60);
        if (c.button) {
            EXPECT_TRUE(Input::GetButtonDown(c.button)) << c.control;
        } else {
            EXPECT_TRUE(Input::GetKeyDown(c.key)) << c.control;
        }
        world.Frame(1.0 / 60);
        if (c.button)
            EXPECT_TRUE(Input::GetButton(c.button)) << c.control << " is held";
        else
            EXPECT_TRUE(Input::GetKey(c.key)) << c.control << " is held";
        Release(4, c.control);
        world.Frame(1.0 / 60);
        if (c.button)
            EXPECT_FALSE(Input::GetButton(c.button)) << c.control;
        else
            EXPECT_FALSE(Input::GetKey(c.key)) << c.control;
    }
}

// The 4x4 and ABS switches tap their key (one physics step per press, see the driving tests)
// instead of holding it: a frame never reads them as held or as gone down.
TEST_F(Controls, SwitchesTapTheirKeyInsteadOfHoldingIt) {
    for (const auto& [control, key] : {std::pair{"AllWheel", Key::Q}, std::pair{"AntiLock", Key::E}}) {
        Hold(4, control);
        // Three frames with the finger still down, so that a key state arriving late or lasting
        // longer would be caught as well.
        for (int frame = 0; frame < 3; ++frame) {
            world.Frame(1.0 / 60);
            EXPECT_FALSE(Input::GetKeyDown(key)) << control;
            EXPECT_FALSE(Input::GetKey(key)) << control;
        }
        Release(4, control);
        world.Frame(1.0 / 60);
    }
}

// A drag of 100 units right and 20 up gives 10 and 2, a tenth of the distance. Screen y grows
// downwards, so moving from 300 to 280 counts as a positive Mouse Y.
TEST_F(Controls, LookDragsGivePerFrameDeltasInCanvasUnits) {
    ui.SetScreenSize({2400, 1080});  // one canvas unit per pixel
    ui.Touch(0, TouchPhase::Down, 1200, 300);
    ui.Touch(0, TouchPhase::Move, 1250, 300);
    // Two moves fall within one frame, and the axis must report their sum, not just the last step
    // of 50.
    ui.Touch(0, TouchPhase::Move, 1300, 280);  // right 100, up 20
    world.Frame(1.0 / 60);
    EXPECT_NEAR(Input::GetAxis("Mouse X"), 10.0f, 1e-4);
    EXPECT_NEAR(Input::GetAxis("Mouse Y"), 2.0f, 1e-4);
    world.Frame(1.0 / 60);  // no movement since: nothing
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    ui.SetScreenSize({1280, 720});  // the same drag in physical terms on a smaller screen
    // The finger is still down at x 1300. At 720 pixels high one unit is 720 / 1080 = 2/3 of a
    // pixel, so 100 units are about 66.7 pixels and the result is again 10.
    ui.Touch(0, TouchPhase::Move, 1300 + 100 * 2.0f / 3, 280);
    world.Frame(1.0 / 60);
    EXPECT_NEAR(Input::GetAxis("Mouse X"), 10.0f, 1e-3);
}

TEST_F(Controls, AFingerOnAButtonDoesNotLookAround) {
    Hold(0, "Throttle");
    const glm::vec2 p = CentreOf("/DrivingControls/Throttle");
    ui.Touch(0, TouchPhase::Move, p.x + 5, p.y);
    world.Frame(1.0 / 60);
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1.0f);  // slipping a little keeps the pedal down
}

// The fingers are never lifted, so it is hiding the controls that must release the axis and the
// key. Otherwise the car would keep its throttle with nothing on screen to let go of.
TEST_F(Controls, HiddenControlsLetGoOfEverything) {
    Hold(0, "Throttle");
    Hold(1, "Brake");
    world.Frame(1.0 / 60);
    Obj("/DrivingControls").SetActive(false);
    world.Frame(1.0 / 60);
    world.Frame(1.0 / 60);
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
    EXPECT_FALSE(Input::GetKey(Key::Space));
}

TEST_F(Controls, EveryControlIsThumbSizedOnA1080pPhone) {
    ui.SetScreenSize({2400, 1080});
    ui.Layout();
    int controls = 0;
    for (const auto& child : Obj("/DrivingControls").children()) {
        // Children without a TouchButton are left out of the size, edge and overlap checks.
        if (!child->GetComponent<TouchButton>()) continue;
        ++controls;
        const UiRect r = RectOf(child->Path());
        EXPECT_GE(std::min(r.width, r.height), 110.0f) << child->name();
        EXPECT_GE(r.x, 0.0f) << child->name();
        EXPECT_LE(r.x + r.width, 2400.0f) << child->name();
        EXPECT_GE(r.y, 0.0f) << child->name();
        EXPECT_LE(r.y + r.height, 1080.0f) << child->name();
        for (const auto& other : Obj("/DrivingControls").children()) {
            if (other == child || !other->GetComponent<TouchButton>()) continue;
            const UiRect o = RectOf(other->Path());
            // Two rectangles are apart when one ends before the other begins on either axis.
            // Shared edges count as apart: a button ending at x 110 and another starting there do
            // not overlap.
            const bool apart =
                r.x + r.width <= o.x || o.x + o.width <= r.x || r.y + r.height <= o.y || o.y + o.height <= r.y;
            EXPECT_TRUE(apart) << child->name() << " overlaps " << other->name();
        }
    }
    // Guards against the loop passing because it found no buttons; adding or removing one means
    // changing this number.
    EXPECT_EQ(controls, 9);
}

TEST_F(UiTest, JoysticksFeedBothAxesWithADeadZoneAndRecentreOnRelease) {
    Load(R"({"objects": []})");
    CreateWalkingControls();
    ui.SetScreenSize({1920, 1080});
    const UiRect r = RectOf("/WalkingControls/Walk");
    auto& stick = *Obj("/WalkingControls/Walk").GetComponent<TouchJoystick>();
    const glm::vec2 start = Center(r);
    ui.Touch(0, TouchPhase::Down, start.x, start.y);      // floating: the base sits where the thumb lands
    ui.Touch(0, TouchPhase::Move, start.x + 5, start.y);  // inside the dead zone
    world.Frame(1.0 / 60);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    // Up on the screen is a smaller y but a positive Vertical. The 400-unit pull is well past the
    // 130-unit range, so the output stops at 1.
    ui.Touch(0, TouchPhase::Move, start.x, start.y - 400);  // far up: clamps to the rim
    world.Frame(1.0 / 60);
    EXPECT_NEAR(Input::GetAxis("Vertical"), 1.0f, 1e-4);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.0f, 1e-4);
    ui.Touch(0, TouchPhase::Move, start.x + 65, start.y);  // half the 130-unit range, right
    world.Frame(1.0 / 60);
    // The travel beyond the dead zone is stretched back to 0 to 1, so output starts from 0 at its
    // edge instead of jumping. With a dead zone of 0.2, for example, half the range would give 0.3
    // / 0.8 = 0.375.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), (0.5f - stick.deadZone) / (1 - stick.deadZone), 1e-4);
    ui.Touch(0, TouchPhase::Up, start.x + 65, start.y);
    world.Frame(1.0 / 60);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(stick.output(), glm::vec2(0.0f));
}

TEST_F(UiTest, TouchButtonsAreSceneData) {
    Load(R"({"objects": [)" + CanvasJson("C", 0, R"({"name": "Gas", "components": [
        {"type": "RectTransform", "sizeDelta": [200, 200]},
        {"type": "TouchButton", "output": "Vertical", "value": 0.5}]})") +
         "]}");
    const glm::vec2 p = CentreOf("/C/Gas");
    ui.Touch(0, TouchPhase::Down, p.x, p.y);
    // Two fingers on one button still give 0.5, not 1, and the button lets go only when the last
    // of them is lifted.
    ui.Touch(1, TouchPhase::Down, p.x, p.y);  // a second thumb on the same pedal
    ui.Touch(0, TouchPhase::Up, p.x, p.y);
    world.Frame(1.0 / 60);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.5f);  // still held by the second
    ui.Touch(1, TouchPhase::Up, p.x, p.y);
    world.Frame(1.0 / 60);
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
}

}  // namespace
}  // namespace tb::test
