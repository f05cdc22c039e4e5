/*
 * Builds a rope from child rigid bodies and hitches it between two vehicles. Awake gathers the
 * rings, Lay sizes, places and joins them and stores the two end joints, and Fasten and Release
 * then just switch what those end joints are connected to. Lay must have run before either of
 * them, since both use the stored joints unchecked.
 */
#include "driving/RopeChain.h"

#include <fmt/format.h>

#include "platform/log/Log.h"
#include "platform/physics/scene/Collider.h"

namespace tb {

namespace {

// Sets up a joint that holds its anchor with no play: axes 0 to 2 are limited, and the limit is 0.
ConfigurableJoint& BallJoint(ConfigurableJoint& j, const glm::vec3& anchor) {
    j.SetAnchor(anchor);
    j.SetLinearLimit(0.0f);
    for (int axis = 0; axis < 3; ++axis) j.SetMotion(axis, JointMotion::Limited);
    // A heavy vehicle on light rings is a large mass ratio for the solver.
    j.solverIterations = 40;
    return j;
}

}  // namespace

void RopeChain::Reflect(TypeBuilder<RopeChain>& t) {
    t.Field("towed", &RopeChain::towed);
    t.Field("tower", &RopeChain::tower);
    t.Field("towedAnchor", &RopeChain::towedAnchor);
    t.Field("towerAnchor", &RopeChain::towerAnchor);
    t.Field("ringRadius", &RopeChain::ringRadius);
    t.Field("fastened", &RopeChain::fastened);
    t.Op("Fasten", &RopeChain::Fasten);
    t.Op("Release", &RopeChain::Release);
    t.Property<bool>("isFastened", [](RopeChain& r) { return r.isFastened(); });
}

void RopeChain::Awake() {
    std::vector<GameObject*> rings;
    // The order of the children is the order along the rope, from the towed end to the towing end.
    for (const auto& child : gameObject().children())
        if (child->GetComponent<Rigidbody>() && child->GetComponent<ConfigurableJoint>()) rings.push_back(child.get());
    if (rings.size() < 2) {
        Log::Write(
            fmt::format("RopeChain on {}: needs 2 or more child rings, each with a Rigidbody and a "
                        "ConfigurableJoint; found {}",
                        gameObject().Path(), rings.size()));
        // Leaves both end joints empty, so isFastened stays false.
        return;
    }
    Lay(rings);
    if (fastened) Fasten();
}

// Rings evenly along the line between the two anchors, each ring's +Y along the rope.
void RopeChain::Lay(const std::vector<GameObject*>& rings) {
    // With no towed or towing body set, the first or last ring's present position marks that end.
    // Both ends are read before the loop below moves the rings.
    const glm::vec3 from =
        towed ? towed->transform().TransformPoint(towedAnchor) : rings.front()->transform().position();
    const glm::vec3 to = tower ? tower->transform().TransformPoint(towerAnchor) : rings.back()->transform().position();
    const float length = glm::length(to - from);
    const glm::vec3 dir = length > 1e-4f ? (to - from) / length : glm::vec3(0, 0, 1);
    // Each ring covers an equal share of the rope. Four rings over 2 units give segments of 0.5,
    // with centres at 0.25, 0.75, 1.25 and 1.75. The floor of 0.1 keeps the capsules from
    // shrinking to nothing when the anchors meet.
    const float segment = std::max(length, 0.1f) / static_cast<float>(rings.size());
    const glm::quat along(glm::vec3(0, 1, 0), dir);  // shortest arc from +Y
    for (std::size_t i = 0; i < rings.size(); ++i) {
        Transform& t = rings[i]->transform();
        t.SetPositionAndRotation(from + dir * (segment * (static_cast<float>(i) + 0.5f)), along);
        if (auto* capsule = rings[i]->GetComponent<CapsuleCollider>()) {
            capsule->radius = ringRadius;
            capsule->height = segment;
            capsule->direction = 1;
            if (capsule->enabled()) {  // made again with its new size
                capsule->SetEnabled(false);
                capsule->SetEnabled(true);
            }
        }
        // The anchor is the ring's far end, which is where the next ring begins: 0.25 + 0.25 = 0.5
        // in the example above.
        ConfigurableJoint& link = BallJoint(*rings[i]->GetComponent<ConfigurableJoint>(), {0, 0.5f * segment, 0});
        link.SetConnectedBody(i + 1 < rings.size() ? rings[i + 1]->GetComponent<Rigidbody>() : nullptr);
    }
    m_tail = Ref<ConfigurableJoint>(rings.back()->GetComponent<ConfigurableJoint>());
    // Added after the loop, so that the lookup there finds the first ring's own link and not this
    // second joint.
    ConfigurableJoint& head = rings.front()->AddComponent<ConfigurableJoint>();
    m_head = Ref<ConfigurableJoint>(&BallJoint(head, {0, -0.5f * segment, 0}));
}

void RopeChain::Fasten() {
    m_head->SetConnectedBody(towed.get());
    m_tail->SetConnectedBody(tower.get());
}

void RopeChain::Release() {
    m_head->SetConnectedBody(nullptr);
    m_tail->SetConnectedBody(nullptr);
}

bool RopeChain::isFastened() const {
    // Asks the joints themselves; the `fastened` field is a start setting that Fasten and Release
    // leave as it was.
    return m_head && m_tail && m_head->connectedBody() && m_tail->connectedBody();
}

TB_REGISTER_COMPONENT(RopeChain)

}  // namespace tb
