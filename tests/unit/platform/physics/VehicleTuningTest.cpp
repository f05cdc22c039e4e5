#include <cstdio>

#include <gtest/gtest.h>

#include "PhysicsScene.h"

namespace tb::test {

TEST(VehicleProbe, Print) {
    PhysicsWorld world;
    AddFlatGround(world);
    Offroader car = SpawnCar(world, glm::vec3(0));
    Drive(world, car, 2.0f);
    const WheelState ws = world.GetWheelState(car.wheels[0]);
    std::printf("rest y %.3f comp %.3f hit %.3f %.3f %.3f vis %.3f force %.1f\n", world.GetPose(car.body).position.y,
                ws.compression, ws.hit.point.x, ws.hit.point.y, ws.hit.point.z, ws.visualPose.position.y, ws.hit.force);
    car.model.controls.throttle = 1.0f;
    for (int s = 1; s <= 5; ++s) {
        Drive(world, car, 1.0f);
        std::printf("t=%d speed %.2f z %.2f rpm %.1f slip %.3f\n", s, car.model.ForwardSpeed(world),
                    world.GetPose(car.body).position.z, world.GetWheelState(car.wheels[2]).rpm,
                    world.GetWheelState(car.wheels[2]).forwardSlip);
    }
    car.model.controls.throttle = 0.0f;
    car.model.controls.brake = true;
    car.model.controls.brakeTorque = car.model.settings.maxBrakeTorque;
    for (int i = 0; i < 300; ++i) {
        Drive(world, car, kFixedStep);
        if (i % 10 == 0) { const WheelState w0 = world.GetWheelState(car.wheels[0]); const WheelState w2 = world.GetWheelState(car.wheels[2]);
            std::printf("  v %.2f slipF %.3f slipR %.3f FzF %.0f FzR %.0f\n", car.model.ForwardSpeed(world), w0.forwardSlip, w2.forwardSlip, w0.hit.force, w2.hit.force); }
        if (car.model.ForwardSpeed(world) < 0.1f) {
            std::printf("stopped after %.2f s\n", (i + 1) * kFixedStep);
            break;
        }
    }
}

}  // namespace tb::test
