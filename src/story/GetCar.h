#pragma once
// Seats the walking player in story vehicle `CarSelection` when the player interacts with it:
// controls, cameras, navigation marker and "CarSelected" switch to that vehicle.
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"
#include "story/IInteractable.h"

namespace tb {

class GetCar : public Component, public IInteractable {
    TB_COMPONENT_TYPE(GetCar)
public:
    int CarSelection = 0;

    static void Reflect(TypeBuilder<GetCar>& t);
    void OnDisable() override;

    void Interact() override;
    void CarGetIN(int i);
};

}  // namespace tb
