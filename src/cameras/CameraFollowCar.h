#pragma once
// A plain chase camera: keeps the offset from the vehicle it had when created, closing the
// gap in the physics step. Its rotation is left alone.
#include <glm/vec3.hpp>

#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"

namespace tb {

class CameraFollowCar : public Component {
    TB_COMPONENT_TYPE(CameraFollowCar)
public:
    Ref<GameObject> car;
    float smoothing = 5.0f;
    float z = 0.0f;

    static void Reflect(TypeBuilder<CameraFollowCar>& t);
    void Awake() override;
    void FixedUpdate() override;

    glm::vec3 offset() const { return offSet; }

private:
    glm::vec3 offSet{0.0f};
};

}  // namespace tb
