// Making and removing the physics records that live components stand for.
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/log/Log.h"
#include "platform/physics/scene/CharacterController.h"
#include "platform/physics/scene/ConfigurableJoint.h"
#include "platform/physics/scene/PhysicsSystem.h"
#include "platform/physics/scene/Rigidbody.h"
#include "platform/physics/scene/WheelCollider.h"

namespace tb {

namespace {

Pose WorldPose(const GameObject& o) {
    return Pose{o.transform().position(), o.transform().rotation()};
}

// `world` seen from `frame`.
Pose Relative(const Pose& frame, const Pose& world) {
    // With an unrotated frame at (10, 0, 0), a world position of (12, 1, 0) becomes (2, 1, 0).
    // Scale plays no part, as a Pose holds none.
    const glm::quat inv = glm::inverse(frame.rotation);
    return Pose{inv * (world.position - frame.position), inv * world.rotation};
}

bool Finite(float v) {
    return std::isfinite(v);
}

// Starts at the object itself and climbs. It finds a Rigidbody whether or not that has a physics
// body yet, which AttachWheel relies on to tell "not ready" from "none there".
Rigidbody* NearestRigidbody(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent())
        if (auto* rb = o->GetComponent<Rigidbody>()) return rb;
    return nullptr;
}

}  // namespace

void PhysicsSystem::Fail(const Component& c, const std::string& what) {
    m_failed.insert(&c);
    Log::Write(fmt::format("physics: {} on {}: {}", c.typeName(), c.gameObject().Path(), what));
}

void PhysicsSystem::CreateBody(Rigidbody& rb) {
    BodyDesc d;
    d.type = rb.m_kinematic ? BodyType::Kinematic : BodyType::Dynamic;
    d.pose = WorldPose(rb.gameObject());
    d.mass = rb.m_mass;
    // The negated comparison also catches NaN. On failure m_body stays None, which the attach
    // functions below check.
    if (!(d.mass > 0.0f) || !Finite(d.mass)) {
        Fail(rb, fmt::format("mass must be above 0, got {}", rb.m_mass));
        return;
    }
    d.centreOfMass = rb.m_centreOfMass;
    // Non-finite damping counts as 0 and the rest is held to 0..1, so a drag of 3 acts as 1.
    d.linearDamping = std::clamp(Finite(rb.drag) ? rb.drag : 0.0f, 0.0f, 1.0f);
    d.angularDamping = std::clamp(Finite(rb.angularDrag) ? rb.angularDrag : 0.0f, 0.0f, 1.0f);
    d.useGravity = rb.useGravity;
    d.userId = rb.InstanceId();
    rb.m_body = m_physics->CreateBody(d);
    if (rb.m_body == BodyId::None) {
        Fail(rb, "the physics world refused the body");
        return;
    }
    // Remembers the pose the body was created with, so the component and the physics record start
    // out in agreement.
    rb.m_synced = d.pose;
    rb.m_syncedStamp = 0;
    m_bodyById[rb.m_body] = &rb;
    // Colliders and wheels below it that were static or on a body further up are now its.
    for (Collider* c : m_colliders)
        if (c->m_collider != ColliderId::None && c->m_attached != &rb && !c->StaticOnly() &&
            OwnerOf(c->gameObject()) == &rb)
            DetachCollider(*c);
    // A wheel cannot be moved between bodies here: the old one is destroyed and its fields
    // cleared, leaving it ready for AttachWheel to build on the nearer body.
    for (WheelCollider* w : m_wheels)
        if (w->m_wheel != WheelId::None && w->m_attached != &rb && OwnerOf(w->gameObject()) == &rb) {
            m_physics->DestroyWheel(w->m_wheel);
            w->m_wheel = WheelId::None;
            w->m_attached = nullptr;
        }
}

