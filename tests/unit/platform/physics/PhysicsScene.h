#pragma once
// Small worlds shared by the physics tests.
#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/physics/Offroader.h"
#include "platform/physics/PhysicsWorld.h"

namespace tb::test {

inline BodyId AddStaticBox(PhysicsWorld& world, const glm::vec3& centre, const glm::vec3& size, float friction = 1.0f,
                           const glm::quat& rotation = glm::quat(1, 0, 0, 0), int layer = 0) {
    BodyDesc body;
    body.type = BodyType::Static;
    body.pose = {centre, rotation};
    const BodyId id = world.CreateBody(body);
    ColliderDesc c;
    c.shape = BoxShape{size};
    c.friction = friction;
    c.layer = layer;
    world.CreateCollider(id, c);
    return id;
}

// A flat ground whose top is at y = 0.
inline BodyId AddFlatGround(PhysicsWorld& world, float size = 2000.0f, float friction = 1.0f) {
    return AddStaticBox(world, glm::vec3(0, -0.5f, 0), glm::vec3(size, 1.0f, size), friction);
}

// The vehicle's pivot height for which its wheels rest on y = 0.
inline float RestHeight() {
    return 0.85f;
}

inline Offroader SpawnCar(PhysicsWorld& world, const glm::vec3& at, const glm::quat& rotation = glm::quat(1, 0, 0, 0)) {
    OffroaderDesc desc;
    desc.pose = {at + glm::vec3(0, RestHeight(), 0), rotation};
    return BuildOffroader(world, desc);
}

// Steps the world with the car's controls applied each step.
inline void Drive(PhysicsWorld& world, Offroader& car, float seconds) {
    const int steps = static_cast<int>(seconds / kFixedStep + 0.5f);
    for (int i = 0; i < steps; ++i) {
        car.model.FixedStep(world);
        world.Step();
    }
}

inline float Speed(const PhysicsWorld& world, BodyId body) {
    const glm::vec3 v = world.GetVelocity(body);
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

}  // namespace tb::test
