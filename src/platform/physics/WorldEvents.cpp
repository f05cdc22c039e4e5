// Trigger and collision-begin events, derived after the step from the narrowphase's
// manifolds and diffed against the last step. Nothing here runs inside a Bullet callback.
#include <algorithm>

#include "platform/physics/detail/WorldImpl.h"

namespace tb::detail {

namespace {

using Pair = std::pair<ColliderId, ColliderId>;

// One touching point. ComputeCollisionEvents puts the smaller collider id first in the pair, so
// the same two colliders compare equal whichever order Bullet lists them in.
struct Touch {
    Pair pair;
    btVector3 point;
    btVector3 normal;  // from pair.second towards pair.first
    float impulse;     // this step's, N s
};

// A manifold may hold points of several compound children (each point names its child), and
// points kept within the breaking distance that no longer touch.
template <typename Fn>
void ForTouchingPoints(const btPersistentManifold& m, Fn&& fn) {
    for (int i = 0; i < m.getNumContacts(); ++i) {
        if (m.getContactPoint(i).getDistance() <= 0.0f) {
            fn(m.getContactPoint(i));
        }
    }
}

}  // namespace

// Copies body and user ids into the event, so it stays readable after the colliders are gone. It
// has to run while the records exist: a missing one leaves its fields at their defaults.
TriggerEvent WorldImpl::MakeTriggerEvent(TriggerPhase phase, ColliderId trigger, ColliderId other) const {
    TriggerEvent e;
    e.phase = phase;
    e.trigger = trigger;
    e.other = other;
    if (const ColliderRec* t = colliders.Find(static_cast<std::uint32_t>(trigger))) {
        e.triggerBody = t->body;
        e.triggerUserId = t->desc.userId;
    }
    if (const ColliderRec* o = colliders.Find(static_cast<std::uint32_t>(other))) {
        e.otherBody = o->body;
        e.otherUserId = o->desc.userId;
        if (const BodyRec* b = bodies.Find(static_cast<std::uint32_t>(o->body))) {
            e.otherBodyUserId = b->desc.userId;
        }
    }
    return e;
}

// Call this before a collider is removed or disabled. Open trigger overlaps are queued as Exit
// events for the next ComputeTriggerEvents; contacts are dropped without an event. Erasing keeps
// the remaining pairs sorted, which the binary searches below depend on.
void WorldImpl::ForgetCollider(ColliderId id) {
    auto involves = [id](const Pair& p) { return p.first == id || p.second == id; };
    for (const Pair& p : triggerPairs) {
        if (involves(p)) {
            pendingExits.push_back(MakeTriggerEvent(TriggerPhase::Exit, p.first, p.second));
        }
    }
    std::erase_if(triggerPairs, involves);
    std::erase_if(contactPairs, involves);
}

// Collects this step's (trigger, other) pairs and compares them with triggerPairs from the last
// step. Pairs new to the list give Enter, pairs in both give Stay, and pairs that are gone give
// Exit.
void WorldImpl::ComputeTriggerEvents() {
    std::vector<Pair> current;
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold& m = *dispatcher.getManifoldByIndexInternal(i);
        const bool trigger0 = KindOf(m.getBody0()) == ObjectKind::Trigger;
        const bool trigger1 = KindOf(m.getBody1()) == ObjectKind::Trigger;
        // Equal means neither side is a trigger, or both are; exactly one is needed.
        if (trigger0 == trigger1) {
            continue;
        }
        const ColliderId trigger = ColliderOf(trigger0 ? m.getBody0() : m.getBody1(), -1);
        ForTouchingPoints(m, [&](const btManifoldPoint& pt) {
            const ColliderId other =
                trigger0 ? ColliderOf(m.getBody1(), pt.m_index1) : ColliderOf(m.getBody0(), pt.m_index0);
            if (other != ColliderId::None) {
                current.emplace_back(trigger, other);
            }
        });
    }
    // Several points can report the same pair, so duplicates are removed. Sorting makes unique
    // work and lets the searches below use this list.
    std::sort(current.begin(), current.end());
    current.erase(std::unique(current.begin(), current.end()), current.end());

