// Trigger and collision callbacks, after the step, in the world's event order.
#include <array>
#include <span>
#include <vector>

#include "platform/physics/scene/Collider.h"
#include "platform/physics/scene/PhysicsSystem.h"
#include "platform/physics/scene/Rigidbody.h"

namespace tb {

namespace {

enum Phase { kEnter = 0, kStay = 1, kExit = 2 };
constexpr const char* kPhaseNames[] = {"OnTriggerEnter", "OnTriggerStay", "OnTriggerExit"};

// The objects a side's callbacks go to: the collider's object and its rigid body's object.
template <class Fn>
void ForSide(World& world, Collider& side, std::string_view callback, Fn&& fn) {
    GameObject* objects[2] = {&side.gameObject(), nullptr};
    if (Rigidbody* rb = side.attachedRigidbody(); rb && &rb->gameObject() != objects[0]) objects[1] = &rb->gameObject();
    // Held by Ref: a callback may destroy the components after it. On the stack for the usual
    // handful, so a stay event every step allocates nothing; a callback may deliver again.
    constexpr std::size_t kInline = 16;
    std::array<Ref<Component>, kInline> inlineTargets;
    std::vector<Ref<Component>> manyTargets;
    for (GameObject* o : objects) {
        if (!o || !o->activeInHierarchy()) continue;
        const auto& components = o->components();
        std::span<Ref<Component>> targets;
        if (components.size() <= kInline) {
            targets = std::span<Ref<Component>>(inlineTargets.data(), components.size());
        } else {
            manyTargets.assign(components.size(), Ref<Component>());
            targets = std::span<Ref<Component>>(manyTargets);
        }
        for (std::size_t i = 0; i < components.size(); ++i) targets[i] = Ref<Component>(components[i].get());
        for (const Ref<Component>& ref : targets) {
            Component* c = ref.get();
            if (c && c->isActiveAndEnabled()) world.Guard(*c, callback, [&] { fn(*c); });
        }
    }
}

}  // namespace

void PhysicsSystem::Deliver(Collider* side, Collider& argument, int phase) {
    if (!side) return;
    ForSide(m_world, *side, kPhaseNames[phase], [&](Component& c) {
        if (phase == kEnter)
            c.OnTriggerEnter(argument);
        else if (phase == kStay)
            c.OnTriggerStay(argument);
        else
            c.OnTriggerExit(argument);
    });
}

void PhysicsSystem::DeliverTriggers() {
    // A copy: a callback may load a scene, which replaces the physics world and its events.
    m_triggerEvents = m_physics->TriggerEvents();
    for (const TriggerEvent& e : m_triggerEvents) {
        const PairKey key{e.trigger, e.other};
        if (e.phase == TriggerPhase::Enter) {
            Collider* trigger = ColliderFor(e.trigger);
            Collider* other = ColliderFor(e.other);
            if (!trigger || !other) continue;
            m_overlaps[key] = Overlap{Ref<Collider>(trigger), Ref<Collider>(other)};
        }
        auto it = m_overlaps.find(key);
        if (it == m_overlaps.end()) continue;  // its exit was delivered when a side was destroyed
        const Overlap pair = it->second;
        if (e.phase == TriggerPhase::Exit) m_overlaps.erase(it);
        const int phase = e.phase == TriggerPhase::Enter ? kEnter : e.phase == TriggerPhase::Stay ? kStay : kExit;
        Collider* trigger = pair.trigger.get();
        Collider* other = pair.other.get();
        if (!trigger || !other) continue;
        Deliver(trigger, *other, phase);
        if (pair.trigger.get() && pair.other.get()) Deliver(other, *trigger, phase);
    }
}

// A destroyed collider cannot wait for the next step: its partners hear the exit now, while
// it still exists.
void PhysicsSystem::Destroyed(Collider& collider) {
    std::vector<Overlap> ended;
    for (auto it = m_overlaps.begin(); it != m_overlaps.end();) {
        if (it->second.trigger.get() == &collider || it->second.other.get() == &collider) {
            ended.push_back(it->second);
            it = m_overlaps.erase(it);
        } else {
            ++it;
        }
    }
    for (const Overlap& pair : ended) {
        Collider* trigger = pair.trigger.get();
        Collider* other = pair.other.get();
        if (!trigger || !other) continue;
        Deliver(trigger, *other, kExit);
        if (pair.trigger.get() && pair.other.get()) Deliver(other, *trigger, kExit);
    }
}

void PhysicsSystem::DeliverCollisions() {
    m_collisionEvents = m_physics->CollisionEvents();  // a copy, as above
    for (const CollisionEvent& e : m_collisionEvents) {
        Ref<Collider> a(ColliderFor(e.a));
        Ref<Collider> b(ColliderFor(e.b));
        if (!a || !b) continue;
        auto report = [&](Collider& self, Collider& other, const glm::vec3& normal) {
            Collision hit;
            hit.collider = &other;
            hit.rigidbody = other.attachedRigidbody();
            hit.gameObject = hit.rigidbody ? &hit.rigidbody->gameObject() : &other.gameObject();
            hit.point = e.point;
            hit.normal = normal;
            const Rigidbody* mine = self.attachedRigidbody();
            const glm::vec3 vSelf = mine ? m_physics->GetPointVelocity(mine->bodyId(), e.point) : glm::vec3(0);
            const glm::vec3 vOther =
                hit.rigidbody ? m_physics->GetPointVelocity(hit.rigidbody->bodyId(), e.point) : glm::vec3(0);
            hit.relativeVelocity = vSelf - vOther;
            hit.impulse = e.impulse;
            ForSide(m_world, self, "OnCollisionEnter", [&](Component& c) { c.OnCollisionEnter(hit); });
        };
        report(*a, *b, e.normal);
        if (a && b) report(*b, *a, -e.normal);
    }
}

}  // namespace tb
