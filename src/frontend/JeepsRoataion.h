#pragma once
// The garage turntable: turns its object about its own vertical axis by rotateSpeed degrees
// per second of game time, so it stands still while the game is paused.
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"

namespace tb {

class JeepsRoataion : public Component {
    TB_COMPONENT_TYPE(JeepsRoataion)
public:
    float rotateSpeed = 100.0f;

    static void Reflect(TypeBuilder<JeepsRoataion>& t);
    void Update() override;
};

}  // namespace tb
