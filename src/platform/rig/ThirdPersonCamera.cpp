/*
 * Trails a target from behind at a set distance and height, with the mouse swinging the heading.
 * Update gathers the yaw; UpdatePose eases m_position towards the wanted spot, then casts a line
 * from the aim point to shorten the view if something is in between.
 */
#include "platform/rig/ThirdPersonCamera.h"

#include <cmath>

#include <glm/glm.hpp>

#include "platform/input/Input.h"
#include "platform/rig/LineCast.h"

namespace tb {

void ThirdPersonCamera::Reflect(TypeBuilder<ThirdPersonCamera>& t) {
    t.Inherit<VirtualCameraBase>();
    t.Field("target", &ThirdPersonCamera::target);
    t.Field("distance", &ThirdPersonCamera::distance);
    t.Field("height", &ThirdPersonCamera::height);
    t.Field("lookHeight", &ThirdPersonCamera::lookHeight);
    t.Field("damping", &ThirdPersonCamera::damping);
    t.Field("lookSensitivity", &ThirdPersonCamera::lookSensitivity);
    t.Field("yawOffset", &ThirdPersonCamera::yawOffset);
}

void ThirdPersonCamera::Update() {
    // fmod only keeps the angle from growing without limit; it may be negative, which sine and
    // cosine accept.
    yawOffset = std::fmod(yawOffset + Input::GetAxis("Mouse X") * lookSensitivity, 360.0f);
}

CameraPose ThirdPersonCamera::UpdatePose(float dt, bool snap) {
    const Transform& t = target->transform();
    glm::vec3 f = t.forward();
    float heading = std::atan2(f.x, f.z) + glm::radians(yawOffset);
    glm::vec3 aim = t.position() + glm::vec3(0.0f, lookHeight, 0.0f);
    glm::vec3 want = t.position() + glm::vec3(-std::sin(heading) * distance, height, -std::cos(heading) * distance);
    if (snap || damping <= 0.0f)
        m_position = want;
    else if (dt > 0.0f)
        m_position += (want - m_position) * (1.0f - std::exp(-dt * 3.0f / damping));
    // Only the shown position is pulled in. m_position ignores obstacles, so the full distance
    // returns as soon as the line is clear.
    glm::vec3 shown = m_position;
    if (auto hit = LineCasts::Cast(aim, m_position)) {
        // Stop just short of the obstacle so the near plane does not cut into it.
        float d = std::max(0.2f, hit->distance - 0.2f);
        // A hit at 3.0 puts the camera 2.8 from the aim point; the 0.2 minimum keeps the two
        // apart, so there is still a direction to look along.
        shown = aim + glm::normalize(m_position - aim) * d;
    }
    return {shown, LookRotation(shown, aim), fieldOfView};
}

TB_REGISTER_COMPONENT(ThirdPersonCamera)

}  // namespace tb
