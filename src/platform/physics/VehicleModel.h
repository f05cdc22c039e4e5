#pragma once
// The drive, steering and brakes of a wheeled vehicle. Its owner sets the controls (after
// the game's input code has run) and calls FixedStep once per fixed step, before the world
// steps; it turns them into torques and angles on the wheels, and adds the forces a road car
// feels besides its tyres (rolling resistance, air drag, downforce) and its driver aids.
#include <vector>

#include "platform/physics/PhysicsTypes.h"

namespace tb {

class PhysicsWorld;

struct Axle {
    WheelId left = WheelId::None;
    WheelId right = WheelId::None;
    bool driven = true;
    bool steering = false;
    float steerCoefficient = 1.0f;
};

struct VehicleSettings {
    float engineTorque = 5200.0f;    // N m at the wheels from rest, shared by the driven wheels
    float topSpeed = 30.0f;          // m/s; drive torque fades to nothing there
    float reverseTopSpeed = 8.0f;    // m/s
    float maxSteerAngle = 32.0f;     // degrees at full steer, standing still
    float maxBrakeTorque = 4000.0f;  // N m per wheel
    float downforce = 1.5f;          // N per (m/s)^2
    // A key or a touch button jumps from 0 to full: the control follows it at these rates
    // (full travel per second). A value in between comes from an analogue stick and is
    // followed at once.
    float throttleRise = 2.5f;
    float throttleFall = 6.0f;
    float steerRise = 3.0f;
    float steerReturn = 5.0f;
    // The steer angle at speed v is maxSteerAngle / (1 + v / steerFadeSpeed): a tight turn
    // when slow, a calm one when fast.
    float steerFadeSpeed = 20.0f;     // m/s
    float rollingResistance = 0.02f;  // share of the vehicle's weight, against its motion
    float airDrag = 0.8f;             // N per (m/s)^2
    float engineBraking = 0.15f;      // share of engineTorque holding the driven wheels off throttle
    // Traction control: a driven wheel's spin may run ahead of the ground by at most this
    // share of its tyre's ideal slip (0: off).
    float tractionSlip = 1.0f;
    // Yaw stability: a yaw rate beyond what the steering asks for is taken out at this rate
    // (per second; 0: off).
    float yawStability = 3.0f;
};

struct VehicleControls {
    float throttle = 0.0f;  // -1..1, negative drives backwards
    float steer = 0.0f;     // -1..1, negative steers left
    bool allWheelDrive = false;
    bool antiLock = false;
    bool brake = false;
    float brakeTorque = 0.0f;  // per wheel while `brake` is set
    bool enabled = true;       // disabled: no drive, no brake, the vehicle rolls free
};

// Where the throttle and steering stand after their ramps; carried from step to step.
struct VehicleResponse {
    float throttle = 0.0f;
    float steer = 0.0f;
};

class VehicleModel {
public:
    BodyId body = BodyId::None;
    std::vector<Axle> axles;
    VehicleSettings settings;
    VehicleControls controls;
    VehicleResponse response;

    void FixedStep(PhysicsWorld& world);
    // Speed along the body's own forward axis, m/s.
    float ForwardSpeed(const PhysicsWorld& world) const;
    int DrivenWheelCount() const;
    // The steer angle full steer gives at `speed`, degrees.
    float SteerAngleAt(float speed) const;

private:
    void Release(PhysicsWorld& world) const;
    // `grounded` of the vehicle's `wheels` touch the ground this step.
    void Resist(PhysicsWorld& world, const Pose& pose, const glm::vec3& v, int grounded, int wheels) const;
    void Stabilise(PhysicsWorld& world, const Pose& pose, float speed, float steerAngle, int grounded) const;
};

}  // namespace tb
