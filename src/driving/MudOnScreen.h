#pragma once
// A mud trigger volume: the driven story vehicle's wheel (one per vehicle, `wheels`) is
// heavily damped while a vehicle is inside, and its mud particles fly above 3 units per
// second. Anything leaving puts the particles away and frees the wheel it damped last.
#include "platform/physics/scene/Collider.h"
#include "platform/physics/scene/Rigidbody.h"
#include "platform/physics/scene/WheelCollider.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"

namespace tb {

class MudOnScreen : public Component {
    TB_COMPONENT_TYPE(MudOnScreen)
public:
    static constexpr float kMudDamping = 800.0f;
    static constexpr float kFreeDamping = 0.25f;
    static constexpr float kParticleSpeed = 3.0f;  // strictly above

    Ref<GameObject> Particle;
    Array<Ref<GameObject>> MudParticle1;
    Array<Ref<GameObject>> MudParticle2;
    Array<Ref<GameObject>> Cars;
    Array<Ref<GameObject>> wheels;

    static void Reflect(TypeBuilder<MudOnScreen>& t);
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    void ShowParticles(int vehicle, bool show);

    Ref<Rigidbody> rigi;
    Ref<WheelCollider> wheelCollider;
};

}  // namespace tb
