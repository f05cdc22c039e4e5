#include <gtest/gtest.h>

#include "platform/app/Autopilot.h"
#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace tb {
namespace {

// A stop that follows no drive (a failed line of a script sent to a playing game) must leave
// the axes to the player's fingers; a stop after a drive lets go with the axes at rest.
TEST(Autopilot, StopsOnlyWhatItDrove) {
    World world;
    InputSystem input(world);
    input.touch().axes["Vertical"] = 1;
    Autopilot autopilot;
    autopilot.Stop();
    input.BeginFrame();
    EXPECT_EQ(input.Axis("Vertical"), 1);

    GameObject& target = GameObject::Create("Target");
    std::string error;
    EXPECT_FALSE(autopilot.Step(target, false, error));  // nothing to drive in an empty world
    autopilot.Stop();
    input.BeginFrame();
    EXPECT_EQ(input.Axis("Vertical"), 0);
    EXPECT_EQ(input.Axis("Horizontal"), 0);
}

}  // namespace
}  // namespace tb
