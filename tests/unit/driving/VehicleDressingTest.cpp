/*
 * Drives small vehicle and camera components through whole world frames, with scripted keys and
 * chosen frame times, and checks the resulting transforms and log lines. Most tests build their
 * objects, run a frame so that start-up work is done, then change something and run more. Missing
 * references are observed through the log, because the world goes on running after them.
 */
#include <gtest/gtest.h>

#include "driving/VehicleDressing.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/rig/CameraBrain.h"
#include "platform/time/Time.h"

namespace tb {
namespace {

// The world comes before the input system that is built on it. Clock and log counts are reset for
// each test because they outlive the fixture.
class Dressing : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Log::SetEcho(false);
        Log::ResetCounts();
    }
    World world;
    InputSystem input{world};
};

// A roll of 180 degrees about z flips up and right but leaves forward at +Z, so moving back 5
// lowers z from 3 to -2 and leaves x and y alone.
TEST_F(Dressing, ResetMovesBackAlongTheVehiclesOwnAxisOncePerPress) {
    GameObject& truck = GameObject::Create("Truck");
    truck.transform().SetEulerAngles({0, 0, 180});  // on its roof, facing +Z
    truck.transform().SetPosition({1, 2, 3});
    GameObject::Create("Reset").AddComponent<reseting>().myTruck = Ref<GameObject>(&truck);
    world.Frame(0.016);
    input.script().keys[static_cast<std::size_t>(Key::R)] = true;
    for (int i = 0; i < 5; ++i) world.Frame(0.016);  // held: moves once
    glm::vec3 p = truck.transform().position();
    EXPECT_NEAR(p.x, 1, 1e-4);
    EXPECT_NEAR(p.y, 2, 1e-4);
    EXPECT_NEAR(p.z, -2, 1e-4);
    input.script().keys[static_cast<std::size_t>(Key::R)] = false;
    // This frame lets the release be seen; without it the key would still count as held and the
    // second press would not move the truck from -2 to -7.
    world.Frame(0.016);
    input.script().keys[static_cast<std::size_t>(Key::R)] = true;
    world.Frame(0.016);
    EXPECT_NEAR(truck.transform().position().z, -7, 1e-4);
}

TEST_F(Dressing, ResetWithoutATruckStopsOnlyThatCall) {
    GameObject::Create("Reset").AddComponent<reseting>();
    input.script().keys[static_cast<std::size_t>(Key::R)] = true;
    world.Frame(0.016);
    EXPECT_EQ(Log::CountContaining("missing reference"), 1u);
    world.Frame(0.016);  // held, not pressed again: no new error
    EXPECT_EQ(Log::CountContaining("missing reference"), 1u);
}

TEST_F(Dressing, FlagSpinsAtItsSpeedWhateverTheFrameRate) {
    for (double dt : {1.0 / 30, 1.0 / 60, 1.0 / 144}) {
        GameObject& flag = GameObject::Create("Flag");
        flag.AddComponent<FlagRotation>();
        // About 0.9 s at each rate: 27, 54 or 130 frames. At 100 degrees a second that is some 90
        // degrees, well short of a wrap, and the expected angle uses the rounded frame count.
        const int frames = static_cast<int>(std::lround(0.9 / dt));  // Start and Update share the first
        for (int i = 0; i < frames; ++i) world.Frame(dt);
        EXPECT_NEAR(flag.transform().eulerAngles().y, 100.0 * frames * dt, 0.05) << dt;
        GameObject::Destroy(flag);
        world.Frame(dt);
    }
}

TEST_F(Dressing, RotationLockKeepsTheWorldRotationUnderATurningParent) {
    GameObject& parent = GameObject::Create("Parent");
    GameObject& child = GameObject::Create("Child", &parent);
    child.transform().SetEulerAngles({0, 30, 0});
    child.AddComponent<RotationLock>();
    // The lock has to see the child's yaw of 30 before the parent turns, hence a frame in between.
    world.Frame(0.016);
    parent.transform().SetEulerAngles({0, 90, 10});
    parent.transform().SetPosition({4, 0, 0});
    world.Frame(0.016);
    glm::vec3 e = child.transform().eulerAngles();
    EXPECT_NEAR(e.y, 30, 1e-3);
    EXPECT_NEAR(e.z, 0, 1e-3);
    EXPECT_NEAR(child.transform().position().x, 4, 1e-4);  // position still follows the parent
}

TEST_F(Dressing, YoloMakesCameraSwitchesCut) {
    GameObject& cam = GameObject::Create("Main Camera");
    CameraBrain& brain = cam.AddComponent<CameraBrain>();
    test& t = GameObject::Create("Debug").AddComponent<test>();
    t.cameraMain = Ref<GameObject>(&cam);
    world.Frame(0.016);  // Start looks the brain up
    EXPECT_EQ(t.Brain.get(), &brain);
    t.YOLO();
    EXPECT_FLOAT_EQ(brain.defaultBlend, 0.0f);
}

// No frame runs here: adding the components and deactivating the object are enough to write the
// lines. Exact matching matters, since "Enable" is also contained in "Enabled".
TEST_F(Dressing, EnableAndDisableLines) {
    GameObject& a = GameObject::Create("A");
    a.AddComponent<onDis>();
    a.AddComponent<CheckingDisable>();
    a.SetActive(false);
    EXPECT_EQ(Log::CountExact("Enabled"), 1u);
    EXPECT_EQ(Log::CountExact("Disabled"), 1u);
    EXPECT_EQ(Log::CountExact("Enable"), 1u);
    EXPECT_EQ(Log::CountExact("Disable"), 1u);
}

}  // namespace
}  // namespace tb
