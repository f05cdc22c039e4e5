#pragma once
// A rigid body on its object. Its colliders are the enabled colliders on the object and on
// children that have no nearer rigid body of their own. The body is made when the component
// becomes live (and its PhysicsSystem catches up, before the next step or query) and removed
// when it is disabled or destroyed.
#include <cstdint>

#include "platform/physics/PhysicsTypes.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"

namespace tb {

class PhysicsSystem;

class Rigidbody : public Component {
    TB_COMPONENT_TYPE(Rigidbody)
public:
    static void Reflect(TypeBuilder<Rigidbody>& t);

    float mass() const { return m_mass; }
    void SetMass(float mass);
    bool isKinematic() const { return m_kinematic; }
    void SetKinematic(bool kinematic);
    // In the body's own coordinates.
    glm::vec3 centerOfMass() const { return m_centreOfMass; }
    void SetCenterOfMass(const glm::vec3& local);
    // Drag and gravity take effect when the body is made.
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;

    // How fast it moves: a vehicle parked on its wheels reads 0 (PhysicsWorld::GetMovedVelocity).
    glm::vec3 velocity() const;
    void SetVelocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const;  // rad/s
    void SetAngularVelocity(const glm::vec3& w);
    float speed() const;
    void AddForce(const glm::vec3& force);
    void AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint);  // over one step

    BodyId bodyId() const { return m_body; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsSystem;
    float m_mass = 1.0f;
    bool m_kinematic = false;
    glm::vec3 m_centreOfMass{0.0f};
    BodyId m_body = BodyId::None;
    Pose m_synced;                    // the transform as last written or read by the physics sync
    std::uint64_t m_syncedStamp = 0;  // Transform::poseStamp() of m_synced; 0: compare anew
    bool m_toldNonFinite = false;     // a pose that is no number was logged for this body
};

}  // namespace tb
