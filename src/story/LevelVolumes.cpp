/*
 * Turns physics contacts into the end of a level through UIManager; only the completing volume
 * looks at who touched it.
 */
#include "story/LevelVolumes.h"

#include "hud/UIManager.h"

namespace tb {

void LevelComplete::OnTriggerEnter(Collider& other) {
    if (other.gameObject().CompareTag("Player")) UIManager::instance->LevelComp();
}

void LevelFail::OnCollisionEnter(const Collision&) {
    UIManager::instance->LevelFail();
}

void LevelfailNewMode::OnTriggerEnter(Collider&) {
    UIManager::instance->LevelFail();
}

TB_REGISTER_COMPONENT(LevelComplete)
TB_REGISTER_COMPONENT(LevelFail)
TB_REGISTER_COMPONENT(LevelfailNewMode)

}  // namespace tb
