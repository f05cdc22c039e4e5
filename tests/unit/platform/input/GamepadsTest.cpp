/*
 * Drives the gamepad layer by hand, with no hardware, and checks what the game then reads. A test
 * reports axes and buttons to the pads, runs a world frame so that the input system gathers its
 * sources, and reads the result through the static Input calls. Two paths skip the frame: menu
 * moves reach the sink during the report itself, and the shoulder taps are read inside a physics
 * step. Reports stay in force until they are changed, so each test has to release or overwrite
 * what it set.
 */
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "platform/input/Gamepads.h"
#include "platform/time/Time.h"

namespace tb {
namespace {

class Pads : public ::testing::Test {
protected:
    void SetUp() override {
        // Time is reached through static calls, so it is reset here to keep one test's steps out
        // of the next.
        Time::Reset();
        pads.SetNavSink([this](NavMove m) { moves.push_back(m); });
    }
    void Frame() { world.Frame(1.0 / 60); }
    // One physics step as the world runs it: the vehicles read their keys, then the step ends.
    bool HeldInStep(Key key) {
        // The order matters: the key is read between the start of the step and PhysicsStep, which
        // uses up a pending tap. That is why a second call for the same press returns false.
        Time::BeginFixedStep();
        const bool held = input.Key(key);
        input.PhysicsStep();
        Time::EndFixedStep();
        return held;
    }

    // Members are built in this order, and input needs world just as pads needs input, so the
    // declarations can't be swapped.
    World world;
    InputSystem input{world};
    Gamepads pads{input};
    std::vector<NavMove> moves;
};

TEST(GamepadDeadZone, RisesEvenlyFromTheEdgeOfTheZone) {
    struct Case {
        float in, zone, out;
    };
    // What lies outside the zone is stretched to fill 0 to 1: 0.6 in a zone of 0.2 gives (0.6 -
    // 0.2) / (1 - 0.2) = 0.5, and 0.54 in a zone of 0.08 gives 0.46 / 0.92 = 0.5. The edge itself
    // gives 0, 3.0 is clamped to 1, and NaN counts as rest.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Case c : {Case{0.1f, 0.2f, 0.0f}, Case{0.2f, 0.2f, 0.0f}, Case{0.6f, 0.2f, 0.5f},
                         Case{-0.6f, 0.2f, -0.5f}, Case{1.0f, 0.2f, 1.0f}, Case{-1.0f, 0.2f, -1.0f},
                         Case{3.0f, 0.2f, 1.0f}, Case{nan, 0.2f, 0.0f}, Case{0.54f, 0.08f, 0.5f}})
        EXPECT_NEAR(Gamepads::DeadZone(c.in, c.zone), c.out, 1e-5) << c.in << " in a zone of " << c.zone;
}

// Analogue values reach the driving axes as analogue: a half-pulled trigger is half throttle.
TEST_F(Pads, SticksAndTriggersFeedTheDrivingAxes) {
    struct Case {
        float leftX, left, right, horizontal, vertical;
    };
    // Vertical is right trigger minus left, so two full triggers cancel to 0. The numbers also pin
    // the zones in use: a stick at 0.6 reads 0.5, as with a zone of 0.2, and a trigger at 0.54
    // reads 0.5, as with 0.08.
    for (const Case c : {Case{0.6f, 0.0f, 1.0f, 0.5f, 1.0f}, Case{-1.0f, 1.0f, 0.0f, -1.0f, -1.0f},
                         Case{0.15f, 0.54f, 0.0f, 0.0f, -0.5f}, Case{0.0f, 1.0f, 1.0f, 0.0f, 0.0f},
                         Case{0.0f, 0.0f, 0.05f, 0.0f, 0.0f}}) {
        // Each case sets all three axes, since the pad keeps the values of the case before.
        pads.SetAxis(3, PadAxis::LeftX, c.leftX);
        pads.SetAxis(3, PadAxis::LeftTrigger, c.left);
        pads.SetAxis(3, PadAxis::RightTrigger, c.right);
        Frame();
        EXPECT_NEAR(Input::GetAxis("Horizontal"), c.horizontal, 1e-5) << "stick " << c.leftX;
        EXPECT_NEAR(Input::GetAxis("Vertical"), c.vertical, 1e-5) << "triggers " << c.left << ", " << c.right;
    }
}

TEST_F(Pads, ButtonsHoldTheirKeysAndTheUseButton) {
    pads.SetButton(0, PadButton::X, true);
    pads.SetButton(0, PadButton::A, true);
    Frame();
    EXPECT_TRUE(Input::GetKey(Key::Space));
    EXPECT_TRUE(Input::GetButton("cfJ09"));
    EXPECT_FALSE(Input::GetKey(Key::R));
    pads.SetButton(0, PadButton::Y, true);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(Key::R));  // the reset reads the frame it went down
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(Key::R));
    for (PadButton b : {PadButton::X, PadButton::A, PadButton::Y}) pads.SetButton(0, b, false);
    Frame();
    EXPECT_FALSE(Input::GetKey(Key::Space));
    EXPECT_FALSE(Input::GetButton("cfJ09"));
}

