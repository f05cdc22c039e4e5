#pragma once
// Dressing that needs the vehicle's physics: spinning wheel visuals and a fixed centre of mass.
// Its sound is in VehicleSound.h.
#include "platform/physics/scene/Rigidbody.h"
#include "platform/physics/scene/VehicleController.h"

namespace tb {

// Spins each wheel's visual about its own x axis at the wheel collider's rpm.
class wheelrotate : public Component {
    TB_COMPONENT_TYPE(wheelrotate)
public:
    static void Reflect(TypeBuilder<wheelrotate>& t);
    Ref<WheelCollider> wheelFL, wheelFR, wheelBL, wheelBR;
    Ref<GameObject> wheelFLTrans, wheelFRTrans, wheelBLTrans, wheelBRTrans;
    void Update() override;
};

// Sets the body's centre of mass once, when the scene starts.
class CentreOfMasss : public Component {
    TB_COMPONENT_TYPE(CentreOfMasss)
public:
    static void Reflect(TypeBuilder<CentreOfMasss>& t);
    glm::vec3 com{0.0f};
    Ref<Rigidbody> rb;
    void Start() override;
};

}  // namespace tb
