/*
 * Stores the look axes in rotationX and rotationY, then adds them, scaled by sensitivity and frame
 * time, to the rig's axes.
 */
#include "cameras/cineTouchInput.h"

#include "platform/input/Input.h"
#include "platform/time/Time.h"

namespace tb {

void cineTouchInput::Reflect(TypeBuilder<cineTouchInput>& t) {
    t.Field("cineCam", &cineTouchInput::cineCam);
    t.Field("rotationX", &cineTouchInput::rotationX);
    t.Field("rotationY", &cineTouchInput::rotationY);
}

void cineTouchInput::Start() {
    rotationX = 0.0f;
    rotationY = 0.0f;
}

void cineTouchInput::Update() {
    const float lookY = Input::GetAxis("Mouse Y");
    rotationX = Input::GetAxis("Mouse X");
    rotationY = -lookY;
    if (lookY == 0.0f && rotationX == 0.0f) return;
    const float dt = Time::deltaTime();
    // Only the horizontal step has the factor 200: with both rotations at 1, 0.02 s adds 8 to
    // xAxis and 0.04 to yAxis.
    cineCam->xAxis += rotationX * 200.0f * SenstivityX * dt;
    cineCam->yAxis += rotationY * SenstivityY * dt;
}

TB_REGISTER_COMPONENT(cineTouchInput)

}  // namespace tb
