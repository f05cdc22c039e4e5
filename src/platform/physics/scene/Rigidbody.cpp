/*
 * Passes a scene object's body settings, velocities and forces on to the physics world's body,
 * named by `m_body`. Mass, kinematic state and centre of mass are stored here first and sent on
 * only if a body exists, so they can be set at any time. Velocities and forces are not stored:
 * without a body, reads give zero and writes are dropped. Enabling and disabling the component
 * registers and unregisters it with the current PhysicsSystem.
 */
#include "platform/physics/scene/Rigidbody.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/log/Log.h"
#include "platform/physics/scene/Live.h"

namespace tb {

using physics_detail::FlushedWorld;

void Rigidbody::Reflect(TypeBuilder<Rigidbody>& t) {
    // Values that a live body must hear about go through their setters; a plain field would change
    // only the component.
    t.Property<float>(
        "mass", [](Rigidbody& r) { return r.mass(); }, [](Rigidbody& r, float m) { r.SetMass(m); });
    t.Property<bool>(
        "isKinematic", [](Rigidbody& r) { return r.isKinematic(); }, [](Rigidbody& r, bool k) { r.SetKinematic(k); });
    t.Property<glm::vec3>(
        "centerOfMass", [](Rigidbody& r) { return r.centerOfMass(); },
        [](Rigidbody& r, glm::vec3 c) { r.SetCenterOfMass(c); });
    t.Field("drag", &Rigidbody::drag);
    t.Field("angularDrag", &Rigidbody::angularDrag);
    t.Field("useGravity", &Rigidbody::useGravity);
    t.Property<glm::vec3>(
        "velocity", [](Rigidbody& r) { return r.velocity(); }, [](Rigidbody& r, glm::vec3 v) { r.SetVelocity(v); });
    t.Property<glm::vec3>(
        "angularVelocity", [](Rigidbody& r) { return r.angularVelocity(); },
        [](Rigidbody& r, glm::vec3 v) { r.SetAngularVelocity(v); });
    // Has no setter, as it is worked out from the velocity.
    t.Property<float>("speed", [](Rigidbody& r) { return r.speed(); });
}

void Rigidbody::SetMass(float mass) {
    // Written as a negation so that NaN, for which each comparison is false, is refused along with
    // 0 and -2. The second test refuses infinity. The old mass stays in force.
    if (!(mass > 0.0f) || !std::isfinite(mass)) {
        Log::Write(fmt::format("physics: Rigidbody on {}: mass must be above 0, got {}", gameObject().Path(), mass));
        return;
    }
    m_mass = mass;
    if (PhysicsWorld* w = FlushedWorld(); w && m_body != BodyId::None) w->SetMass(m_body, mass);
}

void Rigidbody::SetKinematic(bool kinematic) {
    // Also read by SyncToScene, which skips kinematic bodies: their transforms lead and are not
    // written back from the world.
    m_kinematic = kinematic;
    if (PhysicsWorld* w = FlushedWorld(); w && m_body != BodyId::None)
        w->SetBodyType(m_body, kinematic ? BodyType::Kinematic : BodyType::Dynamic);
}

void Rigidbody::SetCenterOfMass(const glm::vec3& local) {
    m_centreOfMass = local;
    if (PhysicsWorld* w = FlushedWorld(); w && m_body != BodyId::None) w->SetCentreOfMass(m_body, local);
}

glm::vec3 Rigidbody::velocity() const {
    PhysicsWorld* w = FlushedWorld();
    return w && m_body != BodyId::None ? w->GetMovedVelocity(m_body) : glm::vec3(0.0f);
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
    // Dropped without a body, so a velocity set while the component is disabled is not there when
    // it is enabled again.
    if (PhysicsWorld* w = FlushedWorld(); w && m_body != BodyId::None) w->SetVelocity(m_body, v);
}

glm::vec3 Rigidbody::angularVelocity() const {
    PhysicsWorld* w = FlushedWorld();
    return w && m_body != BodyId::None ? w->GetAngularVelocity(m_body) : glm::vec3(0.0f);
}

void Rigidbody::SetAngularVelocity(const glm::vec3& v) {
    if (PhysicsWorld* w = FlushedWorld(); w && m_body != BodyId::None) w->SetAngularVelocity(m_body, v);
}

float Rigidbody::speed() const {
    const glm::vec3 v = velocity();
    // Length of the velocity, never negative: (3, 0, 4) gives 5.
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

void Rigidbody::AddForce(const glm::vec3& force) {
    if (PhysicsWorld* w = FlushedWorld(); w && m_body != BodyId::None) w->AddForce(m_body, force);
}

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint) {
    // Sent as the impulse the force gives over one fixed step: with a step of 0.02 s, a force of
    // 100 would become an impulse of 2. One call is worth one step, so a lasting push needs a call
    // in every fixed step.
    if (PhysicsWorld* w = FlushedWorld(); w && m_body != BodyId::None)
        w->AddImpulse(m_body, force * kFixedStep, worldPoint);
}

void Rigidbody::OnEnable() {
    // Only lists the body; `m_body` stays None until a Flush makes it. Without a current system
    // nothing is registered.
    if (PhysicsSystem* s = PhysicsSystem::Current()) s->Register(*this);
}

void Rigidbody::OnDisable() {
    if (PhysicsSystem* s = PhysicsSystem::Current()) s->Unregister(*this);
}

TB_REGISTER_COMPONENT(Rigidbody)

}  // namespace tb
