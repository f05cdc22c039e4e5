// One fixed step: the scene's changes in, the world stepped, poses and events out.
#include <chrono>
#include <cstdint>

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

}  // namespace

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
// move teleports the body and keeps its velocity. Layers may change at run time too.
void PhysicsSystem::SyncFromScene() {
    Flush();
    for (Rigidbody* rb : m_bodies) {
        if (rb->m_body == BodyId::None) continue;
        // Nothing changed on the object or above it since the last sync: nothing to send.
        const std::uint64_t stamp = rb->transform().poseStamp();
        if (stamp == rb->m_syncedStamp) continue;
        rb->m_syncedStamp = stamp;
        const Pose now = WorldPose(rb->gameObject());
        if (!Same(now, rb->m_synced)) {
            m_physics->SetPose(rb->m_body, now);
            rb->m_synced = now;
        }
    }
    for (Collider* c : m_colliders) {
        if (c->m_collider == ColliderId::None) continue;
        const int layer = c->gameObject().layer();
        if (layer != c->m_layer) {
            m_physics->SetColliderLayer(c->m_collider, layer);
            c->m_layer = layer;
        }
        if (!c->m_ownsBody) continue;
        const std::uint64_t stamp = c->transform().poseStamp();
        if (stamp == c->m_syncedStamp) continue;
        c->m_syncedStamp = stamp;
        const Pose now = WorldPose(c->gameObject());
        if (!Same(now, c->m_synced)) {
            m_physics->SetPose(c->m_body, now);
            c->m_synced = now;
        }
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

void PhysicsSystem::SyncToScene() {
    for (Rigidbody* rb : m_bodies) {
        // A sleeping body did not move: its transform already holds what it would read.
        if (rb->m_body == BodyId::None || rb->m_kinematic || !m_physics->BodyAwake(rb->m_body)) continue;
        const Pose p = m_physics->GetPose(rb->m_body);
        Transform& t = rb->transform();
        t.SetPositionAndRotation(p.position, p.rotation);
        // What the transform holds after the write, so the next step sees no game move.
        rb->m_synced = WorldPose(rb->gameObject());
        rb->m_syncedStamp = t.poseStamp();
    }
}

}  // namespace tb
