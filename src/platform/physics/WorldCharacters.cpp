// Walking characters: a kinematic capsule body moved by collide-and-slide sweeps. Bullet's
// own character controller neither pushes dynamic bodies nor recovers reliably from
// penetration, so we sweep ourselves.
#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "platform/log/Log.h"
#include "platform/physics/detail/RayCast.h"
#include "platform/physics/detail/RayFilter.h"

namespace tb {
namespace detail {
namespace {

constexpr int kSlideIterations = 4;

class SweepFilter : public btCollisionWorld::ClosestConvexResultCallback {
public:
    SweepFilter(const btCollisionObject* self, std::uint32_t mask, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), m_self(self), m_mask(mask), m_dir(to - from) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return object != m_self && WorldImpl::KindOf(object) != ObjectKind::Trigger &&
               (static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & m_mask) != 0;
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool worldNormal) override {
        const btVector3 normal = worldNormal
                                     ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (normal.dot(m_dir) >= 0.0f) {
            return 1.0f;  // touching something we move away from
        }
        return ClosestConvexResultCallback::addSingleResult(r, worldNormal);
    }

private:
    const btCollisionObject* m_self;
    std::uint32_t m_mask;
    btVector3 m_dir;
};

struct Sweep {
    bool hit = false;
    float travel = 0.0f;  // distance moved before stopping short of the hit
    btVector3 normal{0, 1, 0};
    const btCollisionObject* object = nullptr;
    btVector3 point{0, 0, 0};
};

class Mover {
public:
    Mover(WorldImpl& world, CharacterRec& rec)
        : m_world(world),
          m_rec(rec),
          m_self(world.bodies.Find(static_cast<std::uint32_t>(rec.body))->rigid.get()),
          m_mask(world.layerRows[rec.desc.layer]),
          m_minUp(std::cos(glm::radians(rec.desc.slopeLimit))) {}

    Sweep Cast(const btVector3& from, const btVector3& delta) const {
        Sweep s;
        const float length = delta.length();
        if (length < 1e-6f) {
            return s;
        }
        const btVector3 to = from + delta;
        SweepFilter cb(m_self, m_mask, from, to);
        m_world.world.convexSweepTest(m_rec.sweepShape.get(), btTransform(btQuaternion::getIdentity(), from),
                                      btTransform(btQuaternion::getIdentity(), to), cb);
        if (!cb.hasHit()) {
            s.travel = length;
            return s;
        }
        s.hit = true;
        s.travel = std::max(0.0f, cb.m_closestHitFraction * length - m_rec.desc.skinWidth);
        s.normal = cb.m_hitNormalWorld.normalized();
        s.object = cb.m_hitCollisionObject;
        s.point = cb.m_hitPointWorld;
        return s;
    }

    bool Walkable(const btVector3& normal) const { return normal.y() >= m_minUp - 1e-4f; }

    // Resting on an edge (a kerb) gives a slanted sweep normal: ask the ground straight below.
    bool StandsOn(const btVector3& pos) const {
        const btVector3 to = pos - btVector3(0, 0.5f * m_rec.desc.height + m_rec.desc.stepOffset, 0);
        RayFilter ray(m_world, pos, to, m_mask, false, m_rec.body);
        CastRay(m_world, pos, to, ray);
        return ray.hasHit() && Walkable(ray.m_hitNormalWorld);
    }

    // Slides `move` along whatever it meets. In the horizontal pass a too-steep surface acts
    // as an upright wall, so it cannot be climbed by sliding.
    btVector3 Slide(btVector3 pos, btVector3 remaining, bool horizontal) {
        for (int i = 0; i < kSlideIterations && remaining.length2() > 1e-10f; ++i) {
            const Sweep s = Cast(pos, remaining);
            const btVector3 dir = remaining.normalized();
            pos += dir * s.travel;
            if (!s.hit) {
                break;
            }
            btVector3 n = s.normal;
            if (horizontal) {
                m_rec.state.hitSides = true;
                Push(s, dir);
                if (!Walkable(n)) {
                    n.setY(0.0f);
                    n = n.length2() > 1e-8f ? n.normalized() : -dir;
                }
            }
            const btVector3 left = remaining - dir * s.travel;
            remaining = left - n * left.dot(n);
            if (!horizontal) {
                remaining.setY(std::min(remaining.y(), 0.0f));
            }
        }
        return pos;
    }

    void Push(const Sweep& s, const btVector3& dir) {
        btRigidBody* body = btRigidBody::upcast(const_cast<btCollisionObject*>(s.object));
        if (body == nullptr || body->isStaticOrKinematicObject() || m_rec.desc.pushImpulse <= 0) {
            return;
        }
        const btVector3 flat(dir.x(), 0.0f, dir.z());
        body->activate(true);
        body->applyImpulse(flat * m_rec.desc.pushImpulse, s.point - body->getCenterOfMassPosition());
    }

