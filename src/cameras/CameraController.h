#pragma once
// An orbit pivot turned by the touch look axes, with a child camera that jumps in front of
// whatever lies between the pivot and the camera's rest position, and eases back once clear.
#include <optional>

#include <glm/vec4.hpp>

#include "platform/rig/LineCast.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"

namespace tb {

class CameraController : public Component {
    TB_COMPONENT_TYPE(CameraController)
public:
    float cameraSmoothingFactor = 1.0f;
    float lookUpMax = 60.0f;
    float lookUpMin = -60.0f;
    Ref<GameObject> t_camera;

    static void Reflect(TypeBuilder<CameraController>& t);
    void Start() override;
    void Update() override;

    // Working pitch, yaw and roll in x, y, z (degrees); w unused.
    glm::vec4 workingAngles() const { return camRotation; }
    const std::optional<LineCastHit>& lastHit() const { return hit; }
    glm::vec3 restOffset() const { return camera_offset; }

private:
    glm::vec4 camRotation{0.0f};
    std::optional<LineCastHit> hit;
    glm::vec3 camera_offset{0.0f};
};

}  // namespace tb
