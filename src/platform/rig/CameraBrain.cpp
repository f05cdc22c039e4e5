/*
 * Each LateUpdate picks one virtual camera, asks it for a pose, mixes that with the pose held at
 * the last switch while a blend runs, and applies the result. Apply records what was shown, and
 * the next switch blends from that record.
 */
#include "platform/rig/CameraBrain.h"

#include <glm/glm.hpp>

#include "platform/graphics/Camera.h"
#include "platform/time/Time.h"

namespace tb {
namespace {

// At t = 0.25 the eased weight is 0.0625 * 2.5 = 0.156.
CameraPose Blend(const CameraPose& a, const CameraPose& b, float t) {
    // Smoothstep: starts and ends without a jolt.
    float s = t * t * (3.0f - 2.0f * t);
    return {glm::mix(a.position, b.position, s), glm::slerp(a.rotation, b.rotation, s),
            glm::mix(a.fieldOfView, b.fieldOfView, s)};
}

}  // namespace

void CameraBrain::Reflect(TypeBuilder<CameraBrain>& t) {
    t.ExecutionOrder(1000);  // after whatever moves the targets this frame
    t.Field("defaultBlend", &CameraBrain::defaultBlend);
    t.Property<bool>("isBlending", [](CameraBrain& b) { return b.isBlending(); });
}

// Equal priorities go to the higher liveSerial.
VirtualCameraBase* CameraBrain::Choose() {
    VirtualCameraBase* best = nullptr;
    for (VirtualCameraBase* c : VirtualCameraBase::all())
        if (!best || c->priority > best->priority ||
            (c->priority == best->priority && c->liveSerial() > best->liveSerial()))
            best = c;
    return best;
}

void CameraBrain::LateUpdate() {
    VirtualCameraBase* next = Choose();
    if (!next) return;
    const float dt = Time::deltaTime();
    bool changed = next != m_active.get();
    if (changed) {
        // Starts from the shown pose, not the old camera's own, so a switch in mid-blend does not
        // jump. Before anything has been shown there is nothing to blend from, so the first camera
        // cuts in.
        m_blendFrom = m_shown;
        m_blendTime = m_hasShown ? defaultBlend : 0.0f;
        m_blendElapsed = 0.0f;
        m_active = Ref<VirtualCameraBase>(next);
    } else {
        m_blendElapsed += dt;
    }
    // A camera whose target is missing throws here and the view stays where it was.
    CameraPose pose = next->UpdatePose(dt, changed);
    // isBlending() requires a positive m_blendTime, so this never divides by zero.
    if (isBlending()) pose = Blend(m_blendFrom, pose, m_blendElapsed / m_blendTime);
    Apply(pose);
}

void CameraBrain::Apply(const CameraPose& pose) {
    m_shown = pose;
    m_hasShown = true;
    transform().SetPositionAndRotation(pose.position, pose.rotation);
    if (Camera* cam = GetComponent<Camera>()) cam->fieldOfView = pose.fieldOfView;
}

TB_REGISTER_COMPONENT(CameraBrain)

}  // namespace tb
