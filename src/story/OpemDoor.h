#pragma once
// A trigger volume in front of an animated door: the walking player or a story vehicle
// entering opens it; anything leaving closes it 5 seconds later. Each exit closes on its own
// clock, and a later entry does not hold the door open past an earlier exit's close.
#include "platform/anim/Animator.h"
#include "platform/physics/scene/Collider.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"

namespace tb {

class OpemDoor : public Component {
    TB_COMPONENT_TYPE(OpemDoor)
public:
    static constexpr double kCloseDelay = 5.0;

    Ref<GameObject> Door;

    static void Reflect(TypeBuilder<OpemDoor>& t);
    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    Task CloseLater();

    Ref<Animator> Anim;
};

}  // namespace tb
