#pragma once
// On each vehicle shown in the garage: whether it is usable in this menu visit, its price in
// coins and its lock mark. The garage operations of MainMenu_UIManager read and clear it.
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"

namespace tb {

// The lower-case name is the one scenes use. NOLINTNEXTLINE(readability-identifier-naming)
class vehicleUnlock : public Component {
    TB_COMPONENT_TYPE(vehicleUnlock)
public:
    bool locked = false;
    int price = 0;
    Ref<GameObject> locksUI;

    static void Reflect(TypeBuilder<vehicleUnlock>& t);
};

}  // namespace tb
