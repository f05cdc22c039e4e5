/*
 * Answers scene queries by turning physics ids back into components, and forwards world settings
 * to the current PhysicsSystem. Ray and line casts flush first, so newly enabled colliders take
 * part, then both fill the result through Report. With no system, casts miss, setters do nothing
 * and getters return fixed defaults.
 */
#include "platform/physics/scene/Physics.h"

#include "platform/physics/scene/Live.h"
#include "platform/physics/scene/Rigidbody.h"

namespace tb {

namespace {

bool Report(const std::optional<tb::RayHit>& found, RaycastHit& hit) {
    // Cleared before any early return, so a miss never leaves the previous hit's data behind.
    hit = RaycastHit{};
    PhysicsSystem* s = PhysicsSystem::Current();
    if (!found || !s) return false;
    hit.collider = s->ColliderFor(found->collider);
    if (!hit.collider) return false;  // not a scene collider
    hit.rigidbody = s->RigidbodyFor(found->body);
    // A hit on a child collider of a car reports the car's body object; a collider without a body
    // reports its own.
    hit.gameObject = hit.rigidbody ? &hit.rigidbody->gameObject() : &hit.collider->gameObject();
    hit.point = found->point;
    hit.normal = found->normal;
    hit.distance = found->distance;
    return true;
}

}  // namespace

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, LayerMask mask,
                      RaycastHit& hit) {
    PhysicsWorld* w = physics_detail::FlushedWorld();
    if (!w) return Report(std::nullopt, hit);
    RayQuery q;
    q.layerMask = mask.bits;
    return Report(w->RayCast(origin, direction, maxDistance, q), hit);
}

bool Physics::Linecast(const glm::vec3& from, const glm::vec3& to, RaycastHit& hit, LayerMask mask) {
    PhysicsWorld* w = physics_detail::FlushedWorld();
    if (!w) return Report(std::nullopt, hit);
    RayQuery q;
    q.layerMask = mask.bits;
    return Report(w->LineCast(from, to, q), hit);
}

bool Physics::queriesHitTriggers() {
    PhysicsSystem* s = PhysicsSystem::Current();
    return s ? s->world().QueriesHitTriggers() : true;
}

void Physics::SetQueriesHitTriggers(bool hit) {
    if (PhysicsSystem* s = PhysicsSystem::Current()) s->world().SetQueriesHitTriggers(hit);
}

glm::vec3 Physics::gravity() {
    PhysicsSystem* s = PhysicsSystem::Current();
    return s ? s->world().Gravity() : glm::vec3(0, -9.81f, 0);
}

void Physics::SetGravity(const glm::vec3& g) {
    if (PhysicsSystem* s = PhysicsSystem::Current()) s->world().SetGravity(g);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    // The world stores whether layers do collide, hence the inverted flag.
    if (PhysicsSystem* s = PhysicsSystem::Current()) s->world().SetLayerCollision(a, b, !ignore);
}

}  // namespace tb
