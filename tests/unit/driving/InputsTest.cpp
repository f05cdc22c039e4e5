// Inputs::Main, case by case: clamping, direction, Q/E held over odd and even steps, Space.
#include <gtest/gtest.h>

#include "driving/Inputs.h"
#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

namespace tb {
namespace {

// Feeds scripted axes and keys to a controller's input stage and compares the axes, direction,
// switches and brake it produces with a table row. Each row gets its own world and controller, so
// the flags start false. A frame of zero seconds takes in the scripted input, then Main is called
// by hand as many times as the row says. Raw axis values may lie outside -1 to 1, while the
// expected ones are clamped: 1.7 gives 1, and -3 gives -1 with direction -1.
struct Case {
    const char* name;
    float horizontal, vertical;
    bool q, e, space;
    int steps;
    bool brakeBefore;  // the step before had Space held
    float xAxis, yAxis, direction;
    bool allWheelDrive, antiLock, brake;
    float brakeTorque;
};

// Flags start false; maxBrakeTorque is 3500.
const Case kCases[] = {
    {"clamped above and below", 1.7f, -3.0f, false, false, false, 1, false, 1, -1, -1, false, false, false, 0},
    {"inside the range", -0.4f, 0.25f, false, false, false, 1, false, -0.4f, 0.25f, 1, false, false, false, 0},
    {"vertical exactly 0", 0.3f, 0.0f, false, false, false, 1, false, 0.3f, 0, 0, false, false, false, 0},
    {"Q held over 3 steps flips", 0, 0, true, false, false, 3, false, 0, 0, 0, true, false, false, 0},
    {"Q held over 4 steps ends as it began", 0, 0, true, false, false, 4, false, 0, 0, 0, false, false, false, 0},
    {"E held over 1 step flips", 0, 0, false, true, false, 1, false, 0, 0, 0, false, true, false, 0},
    {"E held over 2 steps ends as it began", 0, 0, false, true, false, 2, false, 0, 0, 0, false, false, false, 0},
    {"Space brakes with the maximum", 0, 1, false, false, true, 1, false, 0, 1, 1, false, false, true, 3500},
    {"Space released clears the brake", 0, 1, false, false, false, 1, true, 0, 1, 1, false, false, false, 0},
};

TEST(Inputs, MainCases) {
    for (const Case& c : kCases) {
        Time::Reset();
        World world;
        InputSystem input(world);
        auto& controller = GameObject::Create("Car").AddComponent<VehicleController>();
        controller.maxBrakeTorque = 3500;
        auto* stage = dynamic_cast<Inputs*>(controller.input());
        ASSERT_NE(stage, nullptr) << "the game's input stage is every controller's";
        if (c.brakeBefore) {
            // Main sets the brake here with Space down. The row's own input then releases the key,
            // so the brake has to be cleared and not merely never set.
            input.script().keys[static_cast<std::size_t>(Key::Space)] = true;
            world.Frame(0);
            stage->Main(controller);
        }
        input.script().axes["Horizontal"] = c.horizontal;
        input.script().axes["Vertical"] = c.vertical;
        input.script().keys[static_cast<std::size_t>(Key::Q)] = c.q;
        input.script().keys[static_cast<std::size_t>(Key::E)] = c.e;
        input.script().keys[static_cast<std::size_t>(Key::Space)] = c.space;
        world.Frame(0);  // takes the input state; no fixed step at 0 s
        // A held key flips its flag on every call: Q over 3 steps goes on, off, on and ends true,
        // while a fourth step ends false. As the frame above ran no fixed step, these are the only
        // calls that count.
        for (int i = 0; i < c.steps; ++i) stage->Main(controller);
        EXPECT_FLOAT_EQ(stage->xAxis, c.xAxis) << c.name;
        EXPECT_FLOAT_EQ(stage->yAxis, c.yAxis) << c.name;
        EXPECT_FLOAT_EQ(stage->direction, c.direction) << c.name;
        EXPECT_EQ(controller.allWheelDrive, c.allWheelDrive) << c.name;
        EXPECT_EQ(controller.antiLock, c.antiLock) << c.name;
        EXPECT_EQ(controller.brake, c.brake) << c.name;
        EXPECT_FLOAT_EQ(controller.brakeTorque, c.brakeTorque) << c.name;
    }
}

}  // namespace
}  // namespace tb
