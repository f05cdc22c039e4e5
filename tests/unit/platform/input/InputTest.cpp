/*
 * Checks how the input system merges its sources and tells a new press from a held one. Each test
 * builds its own world and input system, writes into a source such as the keyboard or the script,
 * and runs a frame before it reads through the static Input calls. The last test needs no world,
 * as it only looks up names.
 */
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/time/Time.h"

namespace tb {
namespace {

TEST(Input, ScriptOverridesAndSourcesCombine) {
    World world;
    InputSystem input(world);
    input.keyboard().axes["Horizontal"] = -1;
    // Strength is judged by size without sign: -1 beats 0.5, where a sum would give -0.5.
    input.touch().axes["Horizontal"] = 0.5f;
    world.Frame(0.016);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -1.0f);  // the stronger source wins
    // The script wins though 0.25 is weaker than the keyboard's -1, so it replaces the other
    // sources and does not compete with them.
    input.script().axes["Horizontal"] = 0.25f;
    world.Frame(0.016);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.25f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("NoSuchAxis"), 0.0f);
}

TEST(Input, KeyDownOnlyInTheFrameItWentDown) {
    World world;
    InputSystem input(world);
    input.script().keys[static_cast<std::size_t>(Key::R)] = true;
    world.Frame(0.016);
    EXPECT_TRUE(Input::GetKey(Key::R));
    EXPECT_TRUE(Input::GetKeyDown(Key::R));
    world.Frame(0.016);
    EXPECT_TRUE(Input::GetKey(Key::R));
    EXPECT_FALSE(Input::GetKeyDown(Key::R));
    // A key written into the script stays down until it is cleared, unlike PressScriptButton,
    // which lets go by itself after one frame.
    input.script().keys[static_cast<std::size_t>(Key::R)] = false;
    world.Frame(0.016);
    EXPECT_FALSE(Input::GetKey(Key::R));
}

TEST(Input, ScriptedButtonIsDownForOneFrame) {
    World world;
    InputSystem input(world);
    input.PressScriptButton("cfJ09");
    world.Frame(0.016);
    EXPECT_TRUE(Input::GetButtonDown("cfJ09"));
    world.Frame(0.016);
    EXPECT_FALSE(Input::GetButton("cfJ09"));
    EXPECT_FALSE(Input::GetButtonDown("cfJ09"));
}

TEST(Input, NamesAreExact) {
    Key k;
    EXPECT_TRUE(Input::KeyFromName("Space", k));
    EXPECT_EQ(k, Key::Space);
    EXPECT_FALSE(Input::KeyFromName("space", k));
    EXPECT_TRUE(Input::IsAxisName("Mouse X"));
    EXPECT_FALSE(Input::IsAxisName("horizontal"));
}

}  // namespace
}  // namespace tb
