/*
 * Places a camera on a ring around the follow target and turns it towards the aim object.
 * UpdatePose first brings both axes into range, DesiredPosition combines heading and ring into a
 * world position, and m_position then jumps or eases towards it. m_position carries over between
 * frames, so a snap is what discards the old place.
 */
#include "platform/rig/FreeLookCamera.h"

#include <cmath>

#include <glm/glm.hpp>

namespace tb {
namespace {

// Result lies in [-180, 180): 190 becomes fmod(370, 360) - 180 = -170. fmod keeps the sign of its
// input, so -190 leaves -10, which needs the extra 360 to end at 170.
float WrapDegrees(float a) {
    if (!std::isfinite(a)) return 0.0f;
    float w = std::fmod(a + 180.0f, 360.0f);
    return (w < 0.0f ? w + 360.0f : w) - 180.0f;
}

// Yaw of a rotation's forward axis, degrees; 0 faces +Z.
float Yaw(const glm::quat& q) {
    glm::vec3 f = q * glm::vec3(0.0f, 0.0f, 1.0f);
    return glm::degrees(std::atan2(f.x, f.z));
}

}  // namespace

void FreeLookCamera::Reflect(TypeBuilder<FreeLookCamera>& t) {
    t.Inherit<VirtualCameraBase>();
    t.Field("follow", &FreeLookCamera::follow);
    t.Field("lookAt", &FreeLookCamera::lookAt);
    // The setters for both axes bring values into range at once; UpdatePose repeats this because
    // the public fields can be written directly.
    t.Property<float>(
        "xAxis", [](FreeLookCamera& c) { return c.xAxis; },
        [](FreeLookCamera& c, float v) { c.xAxis = WrapDegrees(v); });
    t.Property<float>(
        "yAxis", [](FreeLookCamera& c) { return c.yAxis; },
        [](FreeLookCamera& c, float v) { c.yAxis = std::isfinite(v) ? glm::clamp(v, 0.0f, 1.0f) : 0.5f; });
    t.Property<float>(
        "topHeight", [](FreeLookCamera& c) { return c.topRig.height; },
        [](FreeLookCamera& c, float v) { c.topRig.height = v; });
    t.Property<float>(
        "topRadius", [](FreeLookCamera& c) { return c.topRig.radius; },
        [](FreeLookCamera& c, float v) { c.topRig.radius = v; });
    t.Property<float>(
        "middleHeight", [](FreeLookCamera& c) { return c.middleRig.height; },
        [](FreeLookCamera& c, float v) { c.middleRig.height = v; });
    t.Property<float>(
        "middleRadius", [](FreeLookCamera& c) { return c.middleRig.radius; },
        [](FreeLookCamera& c, float v) { c.middleRig.radius = v; });
    t.Property<float>(
        "bottomHeight", [](FreeLookCamera& c) { return c.bottomRig.height; },
        [](FreeLookCamera& c, float v) { c.bottomRig.height = v; });
    t.Property<float>(
        "bottomRadius", [](FreeLookCamera& c) { return c.bottomRig.radius; },
        [](FreeLookCamera& c, float v) { c.bottomRig.radius = v; });
    t.Field("damping", &FreeLookCamera::damping);
    t.Field("bindToTarget", &FreeLookCamera::bindToTarget);
}

// With the default rings, y = 0.25 gives f = 0.5 between bottom and middle: height 1.45, radius
// 2.65. At 0.5 the upper pair takes over with f = 0, which is exactly the middle ring, so there is
// no step.
Orbit FreeLookCamera::OrbitAt(float y) const {
    float k = std::isfinite(y) ? glm::clamp(y, 0.0f, 1.0f) : 0.5f;
    const Orbit& lo = k < 0.5f ? bottomRig : middleRig;
    const Orbit& hi = k < 0.5f ? middleRig : topRig;
    float f = k < 0.5f ? k * 2.0f : (k - 0.5f) * 2.0f;
    return {glm::mix(lo.height, hi.height, f), glm::mix(lo.radius, hi.radius, f)};
}

glm::vec3 FreeLookCamera::DesiredPosition() const {
    const Transform& target = follow->transform();
    float heading = WrapDegrees(xAxis) + (bindToTarget ? Yaw(target.rotation()) : 0.0f);
    Orbit o = OrbitAt(yAxis);
    float h = glm::radians(heading);
    // Heading 0 puts the rig behind the target, looking along its forward axis.
    return target.position() + glm::vec3(-std::sin(h) * o.radius, o.height, -std::cos(h) * o.radius);
}

CameraPose FreeLookCamera::UpdatePose(float dt, bool snap) {
    xAxis = WrapDegrees(xAxis);
    yAxis = std::isfinite(yAxis) ? glm::clamp(yAxis, 0.0f, 1.0f) : 0.5f;
    glm::vec3 want = DesiredPosition();  // throws on a missing follow target: the brain keeps its pose
    if (snap || damping <= 0.0f || dt <= 0.0f) {
        // With damping on and no time passed, the rig holds its place unless a snap is asked for.
        m_position = snap || damping <= 0.0f ? want : m_position;
    } else {
        // Exponential easing: after `damping` seconds e^-3, about 5%, of the gap to a still target
        // remains, however the time is split into frames.
        m_position += (want - m_position) * (1.0f - std::exp(-dt * 3.0f / damping));
    }
    // The rotation is worked out from the damped position, so the aim object stays centred even
    // while the rig lags behind.
    GameObject* aim = lookAt.get() ? lookAt.get() : follow.get();
    return {m_position, LookRotation(m_position, aim->transform().position()), fieldOfView};
}

TB_REGISTER_COMPONENT(FreeLookCamera)

}  // namespace tb