// The body goes with its colliders, wheels and own joints; they wait for a new owner.
void PhysicsSystem::DropBody(Rigidbody& rb) {
    if (rb.m_body == BodyId::None) return;
    for (Collider* c : m_colliders)
        if (c->m_attached == &rb) {
            // Only the component side is cleared; the physics colliders go with DestroyBody below.
            // The lookup entry must be erased before the id is overwritten.
            m_colliderById.erase(c->m_collider);
            c->m_collider = ColliderId::None;
            c->m_body = BodyId::None;
            c->m_attached = nullptr;
        }
    for (WheelCollider* w : m_wheels)
        if (w->m_attached == &rb) {
            w->m_wheel = WheelId::None;
            w->m_attached = nullptr;
        }
    for (ConfigurableJoint* j : m_joints) {
        // The joint's own body is going, so the joint goes too and its id is forgotten.
        if (j->m_joint != JointId::None && j->m_desc.body == rb.m_body) j->m_joint = JointId::None;
        // A joint on another body survives losing its partner. Resetting the recorded id makes
        // ConnectJoint see a difference once this Rigidbody has a new body.
        if (j->m_connectedSet == rb.m_body) j->m_connectedSet = BodyId::None;
    }
    // Comes after the loops, which compare against rb.m_body, and before that id is cleared.
    m_physics->DestroyBody(rb.m_body);
    m_bodyById.erase(rb.m_body);
    rb.m_body = BodyId::None;
    m_dirty = true;
}

void PhysicsSystem::AttachCollider(Collider& c) {
    std::string error;
    std::optional<Shape> shape = c.MakeShape(error);
    if (!shape) {
        Fail(c, error);
        return;
    }
    GameObject& obj = c.gameObject();
    // Shapes marked static-only never join a moving body, even below a Rigidbody; they take the
    // static branch.
    Rigidbody* owner = c.StaticOnly() ? nullptr : OwnerOf(obj);
    if (owner && owner->m_body == BodyId::None) owner = nullptr;  // its body failed: stay put
    ColliderDesc d;
    d.shape = std::move(*shape);
    d.layer = obj.layer();
    d.trigger = c.isTrigger;
    // Friction has no upper bound while restitution is held to 0..1; non-finite values of either
    // become 0.
    d.friction = Finite(c.friction) ? std::max(c.friction, 0.0f) : 0.0f;
    d.restitution = Finite(c.bounciness) ? std::clamp(c.bounciness, 0.0f, 1.0f) : 0.0f;
    d.userId = c.InstanceId();
    const Pose shapePose = c.LocalPose();
    const Pose objectPose = WorldPose(obj);
    if (owner) {
        // Goes through world space so that scale and rotation of objects between collider and body
        // are counted, then expresses the result in the body's frame.
        const Pose world{obj.transform().TransformPoint(shapePose.position), objectPose.rotation * shapePose.rotation};
        d.localPose = Relative(WorldPose(owner->gameObject()), world);
        c.m_body = owner->m_body;
        c.m_ownsBody = false;
    } else {
        // With no owner the collider gets a static body of its own at the object's pose. That pose
        // has no scale, so the offset is scaled by hand: (0, 1, 0) on an object scaled by 2
        // becomes (0, 2, 0).
        BodyDesc body;
        body.type = BodyType::Static;
        body.pose = objectPose;
        body.userId = c.InstanceId();
        d.localPose = Pose{shapePose.position * obj.transform().lossyScale(), shapePose.rotation};
        c.m_body = m_physics->CreateBody(body);
        c.m_ownsBody = true;
        c.m_synced = objectPose;
        c.m_syncedStamp = 0;
    }
    c.m_collider = m_physics->CreateCollider(c.m_body, d);
    if (c.m_collider == ColliderId::None) {
        // Only a body made here is removed again; an owner's body stays, as other colliders may
        // hang on it.
        if (c.m_ownsBody) m_physics->DestroyBody(c.m_body);
        c.m_body = BodyId::None;
        Fail(c, "the physics world refused the shape");
        return;
    }
    c.m_attached = owner;
    c.m_layer = d.layer;
    m_colliderById[c.m_collider] = &c;
}

void PhysicsSystem::DetachCollider(Collider& c) {
    if (c.m_collider == ColliderId::None) return;
    m_colliderById.erase(c.m_collider);
    // Destroying an owned static body takes its collider along. On a shared body only the collider
    // may go.
    if (c.m_ownsBody)
        m_physics->DestroyBody(c.m_body);
    else
        m_physics->DestroyCollider(c.m_collider);
    c.m_collider = ColliderId::None;
    c.m_body = BodyId::None;
    c.m_attached = nullptr;
    m_dirty = true;
}

