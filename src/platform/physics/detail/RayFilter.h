#pragma once
// Closest-hit ray callback with our filtering: a layer mask tested per collider (so each
// child of a compound counts with its own layer), triggers on or off, one body skipped.
#include "platform/physics/detail/WorldImpl.h"

namespace tb::detail {

class RayFilter : public btCollisionWorld::ClosestRayResultCallback {
public:
    RayFilter(const WorldImpl& world, const btVector3& from, const btVector3& to, std::uint32_t mask, bool hitTriggers,
              BodyId ignore)
        : ClosestRayResultCallback(from, to),
          m_world(world),
          m_mask(mask),
          m_hitTriggers(hitTriggers),
          m_ignore(ignore) {
        m_collisionFilterGroup = -1;
        m_collisionFilterMask = static_cast<int>(mask);
        // The default sub-simplex cast is centimetres off on large boxes.
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if ((static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & m_mask) == 0) {
            return false;
        }
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const ObjectKind kind = WorldImpl::KindOf(object);
        if (kind == ObjectKind::Trigger && !m_hitTriggers) {
            return false;
        }
        return !(kind == ObjectKind::Body && static_cast<BodyId>(object->getUserIndex2()) == m_ignore);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        const ColliderId id = m_world.ColliderOf(result.m_collisionObject, child);
        const ColliderRec* c = m_world.colliders.Find(static_cast<std::uint32_t>(id));
        if (c == nullptr || (m_mask & (1u << c->desc.layer)) == 0 ||
            (m_ignore != BodyId::None && c->body == m_ignore)) {
            return m_closestHitFraction;
        }
        m_collider = id;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    ColliderId Collider() const { return m_collider; }

private:
    const WorldImpl& m_world;
    std::uint32_t m_mask;
    bool m_hitTriggers;
    BodyId m_ignore;
    ColliderId m_collider = ColliderId::None;
};

}  // namespace tb::detail
