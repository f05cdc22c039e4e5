/*
 * Update and IntractinBtn share one path: InteractionRay finds an object and InteractWith calls
 * its IInteractable, if it has one. Both rely on the camera that Start picks up once.
 */
#include "story/Player.h"

#include "hud/UIManager.h"
#include "platform/input/Input.h"
#include "platform/physics/scene/Physics.h"
#include "story/IInteractable.h"

namespace tb {

void Player::Reflect(TypeBuilder<Player>& t) {
    t.Property<Ref<Camera>>("cam", [](Player& p) { return p.cam; });
    t.Field("IntractableBtn", &Player::IntractableBtn);
    t.Field("layerMask", &Player::layerMask);
    t.Op("IntractinBtn", &Player::IntractinBtn);
}

void Player::Start() {
    cam = Ref<Camera>(Camera::main());
}

GameObject* Player::InteractionRay() {
    const Transform& eye = cam->transform();
    RaycastHit hit;
    const bool found = Physics::Raycast(eye.position(), eye.forward(), kReach, layerMask, hit);
    // Runs on a miss too, which is what hides the button again. Any hit within layerMask shows it,
    // even an object without IInteractable.
    UIManager::instance->IntractableBtn->SetActive(found);
    return found ? hit.gameObject : nullptr;
}

void Player::InteractWith(GameObject& target) {
    if (auto* interactable = target.GetComponent<IInteractable>()) interactable->Interact();
}

void Player::Update() {
    GameObject* target = InteractionRay();
    // Tested after the ray, so the button stays current on frames without a press.
    if (!target || !Input::GetButtonDown(kInteractButton)) return;
    InteractWith(*target);
}

void Player::IntractinBtn() {
    if (GameObject* target = InteractionRay()) InteractWith(*target);
}

TB_REGISTER_COMPONENT(Player)

}  // namespace tb