    const btCollisionObject* Self() const { return m_self; }
    std::uint32_t Mask() const { return m_mask; }

private:
    WorldImpl& m_world;
    CharacterRec& m_rec;
    const btCollisionObject* m_self;
    std::uint32_t m_mask;
    float m_minUp;
};

// What a character's sweeps and ground ray can meet: every object, triggers aside, whose box
// reaches into the room they cover, as the world's broadphase holds it.
class NearObjects : public btBroadphaseAabbCallback {
public:
    NearObjects(const btCollisionObject* self, std::uint32_t mask, std::vector<CharacterRec::Near>& out)
        : m_self(self), m_mask(mask), m_out(out) {}

    bool process(const btBroadphaseProxy* proxy) override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object == m_self || WorldImpl::KindOf(object) == ObjectKind::Trigger ||
            (static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & m_mask) == 0) {
            return true;
        }
        const btCollisionShape* shape = object->getCollisionShape();
        const auto* compound = shape->isCompound() ? static_cast<const btCompoundShape*>(shape) : nullptr;
        m_out.push_back(CharacterRec::Near{object, shape, compound ? compound->getUpdateRevision() : 0,
                                           object->getWorldTransform(), proxy->m_aabbMin, proxy->m_aabbMax});
        return true;
    }

private:
    const btCollisionObject* m_self;
    std::uint32_t m_mask;
    std::vector<CharacterRec::Near>& m_out;
};

bool Same(const btVector3& a, const btVector3& b) {
    return a.x() == b.x() && a.y() == b.y() && a.z() == b.z();
}

bool Same(const CharacterRec::Near& a, const CharacterRec::Near& b) {
    const btMatrix3x3& p = a.pose.getBasis();
    const btMatrix3x3& q = b.pose.getBasis();
    return a.object == b.object && a.shape == b.shape && a.revision == b.revision &&
           Same(a.pose.getOrigin(), b.pose.getOrigin()) && Same(p[0], q[0]) && Same(p[1], q[1]) && Same(p[2], q[2]) &&
           Same(a.aabbMin, b.aabbMin) && Same(a.aabbMax, b.aabbMax);
}

void Gather(WorldImpl& world, const Mover& mover, const CharacterRec::Rest& rest,
            std::vector<CharacterRec::Near>& out) {
    out.clear();
    NearObjects near(mover.Self(), mover.Mask(), out);
    world.world.getBroadphase()->aabbTest(rest.min, rest.max, near);
    std::sort(out.begin(), out.end(),
              [](const CharacterRec::Near& a, const CharacterRec::Near& b) { return a.object < b.object; });
}

// A move of nothing from where the last such move left it standing gives the same pose again,
// to the last bit, as long as nothing its sweeps meet has changed: then there is no need to sweep.
bool StillAtRest(WorldImpl& world, CharacterRec& rec, const Mover& mover) {
    CharacterRec::Rest& rest = rec.rest;
    if (!rest.valid || rest.mask != mover.Mask() || !Same(rest.gravity, world.world.getGravity())) {
        return false;
    }
    Gather(world, mover, rest, rest.scratch);
    return std::equal(rest.near.begin(), rest.near.end(), rest.scratch.begin(), rest.scratch.end(),
                      [](const CharacterRec::Near& a, const CharacterRec::Near& b) { return Same(a, b); });
}

// Called after a move of nothing that ended where it began, standing as it was before: keeps
// what that move met. `reach` is how far below the capsule its down sweep and ground ray went.
void RememberRest(WorldImpl& world, CharacterRec& rec, const Mover& mover, const btVector3& pos, float reach) {
    CharacterRec::Rest& rest = rec.rest;
    const CharacterDesc& d = rec.desc;
    const float margin = 0.1f + d.skinWidth;  // beyond every box Bullet's sweep would look in
    const btVector3 side(d.radius + margin, 0.0f, d.radius + margin);
    rest.min = pos - side - btVector3(0, 0.5f * d.height + reach + margin, 0);
    rest.max = pos + side + btVector3(0, 0.5f * d.height + margin, 0);
    rest.gravity = world.world.getGravity();
    rest.mask = mover.Mask();
    Gather(world, mover, rest, rest.near);
    rest.valid = true;
}

}  // namespace
}  // namespace detail

using detail::CharacterRec;

CharacterId PhysicsWorld::CreateCharacter(const CharacterDesc& desc) {
    auto& w = *m_impl;
    if (!(desc.radius > 0.0f) || !(desc.height >= 2.0f * desc.radius) ||
        !(desc.slopeLimit > 0.0f && desc.slopeLimit <= 90.0f) || !(desc.stepOffset >= 0.0f) ||
        !(desc.skinWidth >= 0.0f) || desc.layer < 0 || desc.layer >= kLayerCount) {
        Log::Write(
            "physics: CreateCharacter: needs radius > 0, height >= 2 radius, slope limit "
            "in (0, 90], step offset and skin >= 0, layer 0..31");
        return CharacterId::None;
    }
    BodyDesc body;
    body.type = BodyType::Kinematic;
    body.pose.position = desc.position;
    body.userId = desc.bodyUserId;
    auto rec = std::make_unique<CharacterRec>();
    rec->desc = desc;
    rec->body = CreateBody(body);
    ColliderDesc capsule;
    capsule.shape = CapsuleShape{desc.radius, desc.height, 1};
    capsule.layer = desc.layer;
    capsule.userId = desc.colliderUserId;
    rec->collider = CreateCollider(rec->body, capsule);
    rec->id = static_cast<CharacterId>(w.characters.NextId());
    rec->sweepShape = std::make_unique<btCapsuleShape>(desc.radius, desc.height - 2.0f * desc.radius);
    rec->state.position = desc.position;
    rec->state.body = rec->body;
    rec->state.collider = rec->collider;
    const CharacterId id = rec->id;
    w.characters.items.push_back(std::move(rec));
    return id;
}

