#pragma once
// A configurable joint between a body and a connected body. Motions are per axis of the
// joint frame (the owner body's axes at the anchor).
#include <array>

#include "platform/physics/PhysicsTypes.h"

namespace tb {

enum class JointMotion { Locked, Limited, Free };

struct JointDesc {
    BodyId body = BodyId::None;
    BodyId connectedBody = BodyId::None;
    glm::vec3 anchor{0.0f};  // in the body's own coordinates
    // The connected anchor is taken from where the anchor is when the joint is (re)connected,
    // so connecting never yanks the bodies together.
    std::array<JointMotion, 3> linear{JointMotion::Free, JointMotion::Free, JointMotion::Free};
    std::array<JointMotion, 3> angular{JointMotion::Free, JointMotion::Free, JointMotion::Free};
    float linearLimit = 0.0f;   // metres either side on each limited linear axis
    float angularLimit = 0.0f;  // degrees either side on each limited angular axis
    // With no connected body the joint holds nothing, unless this pins it to the world.
    bool pinToWorldWhenUnconnected = false;
    int solverIterations = 0;  // 0: the world's default
};

}  // namespace tb
