#pragma once
// The drive, steering and brakes of a wheeled vehicle. Its owner sets the controls (after
// the game's input code has run) and calls FixedStep once per fixed step, before the world
// steps; it turns them into torques and angles on the wheels.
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
    float maxSteerAngle = 32.0f;     // degrees at full steer
    float maxBrakeTorque = 4000.0f;  // N m per wheel
    float downforce = 1.5f;          // N per (m/s)^2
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

class VehicleModel {
public:
    BodyId body = BodyId::None;
    std::vector<Axle> axles;
    VehicleSettings settings;
    VehicleControls controls;

    void FixedStep(PhysicsWorld& world) const;
    // Speed along the body's own forward axis, m/s.
    float ForwardSpeed(const PhysicsWorld& world) const;
    int DrivenWheelCount() const;
};

}  // namespace tb
