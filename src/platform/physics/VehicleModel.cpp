#include "platform/physics/VehicleModel.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/physics/PhysicsWorld.h"

namespace tb {

namespace {
float Clamp1(float v) {
    return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
}

float Along(const glm::vec3& velocity, const Pose& pose) {
    return glm::dot(velocity, pose.rotation * glm::vec3(0, 0, 1));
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

void VehicleModel::FixedStep(PhysicsWorld& world) const {
    if (!world.BodyExists(body)) {
        return;
    }
    if (!controls.enabled) {
        for (const Axle& axle : axles) {
            for (WheelId wheel : {axle.left, axle.right}) {
                WheelInputs in = world.GetWheelInputs(wheel);
                in.motorTorque = 0.0f;
                in.brakeTorque = 0.0f;
                world.SetWheelInputs(wheel, in);
            }
        }
        return;
    }
    // Read once: setting the wheels' inputs moves nothing before the downforce below.
    const Pose pose = world.GetPose(body);
    const glm::vec3 v = world.GetVelocity(body);
    const float throttle = Clamp1(controls.throttle);
    const float speed = Along(v, pose);
    // Torque fades with speed in the wanted direction: full from rest, none at top speed.
    const float limit = throttle >= 0.0f ? settings.topSpeed : settings.reverseTopSpeed;
    const float along = throttle >= 0.0f ? speed : -speed;
    const float fade = along <= 0.0f ? 1.0f : std::clamp(1.0f - along / std::max(limit, 0.1f), 0.0f, 1.0f);
    const int driven = std::max(DrivenWheelCount(), 1);
    const float torque = settings.engineTorque * throttle * fade / static_cast<float>(driven);
    const float brake = controls.brake ? std::max(controls.brakeTorque, 0.0f) : 0.0f;
    const float steer = Clamp1(controls.steer) * settings.maxSteerAngle;
    for (const Axle& axle : axles) {
        WheelInputs in;
        in.motorTorque = axle.driven || controls.allWheelDrive ? torque : 0.0f;
        in.brakeTorque = brake;
        in.steerAngle = axle.steering ? steer * axle.steerCoefficient : 0.0f;
        in.antiLock = controls.antiLock;
        world.SetWheelInputs(axle.left, in);
        world.SetWheelInputs(axle.right, in);
    }
    const glm::vec3 down = pose.rotation * glm::vec3(0, -1, 0);
    world.AddForce(body, down * (settings.downforce * glm::dot(v, v)));
}

}  // namespace tb
