/*
 * Keeps a wheel's settings and inputs on the component and passes them to the physics world once a
 * wheel exists there. m_wheel is not assigned here: the component only registers with the
 * PhysicsSystem and unregisters. While there is no wheel, setters just store their values and
 * readings fall back to stored or default ones. With a live wheel, inputs and state are read from
 * the world.
 */
#include "platform/physics/scene/WheelCollider.h"

#include <cmath>

#include "platform/physics/scene/Live.h"

namespace tb {

using physics_detail::FlushedWorld;

namespace {
// Setting one value copies the whole set and goes through SetParams, so an edit by name also
// reaches the live wheel.
void FloatParam(TypeBuilder<WheelCollider>& t, const char* name, float WheelParams::*member) {
    t.Property<float>(
        name, [member](WheelCollider& w) { return w.params().*member; },
        [member](WheelCollider& w, float v) {
            WheelParams p = w.params();
            p.*member = v;
            w.SetParams(p);
        });
}
}  // namespace

void WheelCollider::Reflect(TypeBuilder<WheelCollider>& t) {
    FloatParam(t, "radius", &WheelParams::radius);
    FloatParam(t, "mass", &WheelParams::mass);
    FloatParam(t, "suspensionDistance", &WheelParams::suspensionDistance);
    FloatParam(t, "spring", &WheelParams::spring);
    FloatParam(t, "damper", &WheelParams::damper);
    FloatParam(t, "targetPosition", &WheelParams::targetPosition);
    FloatParam(t, "forwardGrip", &WheelParams::forwardGrip);
    FloatParam(t, "sidewaysGrip", &WheelParams::sidewaysGrip);
    FloatParam(t, "idealSlip", &WheelParams::idealSlip);
    FloatParam(t, "rollInfluence", &WheelParams::rollInfluence);
    t.Property<float>(
        "wheelDampingRate", [](WheelCollider& w) { return w.wheelDampingRate(); },
        [](WheelCollider& w, float v) { w.SetWheelDampingRate(v); });
    t.Property<float>(
        "motorTorque", [](WheelCollider& w) { return w.motorTorque(); },
        [](WheelCollider& w, float v) { w.SetMotorTorque(v); });
    t.Property<float>(
        "brakeTorque", [](WheelCollider& w) { return w.brakeTorque(); },
        [](WheelCollider& w, float v) { w.SetBrakeTorque(v); });
    t.Property<float>(
        "steerAngle", [](WheelCollider& w) { return w.steerAngle(); },
        [](WheelCollider& w, float v) { w.SetSteerAngle(v); });
    t.Property<float>("rpm", [](WheelCollider& w) { return w.rpm(); });
    t.Property<bool>("isGrounded", [](WheelCollider& w) { return w.isGrounded(); });
}

void WheelCollider::SetParams(const WheelParams& params) {
    // Saved before the assignment overwrites it: a caller's centre must not move the wheel.
    const glm::vec3 centre = m_params.centre;
    m_params = params;
    m_params.centre = centre;
    PhysicsWorld* w = FlushedWorld();
    if (!w || m_wheel == WheelId::None) return;
    WheelParams live = m_params;
    // For a live wheel the world's centre counts, not the stored one, so changing a spring cannot
    // shift the mount point.
    live.centre = w->GetWheelParams(m_wheel).centre;
    w->SetWheelParams(m_wheel, live);
    m_params = w->GetWheelParams(m_wheel);  // what it took
}

void WheelCollider::SetWheelDampingRate(float rate) {
    // NaN, infinite and negative rates all become 0.
    if (!std::isfinite(rate) || rate < 0.0f) rate = 0.0f;
    m_params.dampingRate = rate;
    if (PhysicsWorld* w = FlushedWorld(); w && m_wheel != WheelId::None) w->SetWheelDampingRate(m_wheel, rate);
}

WheelInputs WheelCollider::Inputs() const {
    PhysicsWorld* w = FlushedWorld();
    // A live wheel's inputs may have been set through the world, past this component, so m_inputs
    // serves only while there is none.
    return w && m_wheel != WheelId::None ? w->GetWheelInputs(m_wheel) : m_inputs;
}

void WheelCollider::SetInputs(const WheelInputs& in) {
    // Stored with or without a wheel, so values set early are not lost.
    m_inputs = in;
    if (PhysicsWorld* w = FlushedWorld(); w && m_wheel != WheelId::None) w->SetWheelInputs(m_wheel, in);
}

float WheelCollider::motorTorque() const {
    return Inputs().motorTorque;
}
float WheelCollider::brakeTorque() const {
    return Inputs().brakeTorque;
}
float WheelCollider::steerAngle() const {
    return Inputs().steerAngle;
}

void WheelCollider::SetMotorTorque(float torque) {
    // Starts from the current inputs so that brake and steering survive; the other two setters
    // work the same way. The sign is kept, and a torque that is no finite number becomes 0.
    WheelInputs in = Inputs();
    in.motorTorque = std::isfinite(torque) ? torque : 0.0f;
    SetInputs(in);
}

void WheelCollider::SetBrakeTorque(float torque) {
    WheelInputs in = Inputs();
    in.brakeTorque = std::isfinite(torque) ? torque : 0.0f;
    SetInputs(in);
}

void WheelCollider::SetSteerAngle(float degrees) {
    WheelInputs in = Inputs();
    in.steerAngle = std::isfinite(degrees) ? degrees : 0.0f;
    SetInputs(in);
}

WheelState WheelCollider::state() const {
    PhysicsWorld* w = FlushedWorld();
    // Without a wheel this is a default WheelState, which rpm and isGrounded then report from.
    return w && m_wheel != WheelId::None ? w->GetWheelState(m_wheel) : WheelState{};
}

float WheelCollider::rpm() const {
    return state().rpm;
}
bool WheelCollider::isGrounded() const {
    return state().grounded;
}

void WheelCollider::GetWorldPose(glm::vec3& position, glm::quat& rotation) const {
    if (m_wheel == WheelId::None) {
        // With no wheel to pose, the object's own transform stands in.
        position = transform().position();
        rotation = transform().rotation();
        return;
    }
    PhysicsWorld* w = FlushedWorld();
    const Pose p = w ? w->GetWheelVisualPose(m_wheel) : Pose{};
    position = p.position;
    rotation = p.rotation;
}

void WheelCollider::OnEnable() {
    // With no current PhysicsSystem nothing is registered and the component just keeps its stored
    // values.
    if (PhysicsSystem* s = PhysicsSystem::Current()) s->Register(*this);
}

void WheelCollider::OnDisable() {
    if (PhysicsSystem* s = PhysicsSystem::Current()) s->Unregister(*this);
}

TB_REGISTER_COMPONENT(WheelCollider)

}  // namespace tb
