#pragma once
// Lets a button show or hide this object directly, for menu wiring that has no controller
// operation of its own (the timed-mode button opens the timed list this way).
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"

namespace tb {

class MenuPanel : public Component {
    TB_COMPONENT_TYPE(MenuPanel)
public:
    static void Reflect(TypeBuilder<MenuPanel>& t) { t.Op("SetActive", &MenuPanel::SetActive); }
    void SetActive(bool active) { gameObject().SetActive(active); }
};

}  // namespace tb
