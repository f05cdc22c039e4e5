/*
 * Creates one body, attaches a box collider and four wheels through its id, then hands the ids to
 * a VehicleModel that can drive the car.
 */
#include "platform/physics/Offroader.h"

#include "platform/physics/PhysicsWorld.h"

namespace tb {

Offroader BuildOffroader(PhysicsWorld& world, const OffroaderDesc& desc) {
    Offroader car;
    BodyDesc body;
    body.pose = desc.pose;
    body.mass = desc.mass;
    body.centreOfMass = desc.centreOfMass;
    body.angularDamping = 0.05f;
    body.neverSleep = true;
    body.userId = desc.userId;
    car.body = world.CreateBody(body);
    ColliderDesc chassis;
    chassis.shape = BoxShape{desc.chassisSize};
    chassis.layer = desc.layer;
    chassis.friction = 0.5f;
    chassis.userId = desc.userId;
    car.chassis = world.CreateCollider(car.body, chassis);
    // With the default sizes wheel 0 sits at (-0.85, -0.25, 1.45), which is front left because +Z
    // is forward; the axles below rely on this order.
    const float x[4] = {-desc.halfTrack, desc.halfTrack, -desc.halfTrack, desc.halfTrack};
    const float z[4] = {desc.halfWheelbase, desc.halfWheelbase, -desc.halfWheelbase, -desc.halfWheelbase};
    for (std::size_t i = 0; i < 4; ++i) {
        WheelParams p = desc.wheel;
        p.centre = glm::vec3(x[i], desc.wheelTop, z[i]);
        car.wheels[i] = world.CreateWheel(car.body, p);
    }
    car.model.body = car.body;
    car.model.settings = desc.settings;
    // Only the rear axle is marked driven, but allWheelDrive overrides that, so torque is split
    // over four wheels until it is cleared.
    car.model.axles = {Axle{car.wheels[0], car.wheels[1], false, true, 1.0f},
                       Axle{car.wheels[2], car.wheels[3], true, false, 0.0f}};
    car.model.controls.allWheelDrive = true;
    car.model.controls.antiLock = true;
    return car;
}

}  // namespace tb
