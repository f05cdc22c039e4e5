/*
 * Moves an object between two local poses by a weight from 0 to 1. Snap sets the weight at once;
 * Retarget only records where a blend starts, and Advance then moves it on each call until it
 * arrives.
 */
#include "platform/anim/AnimatorTrack.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

namespace tb {

namespace {
// Starts and stops gently, like a door on a damper.
float Ease(float f) {
    // Flat at both ends: 0.25 gives about 0.16, 0.5 gives 0.5.
    return f * f * (3.0f - 2.0f * f);
}
}  // namespace

void AnimatorTrack::Reflect(TypeBuilder<AnimatorTrack>& t) {
    t.Field("parameter", &AnimatorTrack::parameter);
    t.Field("offPosition", &AnimatorTrack::offPosition);
    t.Field("offRotation", &AnimatorTrack::offRotation);
    t.Field("onPosition", &AnimatorTrack::onPosition);
    t.Field("onRotation", &AnimatorTrack::onRotation);
    t.Field("blendTime", &AnimatorTrack::blendTime);
    t.Property<float>("weight", [](AnimatorTrack& a) { return a.weight(); });
}

void AnimatorTrack::Snap(bool on) {
    m_on = on;
    m_weight = on ? 1.0f : 0.0f;
    m_moving = false;
    Apply();
}

void AnimatorTrack::Retarget(bool on) {
    if (on == m_on) return;
    // Written as a negation so that NaN snaps too.
    if (!(blendTime > 0.0f)) {
        Snap(on);
        return;
    }
    m_on = on;
    // Reversed at weight 0.4, the blend runs from 0.4 to 0 and still takes the full blendTime.
    m_from = m_weight;
    m_elapsed = 0.0f;
    m_moving = true;
}

void AnimatorTrack::Advance(float dt) {
    if (!m_moving) return;
    m_elapsed += dt;
    // blendTime may have been set to 0 since the blend began.
    const float f = blendTime > 0.0f ? std::clamp(m_elapsed / blendTime, 0.0f, 1.0f) : 1.0f;
    const float target = m_on ? 1.0f : 0.0f;
    m_weight = m_from + (target - m_from) * Ease(f);
    if (f >= 1.0f) {
        // Set outright so that no rounding is left in the final pose.
        m_weight = target;
        m_moving = false;
    }
    Apply();
}

void AnimatorTrack::Apply() {
    Transform& t = transform();
    if (offPosition != onPosition) t.SetLocalPosition(glm::mix(offPosition, onPosition, m_weight));
    if (offRotation != onRotation)
        t.SetLocalRotation(glm::slerp(EulerToQuat(offRotation), EulerToQuat(onRotation), m_weight));
}

TB_REGISTER_COMPONENT(AnimatorTrack)

}  // namespace tb
