#pragma once
// Turns touch look drags ("Mouse X", "Mouse Y") into movement of the free-look rig. Frames
// without look input leave the rig alone, so its own input or recentring is not overwritten.
#include "platform/rig/FreeLookCamera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"

namespace tb {

class cineTouchInput : public Component {
    TB_COMPONENT_TYPE(cineTouchInput)
public:
    Ref<FreeLookCamera> cineCam;
    float rotationX = 0.0f;
    float rotationY = 0.0f;

    static void Reflect(TypeBuilder<cineTouchInput>& t);
    void Start() override;
    void Update() override;

private:
    float SenstivityX = 2.0f;
    float SenstivityY = 2.0f;
};

}  // namespace tb
