#pragma once
// Trigger volumes that show or hide a piece of the HUD or the level while something is in them.
#include "platform/physics/scene/Collider.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"

namespace tb {

// Shows `IntractionBtn` when the walking player enters; anything leaving hides it.
class Intraction : public Component {
    TB_COMPONENT_TYPE(Intraction)
public:
    Ref<GameObject> IntractionBtn;

    static void Reflect(TypeBuilder<Intraction>& t);
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

// Hides the get-off point while a story vehicle is inside; a vehicle leaving shows it again
// and retires `CarChecker`.
class CheckCarOnPosition : public Component {
    TB_COMPONENT_TYPE(CheckCarOnPosition)
public:
    Ref<GameObject> CarGetOffPoint;
    Ref<GameObject> CarChecker;

    static void Reflect(TypeBuilder<CheckCarOnPosition>& t);
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

}  // namespace tb
