#pragma once
// The licence shop's trigger volume: reaching it in level 2 or 6 either uses a licence the
// player holds or opens the story HUD's licence panel half a second later.
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"

namespace tb {

class Shop : public Component {
    TB_COMPONENT_TYPE(Shop)
public:
    Ref<GameObject> Particle;
    Ref<GameObject> Mission;

    static void Reflect(TypeBuilder<Shop>& t);
    void OnTriggerEnter(Collider& other) override;
    Task LisenceShop();

private:
    Task OpenPanel(const char* enteredLine);
};

}  // namespace tb
