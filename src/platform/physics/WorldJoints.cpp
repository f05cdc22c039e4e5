// Configurable joints on btGeneric6DofSpring2Constraint, and distance limits. A joint is
// rebuilt whenever its bodies or settings change; the connected anchor is taken from where
// the anchor is at that moment.
#include <cmath>

#include <fmt/format.h>
#include <glm/trigonometric.hpp>

#include "platform/log/Log.h"
#include "platform/physics/detail/WorldImpl.h"

namespace tb {
namespace detail {

JointRec::~JointRec() = default;

namespace {

// Bullet's convention: lo == hi locked, lo < hi limited, lo > hi free.
void SetMotion(btGeneric6DofSpring2Constraint& c, int axis, JointMotion motion, float limit) {
    switch (motion) {
        case JointMotion::Locked:
            c.setLimit(axis, 0.0f, 0.0f);
            break;
        case JointMotion::Limited:
            // A limit of 0 makes both ends equal, which Bullet treats as locked.
            c.setLimit(axis, -limit, limit);
            break;
        case JointMotion::Free:
            c.setLimit(axis, 1.0f, -1.0f);
            break;
    }
}

// Gives the body's rigid body if it can take part in a joint now; null covers an unknown id, a
// body without a rigid body and one outside the world.
btRigidBody* ActiveRigid(const Slots<BodyRec>& bodies, BodyId id) {
    BodyRec* body = bodies.Find(static_cast<std::uint32_t>(id));
    return body && body->rigid && body->inWorld ? body->rigid.get() : nullptr;
}

}  // namespace

// Detaches the joint without freeing it. It can be called on a joint that is already out of the
// world, so callers need not check first.
void WorldImpl::RemoveJointFromWorld(JointRec& joint) {
    if (joint.inWorld) {
        if (joint.constraint) {
            world.removeConstraint(joint.constraint.get());
        }
        if (joint.distance) {
            world.removeAction(joint.distance.get());
        }
    }
    joint.inWorld = false;
}

// Creates the constraint afresh from joint.desc and the bodies' current poses. If it returns early
// the record stays with inWorld false, and a later rebuild can bring the joint back.
void WorldImpl::RebuildJoint(JointRec& joint) {
    // The world holds a raw pointer to the constraint, so it must be removed there before the
    // reset frees it.
    RemoveJointFromWorld(joint);
    joint.constraint.reset();
    const JointDesc& d = joint.desc;
    const BodyRec* owner = bodies.Find(static_cast<std::uint32_t>(d.body));
    btRigidBody* a = ActiveRigid(bodies, d.body);
    if (a == nullptr) {
        return;
    }
    // A rigid body's origin is its centre of mass, while the anchor is given from the pivot.
    // Anchor y 2 with the centre at y 0.5 becomes 1.5.
    const btTransform frameA(btQuaternion::getIdentity(), ToBt(d.anchor - owner->desc.centreOfMass));
    if (joint.distance) {
        return;  // distance limits keep their bodies; see CreateDistanceLimit
    }
    const BodyRec* other = bodies.Find(static_cast<std::uint32_t>(d.connectedBody));
    btRigidBody* b = ActiveRigid(bodies, d.connectedBody);
    // A body that is in the world without a rigid body does not move, so the joint is fixed to the
    // world at the anchor's present place.
    const bool toStatic = other != nullptr && other->inWorld && !other->rigid;
    if (b == nullptr && !toStatic && !d.pinToWorldWhenUnconnected) {
        return;  // nothing to hold on to: the joint is released
    }
    if (b != nullptr) {
        // Expresses the anchor's world frame in b's space, so the joint starts with no error to
        // correct. Without rotation, a at x 3 with frameA at 1 puts the anchor at 4; with b at x
        // 10, frameB is at -6.
        const btTransform frameB = b->getWorldTransform().inverse() * (a->getWorldTransform() * frameA);
        joint.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(*a, *b, frameA, frameB);
    } else {
        joint.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(*a, frameA);
    }
    auto& c = *joint.constraint;
    // Bullet numbers the linear axes 0..2 and the angular ones 3..5. Angular limits are stored in
    // degrees and converted here, so 90 becomes about 1.571.
    for (int i = 0; i < 3; ++i) {
        SetMotion(c, i, d.linear[static_cast<std::size_t>(i)], d.linearLimit);
        SetMotion(c, i + 3, d.angular[static_cast<std::size_t>(i)], glm::radians(d.angularLimit));
    }
    if (d.solverIterations > 0) {
        c.setOverrideNumSolverIterations(d.solverIterations);
    }
    // The second argument turns off collisions between the two linked bodies.
    world.addConstraint(&c, true);
    joint.inWorld = true;
}

// Call this before a body's rigid body goes away, since the constraints refer to it. When the body
// is not being destroyed, the records stay and RestoreJointsOf can revive them.
void WorldImpl::DetachJointsOf(BodyId body, bool destroying) {
    for (auto& slot : joints.items) {
        if (!slot) {
            continue;
        }
        JointRec& j = *slot;
        const bool owner = j.desc.body == body;
        const bool connected = j.desc.connectedBody == body;
        if (!owner && !connected) {
            continue;
        }
        RemoveJointFromWorld(j);
        j.constraint.reset();
        // A joint dies with its owner, and a distance limit with either of its bodies.
        if (destroying && (owner || j.distance)) {
            slot.reset();
        } else if (destroying) {
            // Cleared before the rebuild, so the lookup cannot find the body being destroyed.
            // RebuildJoint then pins the joint to the world or releases it, depending on
            // pinToWorldWhenUnconnected.
            j.desc.connectedBody = BodyId::None;
            RebuildJoint(j);
        }
    }
}

// Counterpart of DetachJointsOf, for when a body is in the world again. Ordinary joints are
// rebuilt at the current poses; distance limits are kept objects and are merely added back.
void WorldImpl::RestoreJointsOf(BodyId body) {
    for (auto& slot : joints.items) {
        if (slot && (slot->desc.body == body || slot->desc.connectedBody == body)) {
            if (slot->distance) {
                // Taken out first so that a limit already in the world is not added a second time.
                RemoveJointFromWorld(*slot);
                if (ActiveRigid(bodies, slot->desc.body) && ActiveRigid(bodies, slot->desc.connectedBody)) {
                    world.addAction(slot->distance.get());
                    slot->inWorld = true;
                }
            } else {
                RebuildJoint(*slot);
            }
        }
    }
}

}  // namespace detail

using detail::JointRec;

namespace {
// Returns an empty string when the description is usable, otherwise the reason. Having no
// connected body is allowed.
std::string CheckJoint(const detail::WorldImpl& w, const JointDesc& d) {
    const detail::BodyRec* body = w.bodies.Find(static_cast<std::uint32_t>(d.body));
    if (body == nullptr || body->desc.type == BodyType::Static) {
        return fmt::format("body {} is not a moving body", static_cast<std::uint32_t>(d.body));
    }
    if (d.connectedBody != BodyId::None && w.bodies.Find(static_cast<std::uint32_t>(d.connectedBody)) == nullptr) {
        return fmt::format("connected body {} does not exist", static_cast<std::uint32_t>(d.connectedBody));
    }
    if (d.connectedBody == d.body) {
        return "a joint cannot connect a body to itself";
    }
    // Written as negated comparisons so that NaN is refused; infinity passes those and is caught
    // by isfinite.
    if (!(d.linearLimit >= 0.0f) || !(d.angularLimit >= 0.0f) || !std::isfinite(d.linearLimit) ||
        !std::isfinite(d.angularLimit)) {
        return "limits must be finite and >= 0";
    }
    return {};
}
}  // namespace

// A valid id does not mean that the joint holds: RebuildJoint may find no partner and leave it
// inactive, which JointActive reports.
JointId PhysicsWorld::CreateJoint(const JointDesc& desc) {
    auto& w = *m_impl;
    if (const std::string error = CheckJoint(w, desc); !error.empty()) {
        Log::Write(fmt::format("physics: CreateJoint: {}", error));
        return JointId::None;
    }
    auto rec = std::make_unique<JointRec>();
    // As with colliders, the id is the slot index plus one, so the push_back must follow without
    // another joint being added in between.
    rec->id = static_cast<JointId>(w.joints.NextId());
    rec->desc = desc;
    JointRec& joint = *rec;
    w.joints.items.push_back(std::move(rec));
    w.RebuildJoint(joint);
    return joint.id;
}

JointId PhysicsWorld::CreateDistanceLimit(BodyId a, const glm::vec3& anchorA, BodyId b, const glm::vec3& anchorB,
                                          float length) {
    auto& w = *m_impl;
    detail::BodyRec* ra = w.Body(a, "CreateDistanceLimit");
    detail::BodyRec* rb = w.Body(b, "CreateDistanceLimit");
    // Both bodies need a rigid body now, because the limit is bound to them directly. The negated
    // length test also refuses NaN.
    if (ra == nullptr || rb == nullptr || !ra->rigid || !rb->rigid || a == b || !(length > 0.0f)) {
        Log::Write(
            "physics: CreateDistanceLimit: needs two different moving bodies and a "
            "length above 0");
        return JointId::None;
    }
    auto rec = std::make_unique<JointRec>();
    rec->id = static_cast<JointId>(w.joints.NextId());
    rec->desc.body = a;
    rec->desc.connectedBody = b;
    rec->desc.anchor = anchorA;
    rec->distance =
        std::make_unique<detail::DistanceLimit>(*ra->rigid, detail::ToBt(anchorA - ra->desc.centreOfMass), *rb->rigid,
                                                detail::ToBt(anchorB - rb->desc.centreOfMass), length);
    // Copied before the record is moved away.
    const JointId id = rec->id;
    w.joints.items.push_back(std::move(rec));
    // Adds the new limit to the world if both bodies are active. It walks through all joints of a,
    // so a's ordinary joints are rebuilt at their current poses too.
    w.RestoreJointsOf(a);
    return id;
}

void PhysicsWorld::DestroyJoint(JointId id) {
    JointRec* joint = m_impl->Joint(id, "DestroyJoint");
    if (joint != nullptr) {
        // The world must drop its raw pointers before the slot frees the objects.
        m_impl->RemoveJointFromWorld(*joint);
        m_impl->joints.items[static_cast<std::uint32_t>(id) - 1].reset();
    }
}

JointDesc PhysicsWorld::GetJoint(JointId id) const {
    const JointRec* joint = m_impl->Joint(id, "GetJoint");
    return joint ? joint->desc : JointDesc{};
}

void PhysicsWorld::SetJointConnectedBody(JointId id, BodyId connected) {
    JointRec* joint = m_impl->Joint(id, "SetJointConnectedBody");
    if (joint == nullptr) {
        return;
    }
    // The change is tried on a copy, so a refused request leaves the joint as it was.
    JointDesc desc = joint->desc;
    desc.connectedBody = connected;
    if (const std::string error = CheckJoint(*m_impl, desc); !error.empty()) {
        Log::Write(
            fmt::format("physics: SetJointConnectedBody on joint {}: {}", static_cast<std::uint32_t>(id), error));
        return;
    }
    if (joint->distance && connected != BodyId::None) {
        Log::Write(
            fmt::format("physics: SetJointConnectedBody: joint {} is a distance limit, "
                        "which can only be released",
                        static_cast<std::uint32_t>(id)));
        return;
    }
    joint->desc.connectedBody = connected;
    // Reached only when releasing a limit, because another body was refused above. The record
    // keeps its slot until DestroyJoint.
    if (joint->distance) {
        m_impl->RemoveJointFromWorld(*joint);
        return;
    }
    m_impl->RebuildJoint(*joint);
}

// The rebuild also takes a new connected anchor from the current poses, so the joint holds from
// where the bodies are now. Distance limits ignore the call.
void PhysicsWorld::SetJointAnchor(JointId id, const glm::vec3& anchor) {
    JointRec* joint = m_impl->Joint(id, "SetJointAnchor");
    if (joint != nullptr && !joint->distance) {
        joint->desc.anchor = anchor;
        m_impl->RebuildJoint(*joint);
    }
}

void PhysicsWorld::SetJointLinearMotion(JointId id, int axis, JointMotion motion) {
    JointRec* joint = m_impl->Joint(id, "SetJointLinearMotion");
    if (joint == nullptr || joint->distance) {
        return;
    }
    if (axis < 0 || axis > 2) {
        Log::Write(fmt::format("physics: SetJointLinearMotion: axis {} of joint {} is not 0..2", axis,
                               static_cast<std::uint32_t>(id)));
        return;
    }
    // Changes one axis and leaves the other two alone; the constraint is replaced because
    // RebuildJoint sets its limits from desc.
    joint->desc.linear[static_cast<std::size_t>(axis)] = motion;
    m_impl->RebuildJoint(*joint);
}

void PhysicsWorld::SetJointLinearLimit(JointId id, float limit) {
    JointRec* joint = m_impl->Joint(id, "SetJointLinearLimit");
    if (joint == nullptr || joint->distance) {
        return;
    }
    if (!(limit >= 0.0f) || !std::isfinite(limit)) {
        Log::Write(fmt::format("physics: SetJointLinearLimit: joint {} got {}, needs >= 0",
                               static_cast<std::uint32_t>(id), limit));
        return;
    }
    // One value shared by the linear axes set to Limited. It is stored even if none is, and takes
    // effect once an axis becomes Limited.
    joint->desc.linearLimit = limit;
    m_impl->RebuildJoint(*joint);
}

// False for an unknown id as well as for a joint that is released or whose bodies are out of the
// world.
bool PhysicsWorld::JointActive(JointId id) const {
    const JointRec* joint = m_impl->Joint(id, "JointActive");
    return joint != nullptr && joint->inWorld;
}

}  // namespace tb
