/*
 * Turns a pivot by the mouse axes and places its camera. Start records the rest offset, and each
 * Update rotates the pivot before casting the line that decides the camera's distance.
 */
#include "cameras/CameraController.h"

#include <glm/glm.hpp>

#include "platform/input/Input.h"
#include "platform/time/Time.h"

namespace tb {

void CameraController::Reflect(TypeBuilder<CameraController>& t) {
    t.Field("cameraSmoothingFactor", &CameraController::cameraSmoothingFactor);
    t.Field("lookUpMax", &CameraController::lookUpMax);
    t.Field("lookUpMin", &CameraController::lookUpMin);
    t.Field("t_camera", &CameraController::t_camera);
}

void CameraController::Start() {
    // The stored quaternion components, not Euler angles: a rotated pivot starts its working
    // angles at small values and takes the Euler rotation from the first frame on.
    const glm::quat q = transform().localRotation();
    camRotation = {q.x, q.y, q.z, q.w};
    camera_offset = t_camera->transform().localPosition();
}

void CameraController::Update() {
    camRotation.x -= Input::GetAxis("Mouse Y") * cameraSmoothingFactor;
    camRotation.y += Input::GetAxis("Mouse X") * cameraSmoothingFactor;
    // Limits the stored pitch itself, so input past the limit does not pile up: 59 plus 3 is kept
    // as 60.
    camRotation.x = glm::clamp(camRotation.x, lookUpMin, lookUpMax);
    Transform& pivot = transform();
    pivot.SetLocalRotation(EulerToQuat({camRotation.x, camRotation.y, camRotation.z}));

    const glm::vec3 from = pivot.position();
    const glm::vec3 to = from + pivot.localRotation() * camera_offset;
    hit = LineCasts::Cast(from, to);
    Transform& cam = t_camera->transform();
    if (hit) {
        // Set without easing: a hit 2 units away gives local z -2.
        cam.SetLocalPosition({0.0f, 0.0f, -glm::distance(from, hit->point)});
    } else {
        // Capped at 1 so a long frame cannot overshoot; 0.02 seconds closes 2% of the gap.
        const float k = glm::clamp(Time::deltaTime(), 0.0f, 1.0f);
        const glm::vec3 p = cam.localPosition();
        cam.SetLocalPosition(p + (camera_offset - p) * k);
    }
}

TB_REGISTER_COMPONENT(CameraController)

}  // namespace tb
