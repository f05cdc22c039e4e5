/*
 * Couples Car and LevelManager's vehicle 1 to the tow rings with physics joints. OnEnable adds or
 * reuses a joint on Car, ties it to Ring and ties Ring4's joint to vehicle 1. UntighChain clears
 * connections and puts the rope and both vehicles away.
 */
#include "story/JointScript.h"

#include "platform/scene/Errors.h"
#include "story/LevelManager.h"

namespace tb {

void JointScript::Reflect(TypeBuilder<JointScript>& t) {
    t.Instance(&JointScript::instance);
    t.Field("Car", &JointScript::Car);
    t.Field("Joint", &JointScript::Joint);
    t.Field("StartRope", &JointScript::StartRope);
    t.Field("PointOfTow", &JointScript::PointOfTow);
    t.Field("Ring", &JointScript::Ring);
    t.Field("Ring4", &JointScript::Ring4);
    t.Field("RespawnPosition", &JointScript::RespawnPosition);
    t.Op("UntighChain", &JointScript::UntighChain);
}

// Enabling again must not pile up joints that a release would never clear: the one this
// component added is reused while it exists.
ConfigurableJoint& JointScript::TowJoint() {
    if (!m_added) m_added = Ref<ConfigurableJoint>(&Car->AddComponent<ConfigurableJoint>());
    return *m_added;
}

namespace {
// Throws with the object's path when there is no joint, so callers never get a null one.
ConfigurableJoint& FirstJoint(GameObject& object) {
    auto* joint = object.GetComponent<ConfigurableJoint>();
    if (!joint) throw MissingReference(object.Path() + " has no ConfigurableJoint");
    return *joint;
}
}  // namespace

ConfigurableJoint& JointScript::FirstJointOfCar() const {
    return FirstJoint(*Car);
}

void JointScript::OnEnable() {
    // Comes before FirstJointOfCar, which would throw on a Car without a joint; if Car had none of
    // its own, both calls give the same joint.
    TowJoint().SetConnectedBody(Ring.get());
    ConfigurableJoint& first = FirstJointOfCar();
    for (int axis = 0; axis < 3; ++axis) first.SetMotion(axis, JointMotion::Limited);
    FirstJoint(Ring4->gameObject()).SetConnectedBody(LevelManager::instance->Cars[1]->GetComponent<Rigidbody>());
    first.SetAnchor(glm::vec3(0.0f, 0.1f, 1.0f));
}

void JointScript::Start() {
    instance = Ref<JointScript>(this);
}

void JointScript::UntighChain() {
    LevelManager& level = *LevelManager::instance;
    level.Rope->SetActive(false);
    // The joints stay on their objects; only the connected body is cleared, before the vehicles
    // are switched off.
    FirstJointOfCar().SetConnectedBody(nullptr);
    FirstJoint(Ring4->gameObject()).SetConnectedBody(nullptr);
    level.Cars[1]->SetActive(false);
    Car->SetActive(false);
}

TB_REGISTER_COMPONENT(JointScript)

}  // namespace tb
