#pragma once
// The walker's camera: sits `distance` behind and `height` above its target, turned to the
// target's heading plus a look offset that "Mouse X" drags move, and aims at a point
// `lookHeight` above the target's feet. It follows with `damping` seconds of lag and is
// pulled in front of obstacles by the line cast. Enable or disable it to hand the view to or
// from the driving cameras.
#include "platform/rig/VirtualCamera.h"

namespace tb {

class ThirdPersonCamera : public VirtualCameraBase {
    TB_COMPONENT_TYPE(ThirdPersonCamera)
public:
    Ref<GameObject> target;
    float distance = 4.5f;
    float height = 2.2f;
    float lookHeight = 1.4f;
    float damping = 0.2f;
    float lookSensitivity = 2.0f;  // degrees of heading per unit of "Mouse X" per frame
    float yawOffset = 0.0f;

    static void Reflect(TypeBuilder<ThirdPersonCamera>& t);
    void Update() override;
    CameraPose UpdatePose(float dt, bool snap) override;

private:
    glm::vec3 m_position{0.0f};
};

}  // namespace tb
