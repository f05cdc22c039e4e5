/*
 * Awake records the world-space gap to the car once, so the car must be set by then; FixedUpdate
 * then moves part of the way towards the car plus that gap.
 */
#include "cameras/CameraFollowCar.h"

#include <glm/glm.hpp>

#include "platform/time/Time.h"

namespace tb {

void CameraFollowCar::Reflect(TypeBuilder<CameraFollowCar>& t) {
    t.Field("car", &CameraFollowCar::car);
    t.Field("smoothing", &CameraFollowCar::smoothing);
    t.Field("z", &CameraFollowCar::z);
}

void CameraFollowCar::Awake() {
    offSet = transform().position() - car->transform().position();
}

void CameraFollowCar::FixedUpdate() {
    const glm::vec3 target = car->transform().position() + offSet - glm::vec3(0.0f, 0.0f, z);
    const glm::vec3 p = transform().position();
    // At smoothing 5 and a 0.02 s step k is 0.1; the clamp stops a long step from overshooting.
    const float k = glm::clamp(smoothing * Time::deltaTime(), 0.0f, 1.0f);
    transform().SetPosition(k >= 1.0f ? target : p + (target - p) * k);
}

TB_REGISTER_COMPONENT(CameraFollowCar)

}  // namespace tb