    triggerEvents.clear();
    // Exits queued by ForgetCollider come first in the new list, and the swap leaves pendingExits
    // empty. Their pairs were already erased from triggerPairs, so they do not exit twice.
    triggerEvents.swap(pendingExits);
    std::vector<std::pair<Pair, TriggerPhase>> phases;
    for (const Pair& p : current) {
        const bool before = std::binary_search(triggerPairs.begin(), triggerPairs.end(), p);
        phases.emplace_back(p, before ? TriggerPhase::Stay : TriggerPhase::Enter);
    }
    for (const Pair& p : triggerPairs) {
        if (!std::binary_search(current.begin(), current.end(), p)) {
            phases.emplace_back(p, TriggerPhase::Exit);
        }
    }
    // Orders the events by pair instead of by phase or manifold. If the last step had (5,2) and
    // (5,7) and this one has (5,7) and (5,9), the result is Exit for 2, Stay for 7 and Enter for
    // 9.
    std::sort(phases.begin(), phases.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [pair, phase] : phases) {
        triggerEvents.push_back(MakeTriggerEvent(phase, pair.first, pair.second));
    }
    triggerPairs = std::move(current);
}

// Reports a collision only in the step where a pair begins to touch. Points are gathered, sorted
// by pair and merged, and pairs already in contactPairs produce no event.
void WorldImpl::ComputeCollisionEvents() {
    std::vector<Touch> current;
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold& m = *dispatcher.getManifoldByIndexInternal(i);
        if (KindOf(m.getBody0()) == ObjectKind::Trigger || KindOf(m.getBody1()) == ObjectKind::Trigger) {
            continue;
        }
        ForTouchingPoints(m, [&](const btManifoldPoint& pt) {
            ColliderId a = ColliderOf(m.getBody0(), pt.m_index0);
            ColliderId b = ColliderOf(m.getBody1(), pt.m_index1);
            btVector3 normal = pt.m_normalWorldOnB;  // points from body1 towards body0
            if (a == ColliderId::None || b == ColliderId::None) {
                return;
            }
            // If body0 has collider 9 and body1 has collider 4, the normal points from 4 to 9.
            // After the swap the pair is (4, 9), and the flipped normal again points from second
            // to first.
            if (b < a) {
                std::swap(a, b);
                normal = -normal;
            }
            current.push_back({{a, b}, pt.getPositionWorldOnB(), normal, pt.getAppliedImpulse()});
        });
    }
    // A stable sort keeps the points of a pair in manifold order, so the event takes its position
    // and normal from the first point found.
    std::stable_sort(current.begin(), current.end(), [](const Touch& x, const Touch& y) { return x.pair < y.pair; });
    collisionEvents.clear();
    std::vector<Pair> pairs;
    for (const Touch& t : current) {
        // Impulses of 2, 1 and 1 on one pair give a single event of 4. For a pair that was
        // touching before, the last event belongs to another pair or does not exist, so nothing is
        // added.
        if (!pairs.empty() && pairs.back() == t.pair) {
            // A blow spread over several points is one blow: their impulses add up.
            if (!collisionEvents.empty() && collisionEvents.back().a == t.pair.first &&
                collisionEvents.back().b == t.pair.second) {
                collisionEvents.back().impulse += t.impulse;
            }
            continue;
        }
        pairs.push_back(t.pair);
        if (std::binary_search(contactPairs.begin(), contactPairs.end(), t.pair)) {
            continue;
        }
        CollisionEvent e;
        e.a = t.pair.first;
        e.b = t.pair.second;
        e.bodyA = colliders.Find(static_cast<std::uint32_t>(e.a))->body;
        e.bodyB = colliders.Find(static_cast<std::uint32_t>(e.b))->body;
        e.point = ToGlm(t.point);
        e.normal = ToGlm(t.normal);
        e.impulse = t.impulse;
        collisionEvents.push_back(e);
    }
    // Includes continuing pairs as well as new ones, already sorted and unique, ready for the next
    // step's search.
    contactPairs = std::move(pairs);
}

}  // namespace tb::detail