// The shoulders flip 4x4 and ABS once per press, however long they are held.
TEST_F(Pads, ShouldersTapTheSwitchesOncePerPress) {
    for (const auto& [button, key] :
         {std::pair{PadButton::LeftShoulder, Key::Q}, std::pair{PadButton::RightShoulder, Key::E}}) {
        pads.SetButton(1, button, true);
        // This asks the input system directly, with no step open, so the tap must stay hidden
        // although the button is down.
        EXPECT_FALSE(input.Key(key)) << "not held outside the physics step";
        EXPECT_TRUE(HeldInStep(key));
        EXPECT_FALSE(HeldInStep(key)) << "only in one step";
        pads.SetButton(1, button, true);  // a repeated report of the same press
        EXPECT_FALSE(HeldInStep(key));
        pads.SetButton(1, button, false);
        pads.SetButton(1, button, true);
        EXPECT_TRUE(HeldInStep(key)) << "a second press flips again";
        pads.SetButton(1, button, false);
    }
}

TEST_F(Pads, TwoPadsAddUpAndAnUnpluggedPadLetsGo) {
    pads.SetAxis(1, PadAxis::LeftX, -0.6f);
    pads.SetAxis(2, PadAxis::LeftX, 1.0f);
    pads.SetAxis(1, PadAxis::RightTrigger, 1.0f);
    pads.SetButton(1, PadButton::X, true);
    Frame();
    // Connect was never called: a report from an unknown pad is enough to count it as connected.
    EXPECT_EQ(pads.connected(), 2);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);  // the stronger wins
    pads.Disconnect(2);
    Frame();
    // Pad 1 still holds its -0.6, which the dead zone turns into -0.5. Had the pads been summed,
    // the check before would have read 0.5 and not 1.
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -0.5f);
    pads.Disconnect(1);
    Frame();
    EXPECT_EQ(pads.connected(), 0);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
    EXPECT_FALSE(Input::GetKey(Key::Space));
}

// A resting pad does not cancel a held key: the stronger source wins.
TEST_F(Pads, ARestingStickLeavesTheKeyboardAlone) {
    pads.Connect(0);
    // 0.1 is inside the stick's dead zone, so the pad offers 0 against the keyboard's -1.
    pads.SetAxis(0, PadAxis::LeftX, 0.1f);
    input.keyboard().axes["Horizontal"] = -1.0f;
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -1.0f);
}

TEST_F(Pads, MenuMovesFromTheDpadTheStickAndTheFaceButtons) {
    for (PadButton b : {PadButton::DpadUp, PadButton::DpadRight, PadButton::A, PadButton::B, PadButton::Start}) {
        pads.SetButton(0, b, true);
        pads.SetButton(0, b, true);  // held: no second move
        pads.SetButton(0, b, false);
    }
    pads.SetButton(0, PadButton::X, true);  // brake: no move
    // No frame has run: the sink was called from within SetButton. B and Start both give Back.
    EXPECT_EQ(moves, (std::vector{NavMove::Up, NavMove::Right, NavMove::Submit, NavMove::Back, NavMove::Back}));
}

// Past half way is a move; the stick must come back under a third before the next one.
TEST_F(Pads, TheStickMovesOncePerPush) {
    // Positive y is Down. 0.55 moves; 0.9, 0.4 and 0.6 belong to the same push, as 0.4 is not
    // under a third; 0.2 ends it and 0.7 moves again. -0.8 moves Up at once, without a stop at the
    // centre. On the other axis, -0.5 exactly is already enough.
    const float ys[] = {0.3f, 0.55f, 0.9f, 0.4f, 0.6f, 0.2f, 0.7f, -0.8f, 0.0f};
    for (float y : ys) pads.SetAxis(0, PadAxis::LeftY, y);
    pads.SetAxis(0, PadAxis::LeftX, -0.5f);
    EXPECT_EQ(moves, (std::vector{NavMove::Down, NavMove::Down, NavMove::Up, NavMove::Left}));
}

TEST_F(Pads, ATapIsDownForOneFrameAndTwoTapsAreTwoPresses) {
    pads.Tap(0, PadButton::A);
    Frame();
    EXPECT_TRUE(Input::GetButtonDown("cfJ09"));
    // FrameDone ends the tap, and the frame after it sees the button released.
    pads.FrameDone();
    Frame();
    EXPECT_FALSE(Input::GetButton("cfJ09"));
    pads.Tap(0, PadButton::DpadDown);
    // No FrameDone comes between these two taps, yet each must give its own move. Submit heads the
    // list because of the A tapped at the start.
    pads.Tap(0, PadButton::DpadDown);
    EXPECT_EQ(moves, (std::vector{NavMove::Submit, NavMove::Down, NavMove::Down}));
}

TEST(GamepadNames, AreSdlsNames) {
    // Both are left unset and are read only after a lookup that returned true.
    PadButton b;
    PadAxis a;
    EXPECT_TRUE(Gamepads::ButtonFromName("rightshoulder", b));
    EXPECT_EQ(b, PadButton::RightShoulder);
    EXPECT_FALSE(Gamepads::ButtonFromName("A", b));
    EXPECT_TRUE(Gamepads::AxisFromName("righttrigger", a));
    EXPECT_EQ(a, PadAxis::RightTrigger);
    EXPECT_FALSE(Gamepads::AxisFromName("trigger", a));
}

}  // namespace
}  // namespace tb