void PhysicsSystem::AttachWheel(WheelCollider& w) {
    Rigidbody* owner = OwnerOf(w.gameObject());
    if (!owner || owner->m_body == BodyId::None) {
        // A body still to come (or one that failed, logged then) is waited for.
        if (!NearestRigidbody(w.gameObject())) Fail(w, "needs a Rigidbody on its object or a parent");
        return;
    }
    if (owner->isKinematic()) {
        Fail(w, "its Rigidbody is kinematic; wheels need a moving body");
        return;
    }
    WheelParams p = w.m_params;
    // Only the position is used: the wheel's centre in the body's frame. Its own rotation is not
    // passed on.
    p.centre = Relative(WorldPose(owner->gameObject()), WorldPose(w.gameObject())).position;
    w.m_wheel = m_physics->CreateWheel(owner->m_body, p);
    if (w.m_wheel == WheelId::None) {
        Fail(w, "the physics world refused the wheel (see the line above)");
        return;
    }
    w.m_attached = owner;
    // Inputs kept in the component are sent again, so a wheel rebuilt on another body carries on
    // with them.
    m_physics->SetWheelInputs(w.m_wheel, w.m_inputs);
}

void PhysicsSystem::CreateJoint(ConfigurableJoint& j) {
    // Looks on this object alone; unlike a wheel, a joint does not accept a parent's Rigidbody.
    auto* own = j.gameObject().GetComponent<Rigidbody>();
    if (!own) {
        Fail(j, "needs a Rigidbody on its own object");
        return;
    }
    // Returns without Fail, so the component is not marked as failed while its body is still to
    // come.
    if (own->m_body == BodyId::None) return;  // waits for its body
    JointDesc d = j.m_desc;
    d.body = own->m_body;
    Rigidbody* other = j.m_connected.get();
    d.connectedBody = other ? other->m_body : BodyId::None;
    d.solverIterations = std::max(j.solverIterations, 0);
    // DropBody finds the joints of a vanishing body by this id.
    j.m_desc.body = d.body;
    j.m_joint = m_physics->CreateJoint(d);
    if (j.m_joint == JointId::None) {
        Fail(j, "the physics world refused the joint (see the line above)");
        return;
    }
    // May be None when the other body does not exist yet; ConnectJoint compares with it and links
    // them later.
    j.m_connectedSet = d.connectedBody;
}

// Follows its connected body as that body comes and goes.
void PhysicsSystem::ConnectJoint(ConfigurableJoint& j) {
    if (j.m_joint == JointId::None) return;
    Rigidbody* other = j.m_connected.get();
    const BodyId want = other ? other->m_body : BodyId::None;
    // Skips the call when nothing changed, so running this repeatedly costs no physics work.
    if (want == j.m_connectedSet) return;
    m_physics->SetJointConnectedBody(j.m_joint, want);
    j.m_connectedSet = want;
}

void PhysicsSystem::CreateCharacter(CharacterController& ch) {
    GameObject& obj = ch.gameObject();
    CharacterDesc d;
    // The centre follows the object's full transform, but radius and height are passed on
    // unscaled.
    d.position = obj.transform().TransformPoint(ch.center);
    d.radius = ch.radius;
    d.height = ch.height;
    d.slopeLimit = ch.slopeLimit;
    d.stepOffset = ch.stepOffset;
    d.skinWidth = ch.skinWidth;
    d.layer = obj.layer();
    d.bodyUserId = ch.InstanceId();
    d.colliderUserId = ch.InstanceId();
    ch.m_character = m_physics->CreateCharacter(d);
    if (ch.m_character == CharacterId::None) {
        Fail(ch, fmt::format("needs radius > 0, height >= 2 x radius, slope limit in (0, 90] and "
                             "step offset >= 0 (got {}, {}, {}, {})",
                             ch.radius, ch.height, ch.slopeLimit, ch.stepOffset));
        return;
    }
    const CharacterState s = m_physics->GetCharacterState(ch.m_character);
    ch.m_collider = s.collider;
    ch.m_synced = obj.transform().position();
    // Registers the character under its physics collider id, so ray hits and events on it resolve
    // to this component like any other collider.
    m_colliderById[s.collider] = &ch;
}

}  // namespace tb
