// One fixed step: the scene's changes in, the world stepped, poses and events out.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "platform/log/Log.h"
#include "platform/physics/scene/CharacterController.h"
#include "platform/physics/scene/ConfigurableJoint.h"
#include "platform/physics/scene/PhysicsSystem.h"
#include "platform/physics/scene/Rigidbody.h"

namespace tb {

namespace {

bool Same(const Pose& a, const Pose& b) {
    return a.position == b.position && a.rotation.x == b.rotation.x && a.rotation.y == b.rotation.y &&
           a.rotation.z == b.rotation.z && a.rotation.w == b.rotation.w;
}

Pose WorldPose(const GameObject& o) {
    return Pose{o.transform().position(), o.transform().rotation()};
}

bool Finite(const Pose& p) {
    return std::isfinite(p.position.x) && std::isfinite(p.position.y) && std::isfinite(p.position.z) &&
           std::isfinite(p.rotation.x) && std::isfinite(p.rotation.y) && std::isfinite(p.rotation.z) &&
           std::isfinite(p.rotation.w);
}

}  // namespace

// Once per body: a run that goes wrong this way would otherwise write a line every step.
void PhysicsSystem::TellNonFinite(Rigidbody& rb, const char* what) {
    if (rb.m_toldNonFinite) return;
    rb.m_toldNonFinite = true;
    Log::Write(
        fmt::format("{}: {} a pose that is no number; put back at its last good one", rb.gameObject().Path(), what));
}

void PhysicsSystem::PhysicsStep() {
    const auto begin = std::chrono::steady_clock::now();
    SyncFromScene();
    // Characters that nobody moved this step still fall.
    for (CharacterController* ch : std::vector<CharacterController*>(m_characters)) {
        if (!ch->m_moved && ch->m_character != CharacterId::None) ch->Move(glm::vec3(0.0f));
        ch->m_moved = false;
    }
    m_physics->Step();
    SyncToScene();
    if (m_profiling) {
        m_times.bulletStep = m_physics->LastStepTimes().stepSimulation;
        m_times.fixedStep = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }
    DeliverTriggers();
    DeliverCollisions();
    if (m_profiling)
        m_times.fixedStep = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

// Game code moves objects through their transforms (a reset key, a spawn point): such a
// move teleports the body and keeps its velocity. Layers may change at run time too. Only
// the bodies and colliders whose transforms report a change are looked at, and what they
// must send goes to the world in scene order.
void PhysicsSystem::SyncFromScene() {
    Flush();
    m_changed.clear();
    for (Scene* scene : {&m_world.activeScene(), &m_world.persistentScene()})
        for (const auto& root : scene->roots()) root->transform().TakeChanges(m_changed);
    m_movedBodies.clear();
    m_changedColliders.clear();
    for (const Transform* t : m_changed) {
        Mirrored* m = FindMirror(*t);
        if (!m) continue;
        for (Rigidbody* rb : m->bodies)
            if (PoseChanged(*rb)) m_movedBodies.push_back(rb);
        for (Collider* c : m->colliders) {
            bool pose = false;
            if (NeedsSync(*c, pose)) m_changedColliders.emplace_back(c, pose);
        }
    }
    std::sort(m_movedBodies.begin(), m_movedBodies.end(),
              [](const Rigidbody* a, const Rigidbody* b) { return a->InstanceId() < b->InstanceId(); });
    std::sort(m_changedColliders.begin(), m_changedColliders.end(),
              [](const auto& a, const auto& b) { return a.first->InstanceId() < b.first->InstanceId(); });
    for (Rigidbody* rb : m_movedBodies) m_physics->SetPose(rb->m_body, rb->m_synced);
    for (const auto& [c, pose] : m_changedColliders) {
        const int layer = c->gameObject().layer();
        if (layer != c->m_layer) {
            m_physics->SetColliderLayer(c->m_collider, layer);
            c->m_layer = layer;
        }
        if (pose) m_physics->SetPose(c->m_body, c->m_synced);
    }
    for (CharacterController* ch : m_characters) {
        if (ch->m_character == CharacterId::None) continue;
        const glm::vec3 now = ch->gameObject().transform().position();
        if (now != ch->m_synced) {
            m_physics->SetCharacterPosition(ch->m_character, ch->transform().TransformPoint(ch->center));
            ch->m_synced = now;
        }
    }
    for (ConfigurableJoint* j : m_joints) ConnectJoint(*j);
}

// True with the pose to send in m_synced.
bool PhysicsSystem::PoseChanged(Rigidbody& rb) {
    if (rb.m_body == BodyId::None) return false;
    // Nothing changed on the object or above it since the last sync: nothing to send.
    const std::uint64_t stamp = rb.transform().poseStamp();
    if (stamp == rb.m_syncedStamp) return false;
    rb.m_syncedStamp = stamp;
    const Pose now = WorldPose(rb.gameObject());
    if (Same(now, rb.m_synced)) return false;
    if (!Finite(now)) {
        // Never into the world: one such body spoils every contact it meets.
        TellNonFinite(rb, "game code gave");
        rb.transform().SetPositionAndRotation(rb.m_synced.position, rb.m_synced.rotation);
        rb.m_syncedStamp = rb.transform().poseStamp();
        return false;
    }
    rb.m_synced = now;
    return true;
}

// True when its layer or (a static collider's) pose must be sent; `pose` says which.
bool PhysicsSystem::NeedsSync(Collider& c, bool& pose) {
    pose = false;
    if (c.m_collider == ColliderId::None) return false;
    const bool layer = c.gameObject().layer() != c.m_layer;
    if (c.m_ownsBody) {
        const std::uint64_t stamp = c.transform().poseStamp();
        if (stamp != c.m_syncedStamp) {
            c.m_syncedStamp = stamp;
            // A pickup's sphere spins with its object every frame and fills the same volume:
            // its rotation is not even worked out.
            const glm::vec3 at = c.transform().position();
            if (at != c.m_synced.position || !c.TurnsInPlace()) {
                const Pose now{at, c.transform().rotation()};
                pose = !Same(now, c.m_synced);
                if (pose) c.m_synced = now;
            }
        }
    }
    return layer || pose;
}

void PhysicsSystem::SyncToScene() {
    for (Rigidbody* rb : m_bodies) {
        // A sleeping body did not move: its transform already holds what it would read.
        if (rb->m_body == BodyId::None || rb->m_kinematic || !m_physics->BodyAwake(rb->m_body)) continue;
        const Pose p = m_physics->GetPose(rb->m_body);
        Transform& t = rb->transform();
        if (!Finite(p)) {
            TellNonFinite(*rb, "physics gave");
            m_physics->SetPose(rb->m_body, rb->m_synced);
            m_physics->SetVelocity(rb->m_body, glm::vec3(0.0f));
            m_physics->SetAngularVelocity(rb->m_body, glm::vec3(0.0f));
            continue;
        }
        t.SetPositionAndRotation(p.position, p.rotation);
        // What the transform holds after the write, so the next step sees no game move.
        rb->m_synced = WorldPose(rb->gameObject());
        rb->m_syncedStamp = t.poseStamp();
    }
}

}  // namespace tb
