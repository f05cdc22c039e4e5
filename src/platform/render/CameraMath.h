#pragma once
// Camera matrices for the engine's left-handed frame: the camera looks down its +Z, +X is to
// the right of the picture and +Y up; projections map into GL clip space (depth -1..1).
// Out-of-range arguments are clamped to the nearest usable value with one log line, because
// GLM asserts (or divides by zero) on them.
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace tb {

glm::mat4 PerspectiveLH(float fovYDeg, float aspect, float nearClip, float farClip);
// `halfHeight` is half the picture's height in metres.
glm::mat4 OrthographicLH(float halfHeight, float aspect, float nearClip, float farClip);
glm::mat4 LookAtLH(const glm::vec3& eye, const glm::vec3& target, const glm::vec3& up);
// World-to-camera matrix of a camera placed at `position` turned by `rotation` (scale ignored).
glm::mat4 ViewFromPose(const glm::vec3& position, const glm::quat& rotation);
// scale(-1, 1, 1): right-multiplied onto a projection it flips the picture left to right.
glm::mat4 MirrorX();

}  // namespace tb
