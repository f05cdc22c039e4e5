#pragma once
// A raycast wheel on a dynamic body: suspension, a spinning wheel with inertia and a tyre.
// Torques in N m, forces in N, spring in N/m, damper in N s/m, angles in degrees.
#include "platform/physics/PhysicsTypes.h"

namespace tb {

struct WheelParams {
    glm::vec3 centre{0.0f};  // top of the suspension, in the body's own coordinates
    float radius = 0.45f;
    float mass = 30.0f;  // spin inertia is 0.5 m r^2
    // The wheel centre hangs `suspensionDistance` below `centre` at full extension and
    // reaches `centre` at full compression.
    float suspensionDistance = 0.3f;
    float spring = 35000.0f;
    float damper = 4500.0f;
    // Where the suspension rests under the body's weight: 0 fully extended, 1 compressed.
    float targetPosition = 0.5f;
    float forwardGrip = 1.0f;  // peak friction coefficient, times the ground's friction
    float sidewaysGrip = 1.0f;
    float idealSlip = 0.12f;    // slip at which the tyre grips best
    float dampingRate = 0.25f;  // N m s: resistance to the wheel's own spin
    // Lifts side forces towards the centre of mass: 0 acts at the contact, 1 at the centre.
    float rollInfluence = 0.3f;
};

struct WheelInputs {
    float motorTorque = 0.0f;
    float brakeTorque = 0.0f;
    float steerAngle = 0.0f;  // positive turns right
    bool antiLock = false;    // cut the brake while slip exceeds idealSlip
    // Traction control: the motor may spin the wheel ahead of the ground by at most this
    // share of idealSlip (0: off, the motor spins it freely).
    float tractionSlip = 0.0f;
};

struct WheelGroundHit {
    ColliderId collider = ColliderId::None;
    BodyId body = BodyId::None;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float force = 0.0f;  // suspension force along the normal
};

struct WheelState {
    float rpm = 0.0f;
    float angularVelocity = 0.0f;  // rad/s, positive rolls forwards
    bool grounded = false;
    WheelGroundHit hit;
    float compression = 0.0f;   // metres of travel used
    float forwardSlip = 0.0f;   // (w r - v) / |v|; -1 is a locked wheel
    float sidewaysSlip = 0.0f;  // lateral speed / forward speed
    float slipSpeed = 0.0f;     // m/s the tread slides over the ground, both ways together
};

}  // namespace tb
