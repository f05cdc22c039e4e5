/*
 * Lays a straight row of capsule bodies between two world points and pins each to the next with a
 * joint whose anchors may not drift apart. Positions, capsule lengths and joint anchors all derive
 * from one segment length, so it has to be set before the first ring is made. The same joint
 * set-up also fastens other bodies to a ring.
 */
#include "platform/physics/Rope.h"

#include <glm/geometric.hpp>

#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorld.h"

namespace tb {

namespace {
JointDesc BallJoint(BodyId body, const glm::vec3& anchor, BodyId connected, int iterations) {
    JointDesc j;
    j.body = body;
    j.connectedBody = connected;
    j.anchor = anchor;
    // Limited on all three axes with a limit of 0 leaves no linear travel.
    j.linear = {JointMotion::Limited, JointMotion::Limited, JointMotion::Limited};
    j.linearLimit = 0.0f;
    j.solverIterations = iterations;
    return j;
}
}  // namespace

Rope BuildRope(PhysicsWorld& world, const RopeDesc& desc) {
    Rope rope;
    const glm::vec3 span = desc.to - desc.from;
    const float length = glm::length(span);
    // The negated comparisons also reject NaN, and the caller then gets a Rope with no rings or
    // joints.
    if (desc.rings < 2 || !(length > 0.0f) || !(desc.ringMass > 0.0f) || !(desc.ringRadius > 0.0f)) {
        Log::Write(
            "physics: BuildRope: needs 2+ rings, two different end points, a ring mass "
            "and radius above 0");
        return rope;
    }
    rope.segmentLength = length / static_cast<float>(desc.rings);
    const glm::vec3 dir = span / length;
    const glm::quat along(glm::vec3(0, 1, 0), dir);  // shortest arc from +Y
    for (int i = 0; i < desc.rings; ++i) {
        BodyDesc body;
        // The half puts each ring in the middle of its segment: 10 rings over 5 m give 0.5 m
        // segments with centres at 0.25, 0.75 and so on to 4.75.
        body.pose.position = desc.from + dir * (rope.segmentLength * (static_cast<float>(i) + 0.5f));
        body.pose.rotation = along;
        body.mass = desc.ringMass;
        body.angularDamping = 0.3f;
        body.linearDamping = 0.05f;
        body.userId = desc.userId;
        const BodyId ring = world.CreateBody(body);
        ColliderDesc shape;
        shape.shape = CapsuleShape{desc.ringRadius, rope.segmentLength, 1};
        shape.layer = desc.layer;
        shape.userId = desc.userId;
        world.CreateCollider(ring, shape);
        rope.rings.push_back(ring);
    }
    for (std::size_t i = 0; i + 1 < rope.rings.size(); ++i) {
        // The anchor is local to ring i: for those 0.5 m segments, ring 0's centre at 0.25 plus
        // 0.25 is 0.5, where ring 1 begins.
        rope.links.push_back(
            world.CreateJoint(BallJoint(rope.rings[i], rope.LastRingEnd(), rope.rings[i + 1], desc.solverIterations)));
    }
    if (desc.limitStretch) {
        rope.stretchLimit = world.CreateDistanceLimit(rope.rings.front(), rope.FirstRingEnd(), rope.rings.back(),
                                                      rope.LastRingEnd(), length);
    }
    return rope;
}

JointId FastenToRing(PhysicsWorld& world, BodyId body, const glm::vec3& anchor, BodyId ring) {
    return world.CreateJoint(BallJoint(body, anchor, ring, 40));
}

JointId FastenRingTo(PhysicsWorld& world, BodyId ring, const glm::vec3& ringAnchor, BodyId body) {
    return world.CreateJoint(BallJoint(ring, ringAnchor, body, 40));
}

}  // namespace tb