void PhysicsWorld::DestroyCharacter(CharacterId id) {
    CharacterRec* rec = m_impl->Character(id, "DestroyCharacter");
    if (rec != nullptr) {
        DestroyBody(rec->body);
        m_impl->characters.items[static_cast<std::uint32_t>(id) - 1].reset();
    }
}

void PhysicsWorld::MoveCharacter(CharacterId id, const glm::vec3& displacement) {
    CharacterRec* rec = m_impl->Character(id, "MoveCharacter");
    if (rec == nullptr || !BodyExists(rec->body)) {
        return;
    }
    if (!std::isfinite(displacement.x) || !std::isfinite(displacement.y) || !std::isfinite(displacement.z)) {
        Log::Write(
            fmt::format("physics: MoveCharacter: character {} got a displacement that is "
                        "not finite",
                        static_cast<std::uint32_t>(id)));
        return;
    }
    detail::Mover mover(*m_impl, *rec);
    const bool still = displacement == glm::vec3(0.0f);
    if (still && detail::StillAtRest(*m_impl, *rec, mover)) {
        return;  // the pose, the state and the body's pose stay as the last move left them
    }
    rec->rest.valid = false;
    const CharacterDesc& d = rec->desc;
    CharacterState& s = rec->state;
    const bool wasGrounded = s.grounded;
    const float fallSpeedBefore = rec->fallSpeed;
    s.hitSides = s.hitAbove = s.grounded = false;
    const btVector3 start = detail::ToBt(s.position);
    btVector3 pos = start;
    float vertical = displacement.y;
    if (d.useGravity) {
        rec->fallSpeed += -m_impl->world.getGravity().y() * kFixedStep;
        vertical -= rec->fallSpeed * kFixedStep;
    }
    const btVector3 flat(displacement.x, 0.0f, displacement.z);
    // Up: a jump, or the step offset so that kerbs and small steps are walked over.
    const float lift = std::max(vertical, 0.0f) + (wasGrounded && flat.length2() > 0.0f ? d.stepOffset : 0.0f);
    const detail::Sweep up = mover.Cast(pos, btVector3(0, lift, 0));
    pos.setY(pos.y() + up.travel);
    s.hitAbove = up.hit && vertical > 0.0f;
    pos = mover.Slide(pos, flat, true);
    // Down: undo the lift, fall, and stick to the ground while walking down a slope.
    const float fall = std::max(-vertical, 0.0f) + (pos.y() - start.y()) - std::max(vertical, 0.0f);
    const float snap = wasGrounded ? d.stepOffset : 0.0f;
    const detail::Sweep down = mover.Cast(pos, btVector3(0, -(std::max(fall, 0.0f) + snap), 0));
    if (down.hit && (mover.Walkable(down.normal) || mover.StandsOn(pos))) {
        pos.setY(pos.y() - down.travel);
        s.grounded = true;
        rec->fallSpeed = 0.0f;
    } else {
        pos = mover.Slide(pos, btVector3(0, -std::max(fall, 0.0f), 0), false);
    }
    s.position = detail::ToGlm(pos);
    s.velocity = (s.position - detail::ToGlm(start)) / kFixedStep;
    SetPose(rec->body, Pose{s.position, glm::quat(1, 0, 0, 0)});
    // Standing where it stood, grounded before and after, with no fall speed carried in: the
    // same move from here gives the same result while its surroundings stay as they are.
    if (still && wasGrounded && s.grounded && fallSpeedBefore == 0.0f && detail::Same(pos, start)) {
        const float reach = std::max(std::max(fall, 0.0f) + snap, d.stepOffset) + d.skinWidth;
        detail::RememberRest(*m_impl, *rec, mover, pos, reach);
    }
}

void PhysicsWorld::SetCharacterPosition(CharacterId id, const glm::vec3& position) {
    CharacterRec* rec = m_impl->Character(id, "SetCharacterPosition");
    if (rec != nullptr) {
        rec->state.position = position;
        rec->fallSpeed = 0.0f;
        rec->rest.valid = false;
        SetPose(rec->body, Pose{position, glm::quat(1, 0, 0, 0)});
    }
}

CharacterState PhysicsWorld::GetCharacterState(CharacterId id) const {
    const CharacterRec* rec = m_impl->Character(id, "GetCharacterState");
    return rec ? rec->state : CharacterState{};
}

}  // namespace tb
