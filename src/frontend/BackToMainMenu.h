#pragma once
// The way home from a scene that has no level HUD yet: its button loads the main menu.
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"

namespace tb {

class BackToMainMenu : public Component {
    TB_COMPONENT_TYPE(BackToMainMenu)
public:
    static void Reflect(TypeBuilder<BackToMainMenu>& t);
    void Load();
};

}  // namespace tb
