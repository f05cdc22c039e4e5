#pragma once
// A stopping trigger volume: while anything is inside, both story vehicles are held still
// (their velocity is zeroed every physics step; spin is left alone).
#include "platform/physics/scene/Collider.h"
#include "platform/physics/scene/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"

namespace tb {

class SlowCarSpeed : public Component {
    TB_COMPONENT_TYPE(SlowCarSpeed)
public:
    static void Reflect(TypeBuilder<SlowCarSpeed>& t);
    void Start() override;
    void OnTriggerStay(Collider& other) override;

private:
    Ref<Rigidbody> rigi;
    Ref<Rigidbody> rigi1;
};

// Kept for the scenes that carry it; it does nothing.
class SlowCarSpeedTransform : public Component {
    TB_COMPONENT_TYPE(SlowCarSpeedTransform)
public:
    bool canControl = false;
    static void Reflect(TypeBuilder<SlowCarSpeedTransform>& t);
};

}  // namespace tb
