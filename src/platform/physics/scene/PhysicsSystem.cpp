/*
 * Keeps the scene's live physics components in lists and gives each a counterpart in the
 * PhysicsWorld. Registering only lists a component, clears its handle and sets `m_dirty`; the
 * counterpart is made later, when Flush finds the handle still None. Rebuild uses the same path:
 * it swaps the world and clears the handles, so the next Flush starts afresh. Bodies and colliders
 * are also filed under a slot for their transform, which lets SyncFromScene go straight from a
 * changed transform to what sits on it.
 */
#include "platform/physics/scene/PhysicsSystem.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "platform/log/Log.h"
#include "platform/physics/scene/CharacterController.h"
#include "platform/physics/scene/ConfigurableJoint.h"
#include "platform/physics/scene/Rigidbody.h"
#include "platform/physics/scene/WheelCollider.h"

namespace tb {

namespace {

// Head of a chain linked by `m_previous`: the system made last is the current one.
PhysicsSystem* g_current = nullptr;

// False when it was listed already.
template <class T>
bool InsertSorted(std::vector<T*>& list, T* item) {
    // The list is ordered by instance id. With ids 3, 7, 9, an item with id 8 goes in before 9,
    // while adding the item with id 7 again finds itself and changes nothing.
    auto at = std::lower_bound(list.begin(), list.end(), item,
                               [](const T* a, const T* b) { return a->InstanceId() < b->InstanceId(); });
    if (at != list.end() && *at == item) return false;
    list.insert(at, item);
    return true;
}

// False when it was not listed.
template <class T>
bool EraseItem(std::vector<T*>& list, T* item) {
    // `std::remove` keeps the order of what stays, so the list remains sorted for the binary
    // searches in InsertSorted and OwnerOf.
    const auto at = std::remove(list.begin(), list.end(), item);
    if (at == list.end()) return false;
    list.erase(at, list.end());
    return true;
}

}  // namespace

PhysicsSystem::PhysicsSystem(World& world) : m_world(world), m_physics(std::make_unique<PhysicsWorld>()) {
    m_previous = g_current;
    g_current = this;
    m_world.AddSystem(this);
}

// Puts back the system that was current at construction, so nested systems must end in the reverse
// order of their making.
PhysicsSystem::~PhysicsSystem() {
    m_world.RemoveSystem(this);
    g_current = m_previous;
}

PhysicsSystem* PhysicsSystem::Current() {
    return g_current;
}

// A fresh world for a new scene: what game code set up (gravity, layers, queries) carries
// over, and every live component is made again in scene order by the next Flush.
void PhysicsSystem::Rebuild() {
    // Built beside the old world, which is still needed to read the settings from.
    auto next = std::make_unique<PhysicsWorld>();
    next->SetGravity(m_physics->Gravity());
    next->SetQueriesHitTriggers(m_physics->QueriesHitTriggers());
    // Starting `b` at `a` visits each unordered pair once, a layer with itself included. Only
    // pairs that are switched off are copied, which relies on a new world letting all layers
    // collide.
    for (int a = 0; a < kLayerCount; ++a)
        for (int b = a; b < kLayerCount; ++b)
            if (!m_physics->LayersCollide(a, b)) next->SetLayerCollision(a, b, false);
    if (m_profiling) next->SetProfiling(true);
    // This destroys the old world, so the handles below are just set to None, without a destroy
    // call for each. A handle left over would make Flush skip its component. The component lists
    // and transform slots stay, since the components are still registered.
    m_physics = std::move(next);
    for (Rigidbody* b : m_bodies) b->m_body = BodyId::None;
    for (Collider* c : m_colliders) {
        c->m_collider = ColliderId::None;
        c->m_body = BodyId::None;
        c->m_attached = nullptr;
    }
    for (WheelCollider* w : m_wheels) {
        w->m_wheel = WheelId::None;
        w->m_attached = nullptr;
    }
    for (ConfigurableJoint* j : m_joints) j->m_joint = JointId::None;
    for (CharacterController* ch : m_characters) {
        ch->m_character = CharacterId::None;
        ch->m_collider = ColliderId::None;
    }
    m_colliderById.clear();
    m_bodyById.clear();
    m_overlaps.clear();
    // Components that failed in the old world get another try in the new one.
    m_failed.clear();
    m_dirty = true;
}

void PhysicsSystem::SceneUnloading(Scene&) {
    Rebuild();
}

void PhysicsSystem::Flush() {
    if (!m_dirty) return;
    // Cleared before the work: a nested call returns at once, and a component registered meanwhile
    // sets it again for the next Flush.
    m_dirty = false;
    // Runs over a copy, as the collider loop does, so a change to the list during creation can't
    // upset the iteration.
    for (Rigidbody* b : std::vector<Rigidbody*>(m_bodies))
        if (b->m_body == BodyId::None && !m_failed.contains(b)) CreateBody(*b);
    for (Collider* c : std::vector<Collider*>(m_colliders))
        if (c->m_collider == ColliderId::None && !m_failed.contains(c)) AttachCollider(*c);
    for (WheelCollider* w : m_wheels)
        if (w->m_wheel == WheelId::None && !m_failed.contains(w)) AttachWheel(*w);
    for (CharacterController* ch : m_characters)
        if (ch->m_character == CharacterId::None && !m_failed.contains(ch)) CreateCharacter(*ch);
    // ConnectJoint runs for joints made earlier too, not just for new ones; SyncFromScene repeats
    // it each step.
    for (ConfigurableJoint* j : m_joints) {
        if (j->m_joint == JointId::None && !m_failed.contains(j)) CreateJoint(*j);
        ConnectJoint(*j);
    }
}

// Gives the nearest registered Rigidbody on the object or above it, or null. A disabled body is no
// longer in `m_bodies`, so the walk passes it: for a part under a hull under a car, with the
// hull's body disabled, the car's body is returned.
Rigidbody* PhysicsSystem::OwnerOf(const GameObject& object) const {
    for (const GameObject* o = &object; o; o = o->parent()) {
        for (const auto& c : o->components()) {
            auto* rb = dynamic_cast<Rigidbody*>(c.get());
            if (rb && std::binary_search(
                          m_bodies.begin(), m_bodies.end(), rb,
                          [](const Rigidbody* a, const Rigidbody* b) { return a->InstanceId() < b->InstanceId(); }))
                return rb;
        }
    }
    return nullptr;
}

// Null for an id that isn't mapped, which right after a Rebuild is every id.
Collider* PhysicsSystem::ColliderFor(ColliderId id) const {
    auto it = m_colliderById.find(id);
    return it == m_colliderById.end() ? nullptr : it->second;
}

Rigidbody* PhysicsSystem::RigidbodyFor(BodyId id) const {
    auto it = m_bodyById.find(id);
    return it == m_bodyById.end() ? nullptr : it->second;
}

void PhysicsSystem::SetProfiling(bool on) {
    // Remembered here as well as in the world, so Rebuild can switch it on in the next one.
    m_profiling = on;
    m_physics->SetProfiling(on);
}

// --- registration -----------------------------------------------------------------------

void PhysicsSystem::Register(Rigidbody& body) {
    body.m_body = BodyId::None;
    m_failed.erase(&body);
    // Watched only when newly listed: a second Register must not add a second watch, because
    // Unregister takes back just one.
    if (InsertSorted(m_bodies, &body)) Watch(body);
    m_dirty = true;
}

void PhysicsSystem::Unregister(Rigidbody& body) {
    // Off the list before DropBody runs, so OwnerOf can't find this body from here on.
    if (EraseItem(m_bodies, &body)) Unwatch(body);
    m_failed.erase(&body);
    DropBody(body);
}

void PhysicsSystem::Register(Collider& collider) {
    collider.m_collider = ColliderId::None;
    m_failed.erase(&collider);
    if (InsertSorted(m_colliders, &collider)) Watch(collider);
    m_dirty = true;
}

void PhysicsSystem::Unregister(Collider& collider) {
    if (EraseItem(m_colliders, &collider)) Unwatch(collider);
    m_failed.erase(&collider);
    DetachCollider(collider);
}

void PhysicsSystem::Register(WheelCollider& wheel) {
    wheel.m_wheel = WheelId::None;
    m_failed.erase(&wheel);
    // Wheels, joints and characters get no transform slot; SyncFromScene goes through joints and
    // characters directly.
    InsertSorted(m_wheels, &wheel);
    m_dirty = true;
}

void PhysicsSystem::Unregister(WheelCollider& wheel) {
    EraseItem(m_wheels, &wheel);
    m_failed.erase(&wheel);
    // The handle is still None if no Flush came between registering and now, or if a Rebuild
    // cleared it; then there is nothing to destroy.
    if (wheel.m_wheel != WheelId::None) m_physics->DestroyWheel(wheel.m_wheel);
    wheel.m_wheel = WheelId::None;
    wheel.m_attached = nullptr;
}

void PhysicsSystem::Register(ConfigurableJoint& joint) {
    joint.m_joint = JointId::None;
    m_failed.erase(&joint);
    InsertSorted(m_joints, &joint);
    m_dirty = true;
}

void PhysicsSystem::Unregister(ConfigurableJoint& joint) {
    EraseItem(m_joints, &joint);
    m_failed.erase(&joint);
    if (joint.m_joint != JointId::None) m_physics->DestroyJoint(joint.m_joint);
    joint.m_joint = JointId::None;
}

void PhysicsSystem::Register(CharacterController& character) {
    character.m_character = CharacterId::None;
    m_failed.erase(&character);
    InsertSorted(m_characters, &character);
    m_dirty = true;
}

void PhysicsSystem::Unregister(CharacterController& character) {
    EraseItem(m_characters, &character);
    m_failed.erase(&character);
    if (character.m_character != CharacterId::None) {
        // Must come before the reset below, which loses the key to erase by.
        m_colliderById.erase(character.m_collider);
        m_physics->DestroyCharacter(character.m_character);
    }
    character.m_character = CharacterId::None;
    character.m_collider = ColliderId::None;
}

void PhysicsSystem::Watch(Rigidbody& body) {
    MirrorOf(body.transform()).bodies.push_back(&body);
}

void PhysicsSystem::Watch(Collider& collider) {
    MirrorOf(collider.transform()).colliders.push_back(&collider);
}

void PhysicsSystem::Unwatch(Rigidbody& body) {
    if (Mirrored* m = FindMirror(body.transform())) {
        EraseItem(m->bodies, &body);
        Release(*m);
    }
    // Comes last because Release still asks the transform for its slot. It runs even when no slot
    // of ours was found, to balance the watch taken in MirrorOf.
    body.transform().Unwatch();
}

void PhysicsSystem::Unwatch(Collider& collider) {
    if (Mirrored* m = FindMirror(collider.transform())) {
        EraseItem(m->colliders, &collider);
        Release(*m);
    }
    collider.transform().Unwatch();
}

// Components on one transform share a slot: a body and two colliders make one entry, watched three
// times and unwatched three times. The reference holds only until `m_mirrors` grows, so callers
// use it at once.
PhysicsSystem::Mirrored& PhysicsSystem::MirrorOf(Transform& t) {
    if (Mirrored* m = FindMirror(t)) {
        t.Watch(t.watchSlot());
        return *m;
    }
    std::uint32_t slot = 0;
    // Freed slots are used first: with five slots and slot 2 free, the next transform gets 2, not
    // 5.
    if (m_freeMirrors.empty()) {
        slot = static_cast<std::uint32_t>(m_mirrors.size());
        m_mirrors.emplace_back();
    } else {
        slot = m_freeMirrors.back();
        m_freeMirrors.pop_back();
    }
    m_mirrors[slot].transform = &t;
    t.Watch(slot);
    return m_mirrors[slot];
}

// A transform's slot is checked against the transform: one watched by an earlier physics
// system (never unwatched) has a slot that is not ours.
PhysicsSystem::Mirrored* PhysicsSystem::FindMirror(const Transform& t) {
    if (!t.watched()) return nullptr;
    const std::uint32_t slot = t.watchSlot();
    return slot < m_mirrors.size() && m_mirrors[slot].transform == &t ? &m_mirrors[slot] : nullptr;
}

// Frees the slot only when both lists are empty. Clearing `transform` makes FindMirror reject the
// old number until the slot is taken again.
void PhysicsSystem::Release(Mirrored& m) {
    if (!m.bodies.empty() || !m.colliders.empty()) return;
    m_freeMirrors.push_back(m.transform->watchSlot());
    m.transform = nullptr;
}

// PhysicsStep reads this flag to skip its own zero move for the character, then clears it for the
// next step.
void PhysicsSystem::Moved(CharacterController& character) {
    character.m_moved = true;
}

}  // namespace tb
