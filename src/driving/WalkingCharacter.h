#pragma once
// Walks the on-foot character from the "Horizontal" and "Vertical" axes: relative to the
// main camera's heading when there is one (an active object tagged "MainCamera"), else to
// the character's own axes. It turns towards where it walks and moves through the
// CharacterController on its object, once per fixed step.
#include "platform/physics/scene/CharacterController.h"

namespace tb {

class WalkingCharacter : public Component {
    TB_COMPONENT_TYPE(WalkingCharacter)
public:
    static void Reflect(TypeBuilder<WalkingCharacter>& t);
    float speed = 4.0f;        // m/s
    float turnSpeed = 540.0f;  // degrees per second
    void FixedUpdate() override;

private:
    GameObject* MainCamera();
    Ref<GameObject> m_camera;
    int m_searchWait = 0;  // steps until the camera is looked for again
};

}  // namespace tb
