#pragma once
// A walking character: a kinematic capsule moved by collide-and-slide.
#include "platform/physics/PhysicsTypes.h"

namespace tb {

struct CharacterDesc {
    glm::vec3 position{0.0f};  // the capsule's centre
    float radius = 0.35f;
    float height = 1.8f;       // including the caps
    float slopeLimit = 45.0f;  // degrees: steeper ground is a wall
    float stepOffset = 0.3f;
    float skinWidth = 0.02f;
    bool useGravity = true;
    float pushImpulse = 30.0f;  // N s per step given to a dynamic body walked into
    int layer = 0;
    std::uint64_t bodyUserId = 0;
    std::uint64_t colliderUserId = 0;
};

struct CharacterState {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};  // of the last move
    bool grounded = false;
    bool hitSides = false;
    bool hitAbove = false;
    BodyId body = BodyId::None;  // its kinematic body, for triggers and queries
    ColliderId collider = ColliderId::None;
};

}  // namespace tb
