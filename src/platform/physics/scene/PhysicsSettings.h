#pragma once
// Scene-wide physics settings, applied when it wakes: gravity, whether queries hit triggers,
// and layer pairs that never collide ([a, b, a, b, ...]). They last until changed, also
// across scene loads.
#include "platform/scene/Array.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"

namespace tb {

class PhysicsSettings : public Component {
    TB_COMPONENT_TYPE(PhysicsSettings)
public:
    static void Reflect(TypeBuilder<PhysicsSettings>& t);
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    bool queriesHitTriggers = true;
    Array<int> ignoreLayerPairs;
    void Awake() override;
};

// Counts the trigger callbacks its object gets and remembers the last other side: for level
// designers checking a volume, and for scenario scripts.
class TriggerProbe : public Component {
    TB_COMPONENT_TYPE(TriggerProbe)
public:
    static void Reflect(TypeBuilder<TriggerProbe>& t);
    int enters = 0, stays = 0, exits = 0, collisions = 0;
    std::string lastCollider;  // path of the other collider's object
    std::string lastBody;      // path of the object owning its rigid body (or the collider's)
    std::string lastTag;
    bool log = false;  // also write a line per enter and exit
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void OnCollisionEnter(const Collision& collision) override;

private:
    void Remember(Collider& other);
};

// Where its object is and how it has moved since `Mark`: scalar readings for scripts.
class MotionProbe : public Component {
    TB_COMPONENT_TYPE(MotionProbe)
public:
    static void Reflect(TypeBuilder<MotionProbe>& t);
    void Mark();
    float x() const;
    float y() const;
    float z() const;
    float heading() const;  // degrees about +Y, 0 along +Z, positive to the right
    float distanceFromMark() const;
    float forwardFromMark() const;  // along the marked heading
    float turnFromMark() const;     // signed degrees, positive to the right
    void Start() override { Mark(); }

private:
    glm::vec3 m_mark{0.0f};
    float m_markHeading = 0.0f;
};

}  // namespace tb
