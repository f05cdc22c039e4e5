#include "platform/physics/VehicleModel.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Wheel.h"

namespace tb {

namespace {
constexpr float kEngineBrakeFullSpeed = 3.0f;  // m/s: below it engine braking fades, so it never parks the car
constexpr float kRollingFullSpeed = 0.5f;      // m/s: below it rolling resistance fades, so it never rocks

float Clamp1(float v) {
    return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
}

float Along(const glm::vec3& velocity, const Pose& pose) {
    return glm::dot(velocity, pose.rotation * glm::vec3(0, 0, 1));
}

float MoveTowards(float from, float to, float step) {
    return std::abs(to - from) <= step ? to : from + std::copysign(step, to - from);
}

// A key or a touch button gives exactly -1, 0 or 1 and is ramped; anything in between is an
// analogue stick, which the player already moves at the pace they want.
float Follow(float current, float wanted, float rise, float fall) {
    const bool digital = wanted == -1.0f || wanted == 0.0f || wanted == 1.0f;
    if (!digital || !std::isfinite(current)) {
        return wanted;
    }
    if (current * wanted < 0.0f) {
        wanted = 0.0f;  // across the middle: let go first, then build the other way
    }
    const bool building = std::abs(wanted) > std::abs(current);
    const float rate = building ? rise : fall;
    if (!(rate > 0.0f) || !std::isfinite(rate)) {
        return wanted;
    }
    return MoveTowards(current, wanted, rate * kFixedStep);
}

float Positive(float v) {
    return std::isfinite(v) ? std::max(v, 0.0f) : 0.0f;
}
}  // namespace

float VehicleModel::ForwardSpeed(const PhysicsWorld& world) const {
    return Along(world.GetVelocity(body), world.GetPose(body));
}

int VehicleModel::DrivenWheelCount() const {
    int count = 0;
    for (const Axle& axle : axles) {
        if (axle.driven || controls.allWheelDrive) {
            count += (axle.left != WheelId::None) + (axle.right != WheelId::None);
        }
    }
    return count;
}

float VehicleModel::SteerAngleAt(float speed) const {
    const float fade = settings.steerFadeSpeed > 0.0f ? std::abs(speed) / settings.steerFadeSpeed : 0.0f;
    return settings.maxSteerAngle / (1.0f + (std::isfinite(fade) ? fade : 0.0f));
}

void VehicleModel::Release(PhysicsWorld& world) const {
    for (const Axle& axle : axles) {
        for (WheelId wheel : {axle.left, axle.right}) {
            WheelInputs in = world.GetWheelInputs(wheel);
            in.motorTorque = 0.0f;
            in.brakeTorque = 0.0f;
            world.SetWheelInputs(wheel, in);
        }
    }
}

void VehicleModel::FixedStep(PhysicsWorld& world) {
    if (!world.BodyExists(body)) {
        return;
    }
    if (!controls.enabled) {
        response = {};
        Release(world);
        return;
    }
    // Read once: setting the wheels' inputs moves nothing before the forces below.
    const Pose pose = world.GetPose(body);
    const glm::vec3 v = world.GetVelocity(body);
    response.throttle =
        Follow(response.throttle, Clamp1(controls.throttle), settings.throttleRise, settings.throttleFall);
    response.steer = Follow(response.steer, Clamp1(controls.steer), settings.steerRise, settings.steerReturn);
    const float throttle = response.throttle;
    const float speed = Along(v, pose);
    // Torque fades with speed in the wanted direction: full from rest, none at top speed.
    const float limit = throttle >= 0.0f ? settings.topSpeed : settings.reverseTopSpeed;
    const float along = throttle >= 0.0f ? speed : -speed;
    const float fade = along <= 0.0f ? 1.0f : std::clamp(1.0f - along / std::max(limit, 0.1f), 0.0f, 1.0f);
    const int driven = std::max(DrivenWheelCount(), 1);
    const float torque = settings.engineTorque * throttle * fade / static_cast<float>(driven);
    const float brake = controls.brake ? std::max(controls.brakeTorque, 0.0f) : 0.0f;
    // Off the throttle the engine holds the driven wheels back, less as the car slows.
    const float coast = 1.0f - std::min(std::abs(throttle), 1.0f);
    const float engineBrake = Positive(settings.engineBraking) * Positive(settings.engineTorque) * coast *
                              std::min(std::abs(speed) / kEngineBrakeFullSpeed, 1.0f) / static_cast<float>(driven);
    const float steer = response.steer * SteerAngleAt(speed);
    const float traction = Positive(settings.tractionSlip);
    int wheels = 0;
    int grounded = 0;
    for (const Axle& axle : axles) {
        const bool drives = axle.driven || controls.allWheelDrive;
        WheelInputs in;
        in.motorTorque = drives ? torque : 0.0f;
        in.brakeTorque = brake + (drives ? engineBrake : 0.0f);
        in.steerAngle = axle.steering ? steer * axle.steerCoefficient : 0.0f;
        in.antiLock = controls.antiLock;
        in.tractionSlip = drives ? traction : 0.0f;
        for (WheelId w : {axle.left, axle.right}) {
            world.SetWheelInputs(w, in);
            ++wheels;
            grounded += world.GetWheelState(w).grounded ? 1 : 0;  // from the last step
        }
    }
    Resist(world, pose, v, grounded, wheels);
    Stabilise(world, pose, speed, steer, grounded);
}

// Downforce, air drag, and rolling resistance while on the ground.
void VehicleModel::Resist(PhysicsWorld& world, const Pose& pose, const glm::vec3& v, int grounded, int wheels) const {
    const glm::vec3 down = pose.rotation * glm::vec3(0, -1, 0);
    const float speed2 = glm::dot(v, v);
    glm::vec3 force = down * (settings.downforce * speed2);
    const float speed = std::sqrt(speed2);
    if (speed > 1e-4f && std::isfinite(speed)) {
        const glm::vec3 dir = v / speed;
        force -= dir * (Positive(settings.airDrag) * speed2);
        if (grounded > 0) {
            const float weight = world.GetMass(body) * glm::length(world.Gravity());
            const float share = static_cast<float>(grounded) / static_cast<float>(std::max(wheels, 1));
            const float rolling =
                Positive(settings.rollingResistance) * weight * share * std::min(speed / kRollingFullSpeed, 1.0f);
            force -= dir * rolling;
        }
    }
    world.AddForce(body, force);
}

// Takes out yaw the steering did not ask for: a rear end stepping out under power, or a spin
// starting on a straight. A turn the steering asks for, and understeer, are left alone.
void VehicleModel::Stabilise(PhysicsWorld& world, const Pose& pose, float speed, float steerAngle, int grounded) const {
    const float rate = Positive(settings.yawStability);
    if (rate <= 0.0f) {
        return;
    }
    float front = 0.0f;
    float rear = 0.0f;
    bool haveFront = false;
    bool haveRear = false;
    for (const Axle& axle : axles) {
        const float z = 0.5f * (world.GetWheelParams(axle.left).centre.z + world.GetWheelParams(axle.right).centre.z);
        if (axle.steering && !haveFront) {
            front = z;
            haveFront = true;
        } else if (!axle.steering && !haveRear) {
            rear = z;
            haveRear = true;
        }
    }
    const float wheelbase = front - rear;
    if (!haveFront || !haveRear || wheelbase <= 0.1f || grounded < 3) {
        return;
    }
    const glm::vec3 up = pose.rotation * glm::vec3(0, 1, 0);
    const glm::vec3 w = world.GetAngularVelocity(body);
    const float yaw = glm::dot(w, up);
    // Positive steer turns right, which is a positive yaw about up (+Z towards +X).
    const float wanted = speed * std::tan(glm::radians(steerAngle)) / wheelbase;
    // Only ever takes yaw out: towards what the steering asks for when turning its way, else
    // towards none (a turn the tyres do not make is never added).
    const float target = yaw * wanted > 0.0f ? wanted : 0.0f;
    if (std::abs(yaw) <= std::abs(target) || !std::isfinite(yaw)) {
        return;
    }
    const float share = std::min(rate * kFixedStep, 1.0f);
    world.SetAngularVelocity(body, w - up * ((yaw - target) * share));
}

}  // namespace tb
