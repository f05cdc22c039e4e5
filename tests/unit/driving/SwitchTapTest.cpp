// The 4x4 and ABS switches under a finger, through the touch layout, the input layer and the
// vehicle controller's fixed steps: each press flips its flag exactly once, whatever the frame
// rate and however long the finger stays. The flag is read after every step, so a press that
// read as held in three steps (which also ends flipped) is caught.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driving/Inputs.h"
#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/TouchLayout.h"
#include "platform/ui/Ui.h"

namespace tb {
namespace {

// Runs after the controller in each step (same order, later in the scene): the flags as the
// step left them.
class FlagLog : public Component {
    TB_COMPONENT_TYPE(FlagLog)
public:
    VehicleController* controller = nullptr;
    std::vector<bool> allWheelDrive, antiLock;
    void FixedUpdate() override {
        allWheelDrive.push_back(controller->allWheelDrive);
        antiLock.push_back(controller->antiLock);
    }
};

int Flips(const std::vector<bool>& flags, bool start) {
    int flips = 0;
    for (bool f : flags) {
        flips += f != start;
        start = f;
    }
    return flips;
}

class SwitchTap : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        ui.SetScreenSize({1920, 1080});
        controller = &GameObject::Create("Car").AddComponent<VehicleController>();
        log = &GameObject::Create("Log").AddComponent<FlagLog>();
        log->controller = controller;
        CreateDrivingControls();
        Run(1.0 / 60, 0.1);
    }
    void TearDown() override { Time::Reset(); }

    void Run(double dt, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / dt + 0.5); ++i) world.Frame(dt);
    }
    glm::vec2 Centre(const std::string& control) {
        ui.Layout();
        UiRect r;
        EXPECT_TRUE(ui.ScreenRect(*world.Find("/DrivingControls/" + control), r));
        return Center(r);
    }
    // A finger down on the control; `hold` seconds of frames; the finger up; then frames enough
    // for any step a late tap could still reach.
    void Press(const std::string& control, double dt, double hold) {
        const glm::vec2 p = Centre(control);
        ui.Touch(7, TouchPhase::Down, p.x, p.y);
        Run(dt, hold);
        ui.Touch(7, TouchPhase::Up, p.x, p.y);
        Run(dt, 0.2);
    }

    World world;
    InputSystem input{world};
    UiSystem ui{world};
    VehicleController* controller = nullptr;
    FlagLog* log = nullptr;
};

TEST_F(SwitchTap, OnePressFlipsOnceAtAnyFrameRate) {
    const struct {
        double fps;
        double hold;  // 0: the finger comes down and up between two frames
    } cases[] = {{30, 0}, {30, 0.5}, {60, 0}, {60, 0.5}, {144, 0}, {144, 0.5}, {144, 1.0 / 144}};
    for (const auto& c : cases) {
        for (const char* control : {"AllWheel", "AntiLock"}) {
            const bool awd = controller->allWheelDrive, abs = controller->antiLock;
            log->allWheelDrive.clear();
            log->antiLock.clear();
            Press(control, 1.0 / c.fps, c.hold);
            const bool isAwd = std::string(control) == "AllWheel";
            EXPECT_EQ(Flips(log->allWheelDrive, awd), isAwd ? 1 : 0)
                << control << " at " << c.fps << " fps, held " << c.hold;
            EXPECT_EQ(Flips(log->antiLock, abs), isAwd ? 0 : 1)
                << control << " at " << c.fps << " fps, held " << c.hold;
        }
    }
}

TEST_F(SwitchTap, TwoTapsBeforeAStepFlipInTwoSteps) {
    const glm::vec2 p = Centre("AllWheel");
    for (int i = 0; i < 2; ++i) {
        ui.Touch(3, TouchPhase::Down, p.x, p.y);
        ui.Touch(3, TouchPhase::Up, p.x, p.y);
    }
    log->allWheelDrive.clear();
    Run(1.0 / 144, 0.2);
    EXPECT_EQ(Flips(log->allWheelDrive, false), 2);
    EXPECT_FALSE(controller->allWheelDrive);
}

// Tapped while the game gets no time (its pause panel up), a switch does nothing then or later.
TEST_F(SwitchTap, ATapWhileTheGameStandsStillIsDropped) {
    Time::SetTimeScale(0);
    const glm::vec2 p = Centre("AllWheel");
    ui.Touch(3, TouchPhase::Down, p.x, p.y);
    Run(1.0 / 60, 0.1);
    ui.Touch(3, TouchPhase::Up, p.x, p.y);
    Time::SetTimeScale(1);
    log->allWheelDrive.clear();
    Run(1.0 / 60, 0.2);
    EXPECT_EQ(Flips(log->allWheelDrive, false), 0);
}

// The keyboard's Q is a held key still: it flips on every step it is down.
TEST_F(SwitchTap, TheKeyboardKeyStillFlipsOnEveryStepItIsHeld) {
    log->allWheelDrive.clear();
    input.keyboard().keys[static_cast<std::size_t>(Key::Q)] = true;
    Run(1.0 / 60, 0.1);
    const int heldSteps = static_cast<int>(log->allWheelDrive.size());
    input.keyboard().keys[static_cast<std::size_t>(Key::Q)] = false;
    Run(1.0 / 60, 0.1);
    EXPECT_GE(heldSteps, 4);
    EXPECT_EQ(Flips(log->allWheelDrive, false), heldSteps);
}

}  // namespace
}  // namespace tb
