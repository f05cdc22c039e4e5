#pragma once
// Fastens the tow rope of level 8 when enabled: the towed car (`Car`) to the first ring, the
// last ring (`Ring4`) to vehicle 1. UntighChain lets go and takes the rope and both vehicles
// out of play.
#include "platform/physics/scene/ConfigurableJoint.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"

namespace tb {

class JointScript : public Component {
    TB_COMPONENT_TYPE(JointScript)
public:
    static inline Ref<JointScript> instance;

    Ref<GameObject> Car;
    Ref<Rigidbody> Joint;
    Ref<Rigidbody> StartRope;
    Ref<GameObject> PointOfTow;
    Ref<Rigidbody> Ring;
    Ref<Rigidbody> Ring4;
    Ref<GameObject> RespawnPosition;

    static void Reflect(TypeBuilder<JointScript>& t);
    void OnEnable() override;
    void Start() override;
    void UntighChain();

private:
    ConfigurableJoint& TowJoint();
    ConfigurableJoint& FirstJointOfCar() const;
    Ref<ConfigurableJoint> m_added;
};

}  // namespace tb
