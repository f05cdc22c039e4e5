#pragma once
// On the walking character: every frame a short ray from the main camera looks for something
// to interact with, shows or hides the HUD's interaction button, and uses the thing found
// when the interaction input ("cfJ09") goes down.
#include "platform/graphics/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"

namespace tb {

class Player : public Component {
    TB_COMPONENT_TYPE(Player)
public:
    static constexpr float kReach = 5.0f;
    static constexpr const char* kInteractButton = "cfJ09";

    Ref<GameObject> IntractableBtn;
    LayerMask layerMask;

    static void Reflect(TypeBuilder<Player>& t);
    void Start() override;
    void Update() override;

    void IntractinBtn();

private:
    // The object in reach (its rigid body's owner), or nullptr; shows the HUD button if any.
    GameObject* InteractionRay();
    static void InteractWith(GameObject& target);

    Ref<Camera> cam;
};

}  // namespace tb
