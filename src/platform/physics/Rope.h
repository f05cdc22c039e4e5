#pragma once
// A rope of rigid-body rings joined end to end, laid straight between two anchor points.
// A heavy vehicle pulling light rings is a large mass ratio for an iterative solver, so the
// ring joints get extra solver iterations and one distance limit between the first and the
// last ring keeps the chain from stretching under load.
#include <vector>

#include "platform/physics/PhysicsTypes.h"

namespace tb {

class PhysicsWorld;

struct RopeDesc {
    glm::vec3 from{0.0f};  // world points the rope is laid between
    glm::vec3 to{0.0f, 0.0f, 5.0f};
    int rings = 10;
    float ringMass = 25.0f;
    float ringRadius = 0.06f;
    int layer = 0;
    int solverIterations = 40;
    bool limitStretch = true;
    std::uint64_t userId = 0;  // given to every ring's body and collider
};

struct Rope {
    std::vector<BodyId> rings;   // from `from` to `to`; each ring's +Y points along the rope
    std::vector<JointId> links;  // links[i] is on rings[i], connected to rings[i + 1]
    JointId stretchLimit = JointId::None;
    float segmentLength = 0.0f;
    glm::vec3 FirstRingEnd() const { return {0.0f, -0.5f * segmentLength, 0.0f}; }  // local
    glm::vec3 LastRingEnd() const { return {0.0f, 0.5f * segmentLength, 0.0f}; }    // local
};

Rope BuildRope(PhysicsWorld& world, const RopeDesc& desc);

// Fastens `body` at `anchor` (its own coordinates) to a ring's end with a joint on `body`,
// linear motion limited to nothing, rotation free.
JointId FastenToRing(PhysicsWorld& world, BodyId body, const glm::vec3& anchor, BodyId ring);
// Fastens a ring's end to `body` with a joint on the ring.
JointId FastenRingTo(PhysicsWorld& world, BodyId ring, const glm::vec3& ringAnchor, BodyId body);

}  // namespace tb
