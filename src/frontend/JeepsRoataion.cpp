/*
 * Turns the object a little each frame: at 100 degrees per second, a frame of 0.02 s adds 2
 * degrees.
 */
#include "frontend/JeepsRoataion.h"

#include "platform/time/Time.h"

namespace tb {

void JeepsRoataion::Reflect(TypeBuilder<JeepsRoataion>& t) {
    t.Field("rotateSpeed", &JeepsRoataion::rotateSpeed);
}

void JeepsRoataion::Update() {
    transform().Rotate(glm::vec3(0.0f, 1.0f, 0.0f), rotateSpeed * Time::deltaTime(), Space::Self);
}

TB_REGISTER_COMPONENT(JeepsRoataion)

}  // namespace tb
