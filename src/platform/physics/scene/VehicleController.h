#pragma once
// The wheeled-vehicle controller. Each fixed step while enabled it runs its input stage
// (`VehicleInput::Main`), then turns what that left into drive, steering and brakes on its
// axles' wheels. Disabled, it applies nothing and the vehicle rolls free.
//
// The input stage is game code: the game registers a factory at static initialisation and
// every controller makes its own stage from it when it wakes.
#include <functional>
#include <memory>

#include "platform/physics/VehicleModel.h"
#include "platform/physics/scene/WheelCollider.h"
#include "platform/scene/Array.h"

namespace tb {

class VehicleController;
class Rigidbody;

// What the input stage hands over: xAxis steers (-1 left .. 1 right), yAxis drives (its sign
// is the wanted direction), direction is the sign of yAxis. Main may also flip the
// controller's all-wheel-drive and anti-lock flags and set its brake.
class VehicleInput {
public:
    virtual ~VehicleInput() = default;
    virtual void Main(VehicleController& controller) = 0;
    float xAxis = 0.0f;
    float yAxis = 0.0f;
    float direction = 0.0f;
};

using VehicleInputFactory = std::function<std::unique_ptr<VehicleInput>()>;

// One axle: its two wheels, whether the engine drives it and whether (and how much) it steers.
class VehicleAxle : public Component {
    TB_COMPONENT_TYPE(VehicleAxle)
public:
    static void Reflect(TypeBuilder<VehicleAxle>& t);
    Ref<WheelCollider> leftWheel;
    Ref<WheelCollider> rightWheel;
    bool driven = true;
    bool steering = false;
    float steerCoefficient = 1.0f;
};

class VehicleController : public Component {
    TB_COMPONENT_TYPE(VehicleController)
public:
    static void Reflect(TypeBuilder<VehicleController>& t);
    static void SetInputFactory(VehicleInputFactory factory);

    Array<Ref<VehicleAxle>> axles;
    float engineTorque = 5200.0f;  // N m at the wheels from rest
    float topSpeed = 30.0f;        // m/s
    float reverseTopSpeed = 8.0f;
    float maxSteerAngle = 32.0f;
    float maxBrakeTorque = 4000.0f;  // N m per wheel
    float downforce = 1.5f;
    // Ramps for keys and touch buttons, speed-sensitive steering, the forces besides the
    // tyres and the driver aids: see VehicleSettings.
    float throttleRise = VehicleSettings{}.throttleRise;
    float throttleFall = VehicleSettings{}.throttleFall;
    float steerRise = VehicleSettings{}.steerRise;
    float steerReturn = VehicleSettings{}.steerReturn;
    float steerFadeSpeed = VehicleSettings{}.steerFadeSpeed;
    float rollingResistance = VehicleSettings{}.rollingResistance;
    float airDrag = VehicleSettings{}.airDrag;
    float engineBraking = VehicleSettings{}.engineBraking;
    float tractionSlip = VehicleSettings{}.tractionSlip;
    float yawStability = VehicleSettings{}.yawStability;
    bool allWheelDrive = false;
    bool antiLock = false;
    bool brake = false;
    float brakeTorque = 0.0f;

    // The vehicle in use: the first enabled controller in scene order, nullptr when none is.
    static VehicleController* InUse();

    VehicleInput* input() const { return m_input.get(); }
    // Along the body's forward axis, m/s.
    float forwardSpeed() const;
    // Mean rpm of the wheels the engine drives now (every wheel with all-wheel drive on).
    float drivenWheelRpm() const;
    // The fastest slide of any of its wheels on the ground, m/s: spin, lock-up or drift.
    float skidSpeed() const;

    void Awake() override;
    void FixedUpdate() override;
    void OnDisable() override;

private:
    bool BuildModel(VehicleModel& model) const;
    std::unique_ptr<VehicleInput> m_input;
    VehicleModel m_model;  // this step's, kept so that a step allocates nothing
};

}  // namespace tb
