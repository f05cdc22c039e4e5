#pragma once
// A towing rope: the rigid-body rings under its object (each with a ConfigurableJoint), laid
// straight between the towed body and the towing one when it wakes, each joined to the next.
// The first ring gets a second joint, to the towed body; the last ring's joint goes to the
// towing body. Those two end joints are connected when it is fastened and have no connected
// body when released, so the rings stay in a chain either way.
#include <vector>

#include "platform/physics/scene/ConfigurableJoint.h"

namespace tb {

class RopeChain : public Component {
    TB_COMPONENT_TYPE(RopeChain)
public:
    static void Reflect(TypeBuilder<RopeChain>& t);
    Ref<Rigidbody> towed;
    Ref<Rigidbody> tower;
    glm::vec3 towedAnchor{0.0f, 0.0f, 2.3f};   // on the towed body, its own coordinates
    glm::vec3 towerAnchor{0.0f, 0.0f, -2.3f};  // on the towing body
    float ringRadius = 0.06f;
    bool fastened = false;  // at start

    void Fasten();
    void Release();
    bool isFastened() const;
    ConfigurableJoint* headJoint() const { return m_head.get(); }
    ConfigurableJoint* tailJoint() const { return m_tail.get(); }

    void Awake() override;

private:
    void Lay(const std::vector<GameObject*>& rings);
    Ref<ConfigurableJoint> m_head, m_tail;
};

}  // namespace tb
