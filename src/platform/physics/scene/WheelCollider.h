#pragma once
// A raycast wheel on the nearest rigid body above it. Its object's position in the body's
// coordinates is the top of the suspension; the wheel hangs `suspensionDistance` below it at
// full extension. Settings apply at once; torques and the steer angle are this step's inputs.
#include "platform/physics/Wheel.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"

namespace tb {

class PhysicsSystem;
class Rigidbody;

class WheelCollider : public Component {
    TB_COMPONENT_TYPE(WheelCollider)
public:
    static void Reflect(TypeBuilder<WheelCollider>& t);

    const WheelParams& params() const { return m_params; }
    void SetParams(const WheelParams& params);  // `centre` is ignored: the object places it
    float rpm() const;
    float wheelDampingRate() const { return m_params.dampingRate; }
    void SetWheelDampingRate(float rate);
    float motorTorque() const;
    void SetMotorTorque(float torque);
    float brakeTorque() const;
    void SetBrakeTorque(float torque);
    float steerAngle() const;
    void SetSteerAngle(float degrees);
    bool isGrounded() const;
    WheelState state() const;
    // The world pose of the wheel's visual: suspension travel, steer and spin included.
    void GetWorldPose(glm::vec3& position, glm::quat& rotation) const;

    WheelId wheelId() const { return m_wheel; }
    Rigidbody* attachedRigidbody() const { return m_attached; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsSystem;
    WheelInputs Inputs() const;
    void SetInputs(const WheelInputs& in);
    WheelParams m_params;
    WheelInputs m_inputs;  // kept while there is no wheel yet
    WheelId m_wheel = WheelId::None;
    Rigidbody* m_attached = nullptr;
};

}  // namespace tb
