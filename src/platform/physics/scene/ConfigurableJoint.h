#pragma once
// A joint from the rigid body on its object to `connectedBody` (none: it holds nothing).
// Linear motion per axis of the joint frame: locked, limited to +-linearLimit, or free;
// rotation is free. Every setting may change at run time, also on a joint added by code.
#include "platform/physics/Joint.h"
#include "platform/physics/scene/Rigidbody.h"

namespace tb {

template <>
struct FieldTraits<JointMotion> {
    static FieldType Describe() { return {FieldKind::String, FieldKind::String, nullptr, "Locked, Limited or Free"}; }
    static Value ToValue(const JointMotion& m);
    static JointMotion FromValue(const Value& v);
};

class ConfigurableJoint : public Component {
    TB_COMPONENT_TYPE(ConfigurableJoint)
public:
    static void Reflect(TypeBuilder<ConfigurableJoint>& t);

    Rigidbody* connectedBody() const { return m_connected.get(); }
    void SetConnectedBody(Rigidbody* body);
    glm::vec3 anchor() const { return m_desc.anchor; }  // in its own body's coordinates
    void SetAnchor(const glm::vec3& anchor);
    JointMotion motion(int axis) const { return m_desc.linear[static_cast<std::size_t>(axis)]; }
    void SetMotion(int axis, JointMotion motion);
    JointMotion xMotion() const { return motion(0); }
    JointMotion yMotion() const { return motion(1); }
    JointMotion zMotion() const { return motion(2); }
    void SetXMotion(JointMotion m) { SetMotion(0, m); }
    void SetYMotion(JointMotion m) { SetMotion(1, m); }
    void SetZMotion(JointMotion m) { SetMotion(2, m); }
    float linearLimit() const { return m_desc.linearLimit; }
    void SetLinearLimit(float limit);
    int solverIterations = 0;  // 0: the world's default; applies when the joint is made

    JointId jointId() const { return m_joint; }
    // Holds two bodies right now.
    bool isConnected() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsSystem;
    JointDesc m_desc;
    Ref<Rigidbody> m_connected;
    JointId m_joint = JointId::None;
    BodyId m_connectedSet = BodyId::None;  // what the physics joint is connected to
};

}  // namespace tb
