// The speed readout: whole km/h of the body it reads, the drive switches, and what it shows
// when the vehicle or its Text is missing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "driving/Speedometer.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/physics/scene/PhysicsSystem.h"
#include "platform/physics/scene/VehicleController.h"
#include "platform/time/Time.h"

namespace tb {
namespace {

// Checks the speed readout from its text functions up to a Speedometer running on a HUD. The
// functions turn metres per second into whole km/h without a sign, and show dashes for values that
// are not finite. The fixture then gives a body a velocity, runs a frame and reads the Text that
// the meter wrote. The meter takes either the vehicle wired to it or, with followDriven, the one
// whose controller is enabled.
TEST(SpeedKmhText, RoundsToWholeKilometresAnHour) {
    struct Case {
        float metresPerSecond;
        const char* shown;
    } cases[] = {
        {0.0f, "0"},
        {0.1f, "0"},
        {0.14f, "1"},  // 0.504 km/h rounds up
        {-0.001f, "0"},
        {10.0f, "36"},
        {27.78f, "100"},
        {-5.0f, "18"},
        {30.0f, "108"},
        {std::numeric_limits<float>::quiet_NaN(), "--"},
        {std::numeric_limits<float>::infinity(), "--"},
    };
    // The factor is 3.6: 0.1 gives 0.36 and shows 0, 27.78 gives 100.008 and shows 100, and -5
    // shows 18. A tiny negative speed must read "0", not "-0".
    for (const Case& c : cases) EXPECT_EQ(SpeedKmhText(c.metresPerSecond), c.shown) << c.metresPerSecond;
}

TEST(DriveModesText, NamesBothSwitches) {
    EXPECT_EQ(DriveModesText(true, false), "4x4 ON   ABS OFF");
    EXPECT_EQ(DriveModesText(false, true), "4x4 OFF   ABS ON");
}

class SpeedometerOnAVehicle : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Log::SetEcho(false);
        Log::ResetCounts();
        physics.world().SetGravity(glm::vec3(0));
        body = &car.AddComponent<Rigidbody>();
        body->SetMass(1000);
        controller = &car.AddComponent<VehicleController>();
        controller->SetEnabled(false);  // nothing but the velocity we give it moves the body
        // Wired straight to the body, so the meter reads this vehicle even though its controller
        // is disabled; that holds as long as followDriven is off.
        meter.vehicle = Ref<Rigidbody>(body);
        meter.modesText = Ref<Text>(&modes);
    }
    World world;
    InputSystem input{world};
    PhysicsSystem physics{world};
    GameObject& car = GameObject::Create("Car");
    GameObject& hud = GameObject::Create("Hud");
    Text& speed = hud.AddComponent<Text>();
    Text& modes = GameObject::Create("Modes", &hud).AddComponent<Text>();
    // Added to the same object as the `speed` Text, which the meter finds without being told; the
    // `modes` Text sits on a child and has to be wired.
    Speedometer& meter = hud.AddComponent<Speedometer>();
    Rigidbody* body = nullptr;
    VehicleController* controller = nullptr;
};

TEST_F(SpeedometerOnAVehicle, WritesTheBodysSpeedAndSwitchesEveryFrame) {
    world.Frame(0.02);
    body->SetVelocity({0, 0, 5});
    controller->allWheelDrive = true;
    world.Frame(0.02);
    EXPECT_EQ(speed.text, "18");
    EXPECT_EQ(modes.text, "4x4 ON   ABS OFF");
    body->SetVelocity({0, 0, -20});
    controller->antiLock = true;
    world.Frame(0.02);
    EXPECT_EQ(speed.text, "72");  // reversing reads the same
    EXPECT_EQ(modes.text, "4x4 ON   ABS ON");
}

TEST_F(SpeedometerOnAVehicle, ReadsOnlyTheSpeedAlongTheNose) {
    // Turning the car separates its nose from the world's Z axis. Along X, 10 m/s reads 36; the
    // same speed along Z is now sideways and reads 0, which a plain velocity length would not
    // give.
    car.transform().SetEulerAngles({0, 90, 0});  // nose along +X
    world.Frame(0.02);
    body->SetVelocity({10, 0.2, 0});  // the springs' bounce at rest is no speed
    world.Frame(0.02);
    EXPECT_EQ(speed.text, "36");
    body->SetVelocity({0, 0.2, 10});  // sliding sideways
    world.Frame(0.02);
    EXPECT_EQ(speed.text, "0");
}

TEST_F(SpeedometerOnAVehicle, ShowsDashesWithoutAVehicleAndPicksUpANewOne) {
    world.Frame(0.02);
    body->SetVelocity({0, 0, 10});
    // Without a vehicle the speed turns to dashes, but the switches' text is emptied, so no old
    // state stays on show.
    meter.SetVehicle(nullptr);
    world.Frame(0.02);
    EXPECT_EQ(speed.text, "--");
    EXPECT_EQ(modes.text, "");
    meter.SetVehicle(&car);
    world.Frame(0.02);
    EXPECT_EQ(speed.text, "36");
    // Here the vehicle goes away without SetVehicle being told, and the meter must notice by
    // itself. The frames after it give the destruction time to take effect.
    GameObject::Destroy(car);
    world.Frame(0.02);
    world.Frame(0.02);
    EXPECT_EQ(speed.text, "--");
    // A missing vehicle is a normal state and logs nothing, unlike a missing Text.
    EXPECT_EQ(Log::CountContaining("Speedometer"), 0u);
}

// A HUD shared by several vehicles reads whichever one is driven, and "--" on foot.
TEST_F(SpeedometerOnAVehicle, FollowingTheDrivenVehicleReadsTheOneInUse) {
    GameObject& other = GameObject::Create("Other");
    Rigidbody& otherBody = other.AddComponent<Rigidbody>();
    otherBody.SetMass(1000);
    VehicleController& otherController = other.AddComponent<VehicleController>();
    meter.followDriven = true;
    meter.vehicle = Ref<Rigidbody>(body);
    world.Frame(0.02);
    // With both controllers off nobody drives, although both bodies move; a reading of 36 would
    // mean that the wired vehicle was still used.
    otherController.SetEnabled(false);
    controller->SetEnabled(false);
    body->SetVelocity({0, 0, 10});
    otherBody.SetVelocity({0, 0, 20});
    world.Frame(0.02);
    EXPECT_EQ(speed.text, "--");  // nobody drives: the wired vehicle is not read either
    // Only the enabled state changes: the other body's 20 m/s shows as 72, and the switches now
    // come from its controller as well.
    otherController.SetEnabled(true);
    world.Frame(0.02);
    EXPECT_EQ(speed.text, "72");
    EXPECT_EQ(modes.text, "4x4 OFF   ABS OFF");
    otherController.SetEnabled(false);
    controller->SetEnabled(true);
    controller->allWheelDrive = true;
    body->SetVelocity({0, 0, 10});
    world.Frame(0.02);
    EXPECT_EQ(speed.text, "36");
    EXPECT_EQ(modes.text, "4x4 ON   ABS OFF");
}

// The complaint is repeated each frame, not given once: two frames make two lines, each with the
// object's path in the scene.
TEST(Speedometer, WithoutATextItSaysWhereOnceAFrame) {
    Time::Reset();
    Log::SetEcho(false);
    Log::ResetCounts();
    World world;
    GameObject::Create("Hud").AddComponent<Speedometer>();
    world.Frame(0.02);
    world.Frame(0.02);
    EXPECT_EQ(Log::CountContaining("Speedometer on /Hud has no Text"), 2u);
}

}  // namespace
}  // namespace tb
