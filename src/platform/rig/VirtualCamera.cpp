/*
 * Holds the list of enabled virtual cameras and computes poses for the kind placed by its own
 * transform. OnEnable stamps a serial and joins the list, OnDisable leaves it, and all() hands the
 * list out by reference. UpdatePose uses LookRotation only when a target is set.
 */
#include "platform/rig/VirtualCamera.h"

#include <glm/glm.hpp>

#include "platform/graphics/LiveList.h"

namespace tb {
namespace {

LiveList<VirtualCameraBase>& Live() {
    static LiveList<VirtualCameraBase> list;
    return list;
}

std::uint64_t g_serial = 0;

}  // namespace

glm::quat LookRotation(const glm::vec3& from, const glm::vec3& to) {
    glm::vec3 d = to - from;
    // Coinciding points give no direction, and normalizing a zero vector would yield NaN, so this
    // falls back to the identity rotation.
    if (glm::dot(d, d) < 1e-12f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    glm::vec3 f = glm::normalize(d);
    // Straight up or down leaves no yaw to keep; any will do.
    glm::vec3 up = std::abs(f.y) > 0.9999f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    glm::vec3 r = glm::normalize(glm::cross(up, f));  // left-handed: right = up x forward
    glm::vec3 u = glm::cross(f, r);
    return glm::quat_cast(glm::mat3(r, u, f));
}

void VirtualCameraBase::Reflect(TypeBuilder<VirtualCameraBase>& t) {
    t.Field("priority", &VirtualCameraBase::priority);
    t.Field("fieldOfView", &VirtualCameraBase::fieldOfView);
}

const std::vector<VirtualCameraBase*>& VirtualCameraBase::all() {
    return Live().items();
}

void VirtualCameraBase::OnEnable() {
    // Counts up from 1 and is renewed on each enable, so a camera switched off and on again ranks
    // as the newest in a priority tie.
    m_serial = ++g_serial;
    Live().Add(this);
}

void VirtualCameraBase::OnDisable() {
    Live().Remove(this);
}

void VirtualCamera::Reflect(TypeBuilder<VirtualCamera>& t) {
    t.Inherit<VirtualCameraBase>();
    t.Field("lookAt", &VirtualCamera::lookAt);
}

CameraPose VirtualCamera::UpdatePose(float, bool) {
    const Transform& t = transform();
    CameraPose p{t.position(), t.rotation(), fieldOfView};
    if (GameObject* target = lookAt.get()) p.rotation = LookRotation(p.position, target->transform().position());
    return p;
}

TB_REGISTER_COMPONENT(VirtualCamera)

}  // namespace tb
