/*
 * Builds view and projection matrices with GLM, first replacing arguments that would make the
 * maths degenerate. Both projections pass their clip values through SaneClip; the view functions
 * guard or normalise their own directions.
 */
#include "platform/render/CameraMath.h"

#include <cmath>

#include <fmt/format.h>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/glm.hpp>

#include "platform/log/Log.h"

namespace tb {
namespace {

struct Clip {
    float aspect;
    float nearClip;
    float farClip;
};

Clip SaneClip(const char* what, float aspect, float nearClip, float farClip) {
    Clip c{aspect, nearClip, farClip};
    // The comparisons here are negated so that NaN, which fails every ordering test, is replaced
    // too.
    if (!(c.aspect > 1e-4f) || !std::isfinite(c.aspect)) {
        c.aspect = 1.0f;
    }
    if (!(c.nearClip > 0.0f) || !std::isfinite(c.nearClip)) {
        c.nearClip = 0.01f;
    }
    // Tested against the already repaired near plane: near 0 and far 0 become 0.01 and 1000.01.
    if (!(c.farClip > c.nearClip * 1.0001f) || !std::isfinite(c.farClip)) {
        c.farClip = c.nearClip + 1000.0f;
    }
    if (c.aspect != aspect || c.nearClip != nearClip || c.farClip != farClip) {
        Log::Write(fmt::format("{}: aspect {} near {} far {} unusable, using {} {} {}", what, aspect, nearClip, farClip,
                               c.aspect, c.nearClip, c.farClip));
    }
    return c;
}

}  // namespace

glm::mat4 PerspectiveLH(float fovYDeg, float aspect, float nearClip, float farClip) {
    Clip c = SaneClip("PerspectiveLH", aspect, nearClip, farClip);
    float fov = fovYDeg;
    if (!(fov >= 1.0f && fov <= 179.0f)) {
        // 200 degrees becomes 179, while NaN or infinity has no nearest value and becomes 60.
        fov = std::isfinite(fov) ? glm::clamp(fov, 1.0f, 179.0f) : 60.0f;
        Log::Write(fmt::format("PerspectiveLH: field of view {} unusable, using {}", fovYDeg, fov));
    }
    return glm::perspectiveLH_NO(glm::radians(fov), c.aspect, c.nearClip, c.farClip);
}

glm::mat4 OrthographicLH(float halfHeight, float aspect, float nearClip, float farClip) {
    Clip c = SaneClip("OrthographicLH", aspect, nearClip, farClip);
    float h = halfHeight > 1e-6f && std::isfinite(halfHeight) ? halfHeight : 1.0f;
    // Half the width: a half height of 5 at aspect 2 spans -10 to 10 across.
    float w = h * c.aspect;
    return glm::orthoLH_NO(-w, w, -h, h, c.nearClip, c.farClip);
}

glm::mat4 LookAtLH(const glm::vec3& eye, const glm::vec3& target, const glm::vec3& up) {
    glm::vec3 forward = target - eye;
    // This is a squared length, so eye and target closer than 1e-6 count as the same point and the
    // view faces +Z.
    if (glm::dot(forward, forward) < 1e-12f) {
        forward = {0.0f, 0.0f, 1.0f};
    }
    glm::vec3 f = glm::normalize(forward);
    glm::vec3 u = up;
    // Looking straight along `up` leaves no right axis: borrow another up.
    if (glm::length(glm::cross(f, u)) < 1e-6f) {
        // World Z serves unless the view runs mostly along it; then X does. A zero `up` lands here
        // too.
        u = std::abs(f.z) < 0.9f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(1.0f, 0.0f, 0.0f);
    }
    return glm::lookAtLH(eye, eye + f, u);
}

glm::mat4 ViewFromPose(const glm::vec3& position, const glm::quat& rotation) {
    // The conjugate is the inverse rotation only for a unit quaternion, hence the normalising.
    glm::quat q = glm::normalize(rotation);
    glm::mat4 r = glm::mat4_cast(glm::conjugate(q));
    // The translation applies first, so a point at `position` lands on the camera's origin before
    // turning.
    return glm::translate(r, -position);
}

glm::mat4 MirrorX() {
    return glm::scale(glm::mat4(1.0f), glm::vec3(-1.0f, 1.0f, 1.0f));
}

}  // namespace tb
