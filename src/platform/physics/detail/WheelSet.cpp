#include "platform/physics/detail/WheelSet.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/physics/detail/RayCast.h"
#include "platform/physics/detail/RayFilter.h"

namespace tb::detail {

namespace {

constexpr float kSlipSpeedFloor = 1.0f;  // m/s: slip ratios are measured against at least this
constexpr float kHoldSpeed = 0.5f;       // below this the tyre grips like static friction

float Inertia(const WheelParams& p) {
    return std::max(0.5f * p.mass * p.radius * p.radius, 1e-3f);
}

// Tyre force over peak force for a combined slip `q` in units of the ideal slip: rising to 1
// at the ideal slip, then falling to the sliding level.
float SlipCurve(float q) {
    if (q <= 1.0f) {
        return q * (2.0f - q);
    }
    return 1.0f - 0.25f * std::min((q - 1.0f) / 3.0f, 1.0f);
}

// Moves `value` towards zero by at most `step`, never past it.
float TowardZero(float value, float step) {
    return std::abs(value) <= step ? 0.0f : value - std::copysign(step, value);
}

// An impulse may at most cancel the slip it acts on: beyond that an explicit tyre force
// overshoots and the stiff wheel-tyre system oscillates.
float ClampToCancel(float impulse, float cancel) {
    return std::abs(impulse) > std::abs(cancel) ? cancel : impulse;
}

btRigidBody* MovingGround(const btCollisionObject* ground) {
    btRigidBody* body = btRigidBody::upcast(const_cast<btCollisionObject*>(ground));
    return body != nullptr && !body->isStaticObject() ? body : nullptr;
}

}  // namespace

void WheelSet::updateAction(btCollisionWorld*, btScalar dt) {
    BodyRec* body = m_world.bodies.Find(static_cast<std::uint32_t>(m_body));
    if (body == nullptr || !body->rigid || body->wheels.empty()) {
        return;
    }
    body->movedVelocity = body->rigid->getLinearVelocity();
    body->moved = true;
    Frame frame;
    frame.chassis = body->rigid.get();
    const BodyRec::PivotMemo& pivot = m_world.Pivot(*body);
    frame.pivot = pivot.pivot;
    frame.pivotPose = pivot.pose;
    frame.up = frame.pivot.getBasis().getColumn(1);
    const float mass = frame.chassis->getInvMass() > 0 ? 1.0f / frame.chassis->getInvMass() : 0;
    frame.sprungWeight = mass * m_world.world.getGravity().length() / static_cast<float>(body->wheels.size());
    frame.gravityStep = m_world.world.getGravity() * dt;
    m_wheels.clear();
    // One broadphase walk for all the wheels' rays: the box of their ends.
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
    btVector3 hi = -lo;
    for (WheelId id : body->wheels) {
        WheelRec* wheel = m_world.wheels.Find(static_cast<std::uint32_t>(id));
        m_wheels.push_back(wheel);
        const btVector3 top = frame.pivot * ToBt(wheel->params.centre);
        const btVector3 bottom = top - frame.up * (wheel->params.suspensionDistance + wheel->params.radius);
        lo.setMin(top);
        lo.setMin(bottom);
        hi.setMax(top);
        hi.setMax(bottom);
    }
    m_ground.Gather(m_world, lo, hi);
    m_patches.clear();
    const int substeps = m_world.wheelSubsteps;
    const float h = dt / static_cast<float>(substeps);
    for (WheelRec* wheel : m_wheels) {
        Cast(*wheel, frame);
        m_patches.push_back(Prepare(*wheel, frame, h));
    }
    for (int s = 0; s < substeps; ++s) {
        for (std::size_t i = 0; i < m_wheels.size(); ++i) {
            Substep(*m_wheels[i], m_patches[i], frame, h);
        }
    }
    for (std::size_t i = 0; i < m_wheels.size(); ++i) {
        Finish(*m_wheels[i], m_patches[i], frame, dt);
    }
}

void WheelSet::Cast(WheelRec& wheel, const Frame& frame) const {
    const WheelParams& p = wheel.params;
    const btVector3 top = frame.pivot * ToBt(p.centre);
    const float reach = p.suspensionDistance + p.radius;
    const btVector3 bottom = top - frame.up * reach;
    const auto mask = static_cast<std::uint32_t>(frame.chassis->getBroadphaseHandle()->m_collisionFilterMask);
    // Our own filter: Bullet's vehicle raycaster reports "no hit" when a trigger is closest.
    RayFilter ray(m_world, top, bottom, mask, false, wheel.body);
    m_ground.Cast(top, bottom, ray);
    wheel.contact = ray.hasHit() && ray.Collider() != ColliderId::None;
    wheel.state.hit = WheelGroundHit{};
    if (!wheel.contact) {
        wheel.compression = 0.0f;
        wheel.ground = nullptr;
        return;
    }
    const ColliderRec& ground = *m_world.colliders.Find(static_cast<std::uint32_t>(ray.Collider()));
    wheel.point = ray.m_hitPointWorld;
    wheel.normal = ray.m_hitNormalWorld.normalized();
    wheel.compression = reach * (1.0f - ray.m_closestHitFraction);
    wheel.ground = ray.m_collisionObject;
    wheel.groundFriction = ground.desc.friction;
    wheel.state.hit.collider = ground.id;
    wheel.state.hit.body = ground.body;
    wheel.state.hit.point = ToGlm(wheel.point);
    wheel.state.hit.normal = ToGlm(wheel.normal);
}

WheelSet::Patch WheelSet::Prepare(const WheelRec& wheel, const Frame& frame, float h) const {
    const WheelParams& p = wheel.params;
    const WheelInputs& in = wheel.inputs;
    Patch patch;
    const float inertia = Inertia(p);
    patch.inertia = inertia;
    patch.damping = 1.0f + h * std::max(p.dampingRate, 0.0f) / inertia;
    patch.motorGain = h * in.motorTorque / inertia;
    patch.motorStep = patch.motorGain / patch.damping;
    patch.brakeStep = h * std::max(in.brakeTorque, 0.0f) / inertia;
    if (!wheel.contact) {
        return patch;
    }
    const btRigidBody& chassis = *frame.chassis;
    patch.ground = MovingGround(wheel.ground);
    patch.rel = wheel.point - chassis.getCenterOfMassPosition();
    if (patch.ground != nullptr) {
        patch.groundRel = wheel.point - patch.ground->getCenterOfMassPosition();
    }
    const btVector3& n = wheel.normal;
    const btQuaternion steer(frame.up, glm::radians(wheel.inputs.steerAngle));
    const btVector3 heading = quatRotate(steer, frame.pivot.getBasis().getColumn(2));
    patch.heading = heading;
    btVector3 f = heading - n * heading.dot(n);
    if (f.length2() < 1e-8f) {
        return patch;  // the wheel stands on its face
    }
    f.normalize();
    patch.tyre = true;
    patch.forward = f;
    patch.side = n.cross(f);
    patch.kf = chassis.computeImpulseDenominator(wheel.point, patch.forward);
    patch.ks = chassis.computeImpulseDenominator(wheel.point, patch.side);
    if (patch.ground != nullptr) {
        patch.kf += patch.ground->computeImpulseDenominator(wheel.point, patch.forward);
        patch.ks += patch.ground->computeImpulseDenominator(wheel.point, patch.side);
    }
    // A free wheel's spin takes up part of the impulse; a held one's does not.
    patch.forwardCancelFree = patch.kf + p.radius * p.radius / inertia;
    patch.gravityForward = frame.gravityStep.dot(patch.forward);
    patch.gravitySide = frame.gravityStep.dot(patch.side);
    // Side force raised towards the centre of mass: less body roll.
    patch.sideAt = patch.rel - frame.up * (patch.rel.dot(frame.up) * p.rollInfluence);
    return patch;
}

// The contact's velocity over the ground under it.
btVector3 WheelSet::GroundVelocity(const Patch& patch, const Frame& frame) {
    btVector3 v = frame.chassis->getVelocityInLocalPoint(patch.rel);
    if (patch.ground != nullptr) {
        v -= patch.ground->getVelocityInLocalPoint(patch.groundRel);
    }
    return v;
}

void WheelSet::Substep(WheelRec& wheel, const Patch& patch, const Frame& frame, float h) const {
    const WheelParams& p = wheel.params;
    const WheelInputs& in = wheel.inputs;
    const float inertia = patch.inertia;
    float& w = wheel.state.angularVelocity;
    const float motorStep = patch.motorStep;
    // Spin: motor explicitly, damping implicitly (a mud rate of 800 is far past explicit
    // Euler's limit), then the brake, which may stop the wheel but never reverse it.
    w = (w + patch.motorGain) / patch.damping;
    const float unbraked = w;
    const float brakeStep = patch.brakeStep;
    w = TowardZero(w, brakeStep);
    if (!wheel.contact) {
        return;
    }
    btRigidBody& chassis = *frame.chassis;
    btRigidBody* ground = patch.ground;
    const btVector3 v = GroundVelocity(patch, frame);
    // Suspension: a spring that carries the rest load at the target position, and a damper.
    const float rate = -v.dot(frame.up);
    const float x = wheel.compression;
    const float target = p.targetPosition * p.suspensionDistance;
    const float spring = std::max(0.0f, std::min(p.spring * x, frame.sprungWeight + p.spring * (x - target)));
    const float load = std::max(0.0f, spring + p.damper * rate);
    wheel.compression = std::clamp(x + rate * h, 0.0f, p.suspensionDistance + p.radius);
    wheel.state.hit.force = load;
    if (!patch.tyre) {
        return;
    }

    const btVector3& n = wheel.normal;
    const btVector3& f = patch.forward;
    const btVector3& side = patch.side;
    const float vf = v.dot(f);
    const float vs = v.dot(side);

    bool atLimit = false;
    if (in.antiLock && std::abs(vf) > kSlipSpeedFloor) {
        // Anti-lock: brake only down to the spin where slip reaches the ideal slip.
        const float limit = vf * (1.0f - p.idealSlip) / p.radius;
        const float released = vf > 0 ? std::max(w, std::min(unbraked, limit)) : std::min(w, std::max(unbraked, limit));
        atLimit = released == limit;
        w = released;
    }
    // A wheel the brake has brought to its target (stopped, or at the anti-lock limit) with
    // capacity to spare is held there: the tyre then pushes against the whole chassis, not
    // against the wheel's small spin inertia.
    const float spare = (brakeStep - std::abs(unbraked - w)) * inertia;
    const bool held = spare > 0.0f && (w == 0.0f || atLimit);
    // Slip of the contact patch over the ground; the tyre force opposes it. Actions run after
    // Bullet integrates, so a slip cancelled to exactly zero would still let the next step's
    // gravity move the body before we act again, and a parked car would creep downhill:
    // the slip is measured against the velocity that cancels that gravity.
    const float ux = vf - w * p.radius + patch.gravityForward;
    const float uy = vs + patch.gravitySide;
    const float slipSpeed = std::sqrt(ux * ux + uy * uy);
    float jx = 0.0f;
    float jy = 0.0f;
    if (slipSpeed > 1e-6f) {
        const float q = slipSpeed / std::max(std::abs(vf), kSlipSpeedFloor) / p.idealSlip;
        const float hold = std::clamp(1.0f - std::sqrt(vf * vf + vs * vs) / kHoldSpeed, 0.0f, 1.0f);
        const float grip = std::max(SlipCurve(q), hold) * load * h * wheel.groundFriction;
        jx = -std::max(p.forwardGrip, 0.0f) * grip * ux / slipSpeed;
        jy = -std::max(p.sidewaysGrip, 0.0f) * grip * uy / slipSpeed;
        jx = ClampToCancel(jx, -ux / (held ? patch.kf : patch.forwardCancelFree));
        jy = ClampToCancel(jy, -uy / patch.ks);
    }
    chassis.applyImpulse(n * (load * h) + f * jx, patch.rel);
    chassis.applyImpulse(side * jy, patch.sideAt);
    if (ground != nullptr) {
        ground->applyImpulse(-(n * (load * h) + f * jx + side * jy), patch.groundRel);
    }
    // The tyre's push on the chassis turns the wheel the other way.
    const float wheelImpulse = -jx * p.radius;
    if (held) {
        w += TowardZero(wheelImpulse, spare) / inertia;
    } else {
        w += wheelImpulse / inertia;
    }
    if (in.tractionSlip > 0.0f && motorStep != 0.0f) {
        // Traction control: the spin the tyre could not turn into force, beyond the slip where
        // it grips best, is taken back from what the motor gave this substep. A wheel spinning
        // past that loses the side grip that keeps the car straight.
        const float onGround = vf + patch.gravityForward;
        const float allowance = in.tractionSlip * p.idealSlip * std::max(std::abs(vf), kSlipSpeedFloor);
        const float excess =
            motorStep > 0.0f ? w - (onGround + allowance) / p.radius : w - (onGround - allowance) / p.radius;
        if (excess * motorStep > 0.0f) {
            w -= std::abs(excess) < std::abs(motorStep) ? excess : motorStep;
        }
    }
}

void WheelSet::Finish(WheelRec& wheel, const Patch& patch, const Frame& frame, float dt) const {
    const WheelParams& p = wheel.params;
    WheelState& s = wheel.state;
    const float w = s.angularVelocity;
    s.rpm = w * 60.0f / glm::two_pi<float>();
    s.grounded = wheel.contact;
    wheel.spinAngle = std::fmod(wheel.spinAngle + w * dt, glm::two_pi<float>());
    const float travel = std::clamp(wheel.compression, 0.0f, p.suspensionDistance);
    s.compression = wheel.contact ? travel : 0.0f;
    s.forwardSlip = 0.0f;
    s.sidewaysSlip = 0.0f;
    s.slipSpeed = 0.0f;
    if (wheel.contact) {
        const btVector3 v = GroundVelocity(patch, frame);
        const btVector3& f = patch.heading;
        const btVector3 side = frame.up.cross(f);
        const float vf = v.dot(f);
        const float floor = std::max(std::abs(vf), kSlipSpeedFloor);
        s.forwardSlip = (w * p.radius - vf) / floor;
        s.sidewaysSlip = v.dot(side) / floor;
        s.slipSpeed = std::hypot(w * p.radius - vf, v.dot(side));
    }
    wheel.posed = true;
    wheel.pivotPose = frame.pivotPose;
    wheel.posedSteer = wheel.inputs.steerAngle;
}

Pose WheelSet::VisualPose(const WheelRec& wheel) {
    if (!wheel.posed) {
        return Pose{};
    }
    const WheelParams& p = wheel.params;
    const glm::vec3 hub = p.centre - glm::vec3(0, 1, 0) * (p.suspensionDistance - wheel.state.compression);
    const Pose& pivot = wheel.pivotPose;
    const glm::quat local = glm::angleAxis(glm::radians(wheel.posedSteer), glm::vec3(0, 1, 0)) *
                            glm::angleAxis(wheel.spinAngle, glm::vec3(1, 0, 0));
    return Pose{pivot.position + pivot.rotation * hub, pivot.rotation * local};
}

}  // namespace tb::detail
