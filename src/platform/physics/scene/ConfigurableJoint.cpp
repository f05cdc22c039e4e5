/*
 * Keeps the joint's settings in the component and passes each change on to the physics joint when
 * one exists. Setters store the value first, then flush the physics system, so a setting made
 * before the joint exists is still there when PhysicsSystem::CreateJoint copies the description.
 * Enabling registers the component with the current system and disabling unregisters it; without a
 * system, both do nothing and the settings simply stay stored.
 */
#include "platform/physics/scene/ConfigurableJoint.h"

#include <cmath>

#include "platform/physics/scene/Live.h"

namespace tb {

using physics_detail::FlushedWorld;

Value FieldTraits<JointMotion>::ToValue(const JointMotion& m) {
    return Value(std::string(m == JointMotion::Locked ? "Locked" : m == JointMotion::Limited ? "Limited" : "Free"));
}

// Matching is exact and case-sensitive: "locked" throws FieldTypeError just as a value of another
// kind does.
JointMotion FieldTraits<JointMotion>::FromValue(const Value& v) {
    if (v.Is<std::string>()) {
        const std::string& s = v.As<std::string>();
        if (s == "Locked") return JointMotion::Locked;
        if (s == "Limited") return JointMotion::Limited;
        if (s == "Free") return JointMotion::Free;
        throw FieldTypeError("expected \"Locked\", \"Limited\" or \"Free\", got \"" + s + "\"");
    }
    throw FieldTypeError("expected \"Locked\", \"Limited\" or \"Free\", got " + v.KindName());
}

void ConfigurableJoint::Reflect(TypeBuilder<ConfigurableJoint>& t) {
    t.Property<Ref<Rigidbody>>(
        "connectedBody", [](ConfigurableJoint& j) { return Ref<Rigidbody>(j.connectedBody()); },
        [](ConfigurableJoint& j, const Ref<Rigidbody>& b) { j.SetConnectedBody(b.get()); });
    t.Property<glm::vec3>(
        "anchor", [](ConfigurableJoint& j) { return j.anchor(); },
        [](ConfigurableJoint& j, glm::vec3 a) { j.SetAnchor(a); });
    t.Property<JointMotion>(
        "xMotion", [](ConfigurableJoint& j) { return j.xMotion(); },
        [](ConfigurableJoint& j, JointMotion m) { j.SetXMotion(m); });
    t.Property<JointMotion>(
        "yMotion", [](ConfigurableJoint& j) { return j.yMotion(); },
        [](ConfigurableJoint& j, JointMotion m) { j.SetYMotion(m); });
    t.Property<JointMotion>(
        "zMotion", [](ConfigurableJoint& j) { return j.zMotion(); },
        [](ConfigurableJoint& j, JointMotion m) { j.SetZMotion(m); });
    t.Property<float>(
        "linearLimit", [](ConfigurableJoint& j) { return j.linearLimit(); },
        [](ConfigurableJoint& j, float l) { j.SetLinearLimit(l); });
    // A plain field with no setter: CreateJoint reads it once, so a later write leaves an existing
    // joint unchanged.
    t.Field("solverIterations", &ConfigurableJoint::solverIterations);
    t.Property<bool>("isConnected", [](ConfigurableJoint& j) { return j.isConnected(); });
}

void ConfigurableJoint::SetConnectedBody(Rigidbody* body) {
    m_connected = Ref<Rigidbody>(body);
    PhysicsWorld* w = FlushedWorld();
    // Read after the flush, since a body enabled just before may get its id only there. If the id
    // is still None, ConnectJoint links the two once the body exists.
    const BodyId want = body ? body->bodyId() : BodyId::None;
    if (w && m_joint != JointId::None && want != m_connectedSet) {
        w->SetJointConnectedBody(m_joint, want);
        m_connectedSet = want;
    }
}

void ConfigurableJoint::SetAnchor(const glm::vec3& anchor) {
    m_desc.anchor = anchor;
    if (PhysicsWorld* w = FlushedWorld(); w && m_joint != JointId::None) w->SetJointAnchor(m_joint, anchor);
}

void ConfigurableJoint::SetMotion(int axis, JointMotion motion) {
    // Other axes are dropped before the index below can leave the three-element range.
    if (axis < 0 || axis > 2) return;
    m_desc.linear[static_cast<std::size_t>(axis)] = motion;
    if (PhysicsWorld* w = FlushedWorld(); w && m_joint != JointId::None) w->SetJointLinearMotion(m_joint, axis, motion);
}

void ConfigurableJoint::SetLinearLimit(float limit) {
    // Negative, NaN and infinite limits all become 0: -2 is stored as 0, 0.5 stays 0.5.
    m_desc.linearLimit = std::isfinite(limit) ? std::max(limit, 0.0f) : 0.0f;
    if (PhysicsWorld* w = FlushedWorld(); w && m_joint != JointId::None)
        w->SetJointLinearLimit(m_joint, m_desc.linearLimit);
}

bool ConfigurableJoint::isConnected() const {
    PhysicsWorld* w = FlushedWorld();
    return w && m_joint != JointId::None && w->JointActive(m_joint);
}

void ConfigurableJoint::OnEnable() {
    if (PhysicsSystem* s = PhysicsSystem::Current()) s->Register(*this);
}

void ConfigurableJoint::OnDisable() {
    if (PhysicsSystem* s = PhysicsSystem::Current()) s->Unregister(*this);
}

TB_REGISTER_COMPONENT(ConfigurableJoint)

}  // namespace tb
