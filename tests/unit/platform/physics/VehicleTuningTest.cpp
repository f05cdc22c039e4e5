/*
 * Prints how far the offroader climbs slopes and how far it turns while braking, over several
 * frictions, as figures for a person to read. Nothing is asserted, so the tests pass whatever the
 * numbers are. Each run builds its own PhysicsWorld, settles the car with a first Drive, then
 * changes the controls and drives on, so no state carries over.
 */
#include <cstdio>

#include <gtest/gtest.h>

#include "PhysicsScene.h"

namespace tb::test {

static float Climb(float degrees, bool awd, float friction) {
    PhysicsWorld world;
    // The negative angle tips +z uphill; ground, spawn point and car all share this rotation.
    const glm::quat r = glm::angleAxis(glm::radians(-degrees), glm::vec3(1, 0, 0));
    AddStaticBox(world, r * glm::vec3(0, -0.5f, 30), glm::vec3(40, 1, 80), friction, r);
    OffroaderDesc desc;
    desc.pose = {r * glm::vec3(0, RestHeight(), 0), r};
    Offroader car = BuildOffroader(world, desc);
    car.model.controls.allWheelDrive = awd;
    car.model.controls.brake = true; car.model.controls.brakeTorque = 4000;
    Drive(world, car, 1.0f);
    car.model.controls.brake = false;
    car.model.controls.throttle = 1.0f;
    Drive(world, car, 6.0f);
    // Back in the slope's own frame, z is the distance along the incline: negative means it slid
    // down.
    return (glm::inverse(r) * world.GetPose(car.body).position).z;
}

TEST(VehicleProbe, Slope) {
    for (float f : {1.0f, 0.8f}) for (float a : {24.f, 28.f, 32.f, 36.f}) {
        std::printf("friction %.1f angle %.0f awd %.2f rwd %.2f\n", f, a, Climb(a, true, f), Climb(a, false, f));
    }
}

static float Turn(bool abs, float friction) {
    PhysicsWorld world;
    AddFlatGround(world, 2000.0f, friction);
    Offroader car = SpawnCar(world, glm::vec3(0));
    Drive(world, car, 0.5f);
    world.SetVelocity(car.body, glm::vec3(0, 0, 15));
    Drive(world, car, 0.5f);
    car.model.controls.antiLock = abs;
    car.model.controls.brake = true; car.model.controls.brakeTorque = 4000;
    car.model.controls.steer = -1.0f;
    Drive(world, car, 1.5f);
    const glm::vec3 fwd = world.GetPose(car.body).rotation * glm::vec3(0, 0, 1);
    std::printf("  speed %.2f x %.2f\n", Speed(world, car.body), world.GetPose(car.body).position.x);
    // Positive is a turn towards -x: a heading of (-0.5, 0, 0.87) gives about 30 degrees.
    return glm::degrees(std::atan2(-fwd.x, fwd.z));
}

TEST(VehicleProbe, Abs) {
    for (float f : {0.2f, 0.3f, 1.0f}) {
        std::printf("friction %.1f yaw left abs %.1f noabs %.1f\n", f, Turn(true, f), Turn(false, f));
    }
}

}  // namespace tb::test
