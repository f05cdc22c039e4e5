/*
 * Exposes one operation, Load, which asks the scene manager for the scene named Main_menu.
 */
#include "frontend/BackToMainMenu.h"

#include "platform/scene/SceneManager.h"

namespace tb {

void BackToMainMenu::Reflect(TypeBuilder<BackToMainMenu>& t) {
    t.Op("Load", &BackToMainMenu::Load);
}

void BackToMainMenu::Load() {
    SceneManager::Get().LoadScene("Main_menu");
}

TB_REGISTER_COMPONENT(BackToMainMenu)

}  // namespace tb
