// Ray and line casts.
#include <cmath>

#include <fmt/format.h>

#include "platform/log/Log.h"
#include "platform/physics/detail/RayCast.h"
#include "platform/physics/detail/RayFilter.h"

namespace tb {

// Scales the direction to unit length, so only its heading counts, and leaves the cast to
// LineCast: origin (0, 10, 0), direction (0, -2, 0) and max distance 5 end at (0, 5, 0).
std::optional<RayHit> PhysicsWorld::RayCast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                            const RayQuery& query) const {
    const float length = glm::length(direction);
    // The length test is negated so that NaN fails it too. A NaN max distance needs its own test,
    // since NaN < 0 is false; an infinite one passes and is clipped below.
    if (!(length > 1e-9f) || !std::isfinite(length) || std::isnan(maxDistance) || maxDistance < 0.0f) {
        Log::Write(
            fmt::format("physics: RayCast: needs a non-zero direction and a max distance "
                        ">= 0 (got length {}, max {})",
                        length, maxDistance));
        return std::nullopt;
    }
    // An endless ray is clipped: Bullet needs an end point.
    const float reach = std::isfinite(maxDistance) ? maxDistance : 1.0e5f;
    return LineCast(origin, origin + direction / length * reach, query);
}

std::optional<RayHit> PhysicsWorld::LineCast(const glm::vec3& from, const glm::vec3& to, const RayQuery& query) const {
    const auto& w = *m_impl;
    const bool triggers =
        query.triggers == QueryTriggers::UseGlobal ? w.queriesHitTriggers : query.triggers == QueryTriggers::Collide;
    const btVector3 a = detail::ToBt(from);
    const btVector3 b = detail::ToBt(to);
    detail::RayFilter ray(w, a, b, query.layerMask, triggers, query.ignoreBody);
    detail::CastRay(w, a, b, ray);
    // A hit that maps to no collider id counts as a miss, which also keeps None out of the lookup
    // below, whose result is dereferenced unchecked.
    if (!ray.hasHit() || ray.Collider() == ColliderId::None) {
        return std::nullopt;
    }
    const detail::ColliderRec& c = *w.colliders.Find(static_cast<std::uint32_t>(ray.Collider()));
    RayHit hit;
    hit.collider = c.id;
    hit.body = c.body;
    hit.colliderUserId = c.desc.userId;
    hit.bodyUserId = w.bodies.Find(static_cast<std::uint32_t>(c.body))->desc.userId;
    hit.point = detail::ToGlm(ray.m_hitPointWorld);
    hit.normal = detail::ToGlm(ray.m_hitNormalWorld.normalized());
    // Measured in world units from the start point, not as a fraction of the segment.
    hit.distance = glm::length(hit.point - from);
    return hit;
}

}  // namespace tb
