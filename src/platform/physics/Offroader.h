#pragma once
// Our default 4x4: about 1,800 kg, a box chassis on four raycast wheels, front axle steering,
// rear axle driven, all-wheel drive and anti-lock switched on.
// Scenes describe their own vehicles; tests, benchmarks and the proving ground start here.
#include <array>

#include "platform/physics/VehicleModel.h"
#include "platform/physics/Wheel.h"

namespace tb {

struct OffroaderDesc {
    Pose pose;  // the body's pivot: chassis centre
    int layer = 0;
    float mass = 1800.0f;
    glm::vec3 chassisSize{1.9f, 1.0f, 4.3f};
    glm::vec3 centreOfMass{0.0f, -0.35f, 0.1f};
    WheelParams wheel = DefaultWheel();
    float halfTrack = 0.85f;
    float halfWheelbase = 1.45f;
    float wheelTop = -0.25f;  // height of the suspension tops under the pivot
    VehicleSettings settings;
    std::uint64_t userId = 0;

    static WheelParams DefaultWheel() { return WheelParams{}; }
};

struct Offroader {
    BodyId body = BodyId::None;
    ColliderId chassis = ColliderId::None;
    std::array<WheelId, 4> wheels{};  // front left, front right, rear left, rear right
    VehicleModel model;
};

Offroader BuildOffroader(PhysicsWorld& world, const OffroaderDesc& desc = {});

}  // namespace tb
