// Bodies: a moving body is one btRigidBody whose compound shape holds its solid colliders,
// with the centre of mass at the rigid body's origin; a static body is only a pose, its
// colliders being objects of their own.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "platform/log/Log.h"
#include "platform/physics/detail/WheelSet.h"
#include "platform/physics/detail/WorldImpl.h"

namespace tb {
namespace detail {

// Keeps each body's record and the Bullet objects built from it in step. Public calls look the
// record up by id and return a neutral value or do nothing when there is none. Bullet's transform
// sits at the centre of mass while callers speak of the pivot, so poses are converted on the way
// in and out. A change of mass or type goes through RebuildBody, which takes the body out of the
// world, sorts its colliders, configures the rigid body and adds it again. Joints are detached
// before a change that would upset them and restored once the body is back.
BodyRec::~BodyRec() = default;

namespace {
btTransform ComShift(const BodyRec& body) {
    return btTransform(btQuaternion::getIdentity(), ToBt(body.desc.centreOfMass));
}
}  // namespace

// The rigid body stands at pivot * shift, so the shift is undone on the right, in the body's own
// axes. With a centre of mass of (0, 0.5, 0) and no rotation, a rigid body at (2, 1.5, 0) has its
// pivot at (2, 1, 0).
btTransform WorldImpl::PivotTransform(const BodyRec& body) const {
    if (!body.rigid) {
        return ToBt(body.pose);
    }
    return body.rigid->getWorldTransform() * ComShift(body).inverse();
}

namespace {
// Bit for bit (a zero's sign too): the same bits in give the same pivot out.
bool SameBits(float a, float b) {
    // Comparing bits also lets a NaN match itself, which == would not.
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}
bool SameBits(const btVector3& a, const btVector3& b) {
    return SameBits(a.x(), b.x()) && SameBits(a.y(), b.y()) && SameBits(a.z(), b.z());
}
bool SameBits(const btTransform& a, const btTransform& b) {
    for (int row = 0; row < 3; ++row) {
        if (!SameBits(a.getBasis()[row], b.getBasis()[row])) {
            return false;
        }
    }
    return SameBits(a.getOrigin(), b.getOrigin());
}
bool SameBits(const glm::vec3& a, const glm::vec3& b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}
}  // namespace

// Needs a rigid body. The memo is keyed on the values it was computed from, so code that moves the
// body or shifts its centre of mass need not invalidate it. The reference points into the record,
// and a later call may overwrite what it shows.
const BodyRec::PivotMemo& WorldImpl::Pivot(const BodyRec& body) const {
    BodyRec::PivotMemo& memo = body.pivotMemo;
    const btTransform& from = body.rigid->getWorldTransform();
    if (!memo.known || !SameBits(memo.from, from) || !SameBits(memo.centreOfMass, body.desc.centreOfMass)) {
        memo.from = from;
        memo.centreOfMass = body.desc.centreOfMass;
        memo.pivot = PivotTransform(body);
        memo.pose = ToPose(memo.pivot);
        memo.known = true;
    }
    return memo;
}

// Bullet filters a whole body at once, so the layers of its children are merged. Children on
// layers 1 and 3 give group 0b1010 and a mask of rows 1 and 3 together.
std::pair<int, int> WorldImpl::BodyFilter(const BodyRec& body) const {
    std::uint32_t group = 0;
    std::uint32_t mask = 0;
    for (ColliderId id : body.children) {
        const int layer = colliders.Find(static_cast<std::uint32_t>(id))->desc.layer;
        group |= 1u << layer;
        mask |= layerRows[layer];
    }
    // With no solid, enabled collider the body is filtered as if it were on layer 0.
    if (group == 0) {
        group = 1u;
        mask = layerRows[0];
    }
    return {static_cast<int>(group), static_cast<int>(mask)};
}

// May be called on a body that is already out: inWorld guards the Bullet calls.
void WorldImpl::RemoveBodyFromWorld(BodyRec& body) {
    if (body.wheelSet && body.inWorld) {
        world.removeAction(body.wheelSet.get());
    }
    if (body.rigid && body.inWorld) {
        world.removeRigidBody(body.rigid.get());
    }
    body.inWorld = false;
    standalonesChanged = true;
    for (ColliderId id : body.colliders) {
        RemoveStandalone(*colliders.Find(static_cast<std::uint32_t>(id)));
    }
}

void WorldImpl::AddBodyToWorld(BodyRec& body) {
    // A disabled body stays out with inWorld false, so callers can rebuild it without checking
    // first.
    if (!body.enabled) {
        return;
    }
    if (body.rigid) {
        // The filter is read here and handed to Bullet once, so a change of children or layers
        // takes effect only after a removal and a new add.
        const auto [group, mask] = BodyFilter(body);
        world.addRigidBody(body.rigid.get(), group, mask);
        if (body.wheelSet) {
            world.addAction(body.wheelSet.get());
        }
    }
    // Set for a static body too, although it has no rigid body to add.
    body.inWorld = true;
    standalonesChanged = true;
    for (ColliderId id : body.colliders) {
        ColliderRec& c = *colliders.Find(static_cast<std::uint32_t>(id));
        // Colliders merged into the compound have no object of their own and are passed over.
        if (c.object && c.enabled) {
            PlaceStandalone(c);
            AddStandalone(c);
        }
    }
}

// Re-derives everything Bullet holds for a body from its description and colliders, keeping
// its pivot where it is.
void WorldImpl::RebuildBody(BodyRec& body) {
    // Read first: the steps below may destroy the rigid body, which holds the pose of a moving
    // body.
    const btTransform pivot = PivotTransform(body);
    RemoveBodyFromWorld(body);
    const bool moving = body.desc.type != BodyType::Static;
    if (!moving) {
        body.pose = ToPose(pivot);
        // The rigid body goes before the compound, because it keeps a raw pointer to that shape.
        body.rigid.reset();
        body.compound.reset();
    } else if (!body.rigid) {
        body.compound = std::make_unique<btCompoundShape>();
        // No motion state is given, so the rigid body's own transform is the one to read and
        // write. The zero mass is a placeholder until ConfigureRigid sets the real one.
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, body.compound.get());
        body.rigid = std::make_unique<btRigidBody>(info);
        body.rigid->setUserIndex(static_cast<int>(ObjectKind::Body));
        body.rigid->setUserIndex2(static_cast<int>(body.id));
    }
    body.children.clear();
    for (ColliderId id : body.colliders) {
        ColliderRec& c = *colliders.Find(static_cast<std::uint32_t>(id));
        // A trigger stays separate even on a moving body, since as a child of the compound it
        // would collide as a solid. On a static body every collider is separate.
        const bool standalone = c.desc.trigger || !moving;
        if (!standalone) {
            c.object.reset();
            // A disabled solid collider on a moving body ends up with neither an object nor a
            // place in the compound.
            if (c.enabled) {
                body.children.push_back(id);
            }
        } else if (!c.object) {
            MakeStandalone(c);
        }
    }
    if (moving) {
        ConfigureRigid(body, pivot);
    }
    AddBodyToWorld(body);
}

// Expects the body out of the world, with its rigid body, compound and children list ready. The
// pivot is passed in because the centre of mass in the description may already be the new one,
// which no longer matches the rigid body's transform.
void WorldImpl::ConfigureRigid(BodyRec& body, const btTransform& pivot) {
    btCompoundShape& compound = *body.compound;
    while (compound.getNumChildShapes() > 0) {
        compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
    }
    const btTransform toCom = ComShift(body).inverse();
    for (ColliderId id : body.children) {
        ColliderRec& c = *colliders.Find(static_cast<std::uint32_t>(id));
        // Reads from right to left: shape offset, then the collider's pose on the body, then the
        // step from pivot to centre of mass. With the centre at (0, 0.5, 0), a collider at (0, 1,
        // 0) with no offset becomes a child at (0, 0.5, 0).
        compound.addChildShape(toCom * ToBt(c.desc.localPose) * c.shapeOffset, c.shape.get());
    }
    btRigidBody& rigid = *body.rigid;
    const bool dynamic = body.desc.type == BodyType::Dynamic;
    const float mass = dynamic ? std::max(body.desc.mass, 1e-3f) : 0.0f;
    btVector3 inertia(0, 0, 0);
    if (dynamic) {
        if (body.children.empty()) {
            // An empty compound has no extent to derive inertia from. A mass of 10 gives 4 on each
            // axis, so torque can still turn the body.
            inertia = btVector3(1, 1, 1) * (0.4f * mass);  // a unit sphere
        } else {
            compound.calculateLocalInertia(mass, inertia);
        }
    }
    rigid.setMassProps(mass, inertia);
    // Must follow setMassProps, which marks a body of zero mass as static. Both bits are cleared
    // and the kinematic one is put back where it applies.
    int flags =
        rigid.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (!dynamic) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    rigid.setCollisionFlags(flags);
    const bool awake = !dynamic || body.desc.neverSleep || !body.wheels.empty();
    // The forced call is needed because Bullet's plain setter will not leave DISABLE_DEACTIVATION,
    // so a body could never be allowed to sleep again.
    rigid.forceActivationState(awake ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    rigid.setDamping(body.desc.linearDamping, body.desc.angularDamping);
    if (!body.children.empty()) {
        // A rigid body has a single friction and restitution, so the first child speaks for all of
        // them. Without children the earlier values stay.
        const ColliderRec& first = *colliders.Find(static_cast<std::uint32_t>(body.children[0]));
        rigid.setFriction(first.desc.friction);
        rigid.setRestitution(first.desc.restitution);
    }
    // Without this flag, adding the body to the world would overwrite its gravity with the
    // world's.
    rigid.setFlags(body.desc.useGravity ? 0 : BT_DISABLE_WORLD_GRAVITY);
    rigid.setGravity(body.desc.useGravity && dynamic ? world.getGravity() : btVector3(0, 0, 0));
    const btTransform com = pivot * ComShift(body);
    rigid.setWorldTransform(com);
    // Bullet derives a kinematic body's velocity from the gap between these two transforms, so
    // both are set to keep a rebuild from looking like motion.
    rigid.setInterpolationWorldTransform(com);
    // Comes last, as the world tensor depends on both the inertia and the rotation set above.
    rigid.updateInertiaTensor();
}

}  // namespace detail

using detail::BodyRec;

BodyId PhysicsWorld::CreateBody(const BodyDesc& desc) {
    auto& w = *m_impl;
    // A mass that is not finite is refused for every type, zero or less only for a dynamic body.
    if (!std::isfinite(desc.mass) || (desc.type == BodyType::Dynamic && desc.mass <= 0.0f)) {
        Log::Write(fmt::format("physics: CreateBody: a dynamic body needs a mass above 0, got {}", desc.mass));
        return BodyId::None;
    }
    auto rec = std::make_unique<BodyRec>();
    rec->id = static_cast<BodyId>(w.bodies.NextId());
    rec->desc = desc;
    rec->desc.pose.rotation = glm::normalize(desc.pose.rotation);
    rec->pose = rec->desc.pose;
    // The record lives on the heap, so this reference survives the move of its pointer into the
    // list.
    BodyRec& body = *rec;
    w.bodies.items.push_back(std::move(rec));
    w.RebuildBody(body);
    return body.id;
}

void PhysicsWorld::DestroyBody(BodyId id) {
    auto& w = *m_impl;
    BodyRec* body = w.Body(id, "DestroyBody");
    if (body == nullptr) {
        return;
    }
    // Loops over a copy, so the loop stays valid if DestroyWheel changes the body's own list.
    for (WheelId wheel : std::vector<WheelId>(body->wheels)) {
        DestroyWheel(wheel);
    }
    w.DetachJointsOf(id, true);
    w.RemoveBodyFromWorld(*body);
    for (ColliderId c : body->colliders) {
        w.ForgetCollider(c);
        // The slot is emptied, not erased: an id is its index plus one, and erasing would shift
        // the ids that follow.
        w.colliders.items[static_cast<std::uint32_t>(c) - 1].reset();
    }
    w.bodies.items[static_cast<std::uint32_t>(id) - 1].reset();
}

void PhysicsWorld::SetBodyEnabled(BodyId id, bool enabled) {
    auto& w = *m_impl;
    BodyRec* body = w.Body(id, "SetBodyEnabled");
    if (body == nullptr || body->enabled == enabled) {
        return;
    }
    body->enabled = enabled;
    if (enabled) {
        w.AddBodyToWorld(*body);
        // Joints come back only once the body is in the world; disabling runs in the opposite
        // order.
        w.RestoreJointsOf(id);
        return;
    }
    w.DetachJointsOf(id, false);
    w.RemoveBodyFromWorld(*body);
    for (ColliderId c : body->colliders) {
        w.ForgetCollider(c);
    }
}

bool PhysicsWorld::BodyExists(BodyId id) const {
    return m_impl->bodies.Find(static_cast<std::uint32_t>(id)) != nullptr;
}

Pose PhysicsWorld::GetPose(BodyId id) const {
    const BodyRec* body = m_impl->Body(id, "GetPose");
    if (body == nullptr) {
        return Pose{};
    }
    return body->rigid ? m_impl->Pivot(*body).pose : detail::ToPose(m_impl->PivotTransform(*body));
}

bool PhysicsWorld::BodyAwake(BodyId id) const {
    const BodyRec* body = m_impl->Body(id, "BodyAwake");
    return body && body->rigid && body->rigid->isActive();
}

void PhysicsWorld::SetPose(BodyId id, const Pose& pose) {
    auto& w = *m_impl;
    BodyRec* body = w.Body(id, "SetPose");
    if (body == nullptr) {
        return;
    }
    Pose clean{pose.position, glm::normalize(pose.rotation)};
    if (!body->rigid) {
        body->pose = clean;
        w.SyncBodyStandalones(*body);
        return;
    }
    const btTransform com =
        detail::ToBt(clean) * btTransform(btQuaternion::getIdentity(), detail::ToBt(body->desc.centreOfMass));
    body->rigid->setWorldTransform(com);
    // A dynamic body is teleported, so its interpolation transform follows at once. A kinematic
    // one keeps the old value, and Bullet reads the difference as its velocity in the next step.
    if (body->desc.type == BodyType::Dynamic) {
        body->rigid->setInterpolationWorldTransform(com);
        body->rigid->activate(true);
    }
    if (body->inWorld) {
        // Refreshes the broadphase box now, so queries made before the next step find the body at
        // its new place.
        w.world.updateSingleAabb(body->rigid.get());
    }
    w.SyncBodyStandalones(*body);
}

glm::vec3 PhysicsWorld::GetVelocity(BodyId id) const {
    const BodyRec* body = m_impl->Body(id, "GetVelocity");
    return body && body->rigid ? detail::ToGlm(body->rigid->getLinearVelocity()) : glm::vec3(0);
}

glm::vec3 PhysicsWorld::GetMovedVelocity(BodyId id) const {
    const BodyRec* body = m_impl->Body(id, "GetMovedVelocity");
    if (!body || !body->rigid) return glm::vec3(0);
    // Until a moved velocity has been recorded, Bullet's own velocity stands in.
    return detail::ToGlm(body->moved ? body->movedVelocity : body->rigid->getLinearVelocity());
}

void PhysicsWorld::SetVelocity(BodyId id, const glm::vec3& v) {
    BodyRec* body = m_impl->Body(id, "SetVelocity");
    if (body && body->rigid) {
        body->rigid->setLinearVelocity(detail::ToBt(v));
        // Kept in step so that GetMovedVelocity does not return the velocity from before this
        // call.
        body->movedVelocity = detail::ToBt(v);
        body->rigid->activate(true);
    }
}

glm::vec3 PhysicsWorld::GetAngularVelocity(BodyId id) const {
    const BodyRec* body = m_impl->Body(id, "GetAngularVelocity");
    return body && body->rigid ? detail::ToGlm(body->rigid->getAngularVelocity()) : glm::vec3(0);
}

void PhysicsWorld::SetAngularVelocity(BodyId id, const glm::vec3& v) {
    BodyRec* body = m_impl->Body(id, "SetAngularVelocity");
    if (body && body->rigid) {
        body->rigid->setAngularVelocity(detail::ToBt(v));
        body->rigid->activate(true);
    }
}

glm::vec3 PhysicsWorld::GetPointVelocity(BodyId id, const glm::vec3& worldPoint) const {
    const BodyRec* body = m_impl->Body(id, "GetPointVelocity");
    if (body == nullptr || !body->rigid) {
        return glm::vec3(0);
    }
    // Bullet wants the offset from the centre of mass, not the pivot, and adds spin × offset to
    // the linear velocity. A spin of (0, 2, 0) at offset (1, 0, 0) adds (0, 0, -2).
    const btVector3 rel = detail::ToBt(worldPoint) - body->rigid->getCenterOfMassPosition();
    return detail::ToGlm(body->rigid->getVelocityInLocalPoint(rel));
}

void PhysicsWorld::SetCentreOfMass(BodyId id, const glm::vec3& local) {
    BodyRec* body = m_impl->Body(id, "SetCentreOfMass");
    if (body == nullptr || !body->rigid) {
        return;
    }
    // Taken before the description changes: the old transform with the new offset would give a
    // wrong pivot. With the pivot at (2, 1, 0), unrotated, a new centre of (0, 0.5, 0) moves the
    // rigid body to (2, 1.5, 0) and nothing visible shifts.
    const btTransform pivot = m_impl->PivotTransform(*body);
    // Joint frames are kept relative to the centre of mass: rebuilt with it, the anchors stay
    // where they are on the body.
    m_impl->DetachJointsOf(id, false);
    body->desc.centreOfMass = local;
    m_impl->RemoveBodyFromWorld(*body);
    // The set of children is unchanged, so this is enough without a full rebuild; it places them
    // afresh around the new centre.
    m_impl->ConfigureRigid(*body, pivot);
    m_impl->AddBodyToWorld(*body);
    m_impl->RestoreJointsOf(id);
}

glm::vec3 PhysicsWorld::GetCentreOfMass(BodyId id) const {
    const BodyRec* body = m_impl->Body(id, "GetCentreOfMass");
    return body ? body->desc.centreOfMass : glm::vec3(0);
}

void PhysicsWorld::SetMass(BodyId id, float mass) {
    BodyRec* body = m_impl->Body(id, "SetMass");
    if (body == nullptr) {
        return;
    }
    // Written as a negated comparison so that NaN is refused too.
    if (!(mass > 0.0f) || !std::isfinite(mass)) {
        Log::Write(fmt::format("physics: SetMass: body {} needs a mass above 0, got {}", static_cast<std::uint32_t>(id),
                               mass));
        return;
    }
    body->desc.mass = mass;
    // Inertia scales with mass, so it has to be derived again as well.
    m_impl->RebuildBody(*body);
}

float PhysicsWorld::GetMass(BodyId id) const {
    const BodyRec* body = m_impl->Body(id, "GetMass");
    return body ? body->desc.mass : 0.0f;
}

void PhysicsWorld::SetBodyType(BodyId id, BodyType type) {
    BodyRec* body = m_impl->Body(id, "SetBodyType");
    if (body == nullptr || body->desc.type == type) {
        return;
    }
    // Has to precede the rebuild, which destroys the rigid body when the new type is static.
    m_impl->DetachJointsOf(id, false);
    body->desc.type = type;
    m_impl->RebuildBody(*body);
    m_impl->RestoreJointsOf(id);
}

BodyType PhysicsWorld::GetBodyType(BodyId id) const {
    const BodyRec* body = m_impl->Body(id, "GetBodyType");
    return body ? body->desc.type : BodyType::Static;
}

void PhysicsWorld::AddForce(BodyId id, const glm::vec3& force) {
    BodyRec* body = m_impl->Body(id, "AddForce");
    if (body && body->rigid) {
        // Bullet gathers forces and applies them over the next step, whereas an impulse changes
        // the velocity at once.
        body->rigid->applyCentralForce(detail::ToBt(force));
        body->rigid->activate(true);
    }
}

void PhysicsWorld::AddImpulse(BodyId id, const glm::vec3& impulse, const glm::vec3& worldPoint) {
    BodyRec* body = m_impl->Body(id, "AddImpulse");
    if (body && body->rigid) {
        const btVector3 rel = detail::ToBt(worldPoint) - body->rigid->getCenterOfMassPosition();
        body->rigid->applyImpulse(detail::ToBt(impulse), rel);
        body->rigid->activate(true);
    }
}

std::uint64_t PhysicsWorld::BodyUserId(BodyId id) const {
    const BodyRec* body = m_impl->Body(id, "BodyUserId");
    return body ? body->desc.userId : 0;
}

}  // namespace tb
