#pragma once
// The wheels of one body, run by Bullet inside every internal step (after it integrates).
// One ray per wheel per step finds the ground; the spin, suspension and tyre are then
// advanced over several substeps, because wheel spin against tyre force is a stiff system.
#include <vector>

#include "platform/physics/detail/WorldImpl.h"

namespace tb::detail {

class WheelSet : public btActionInterface {
public:
    WheelSet(WorldImpl& world, BodyId body) : m_world(world), m_body(body) {}
    void updateAction(btCollisionWorld* collisionWorld, btScalar dt) override;
    void debugDraw(btIDebugDraw*) override {}

private:
    struct Frame {
        btRigidBody* chassis;
        btTransform pivot;
        btVector3 up;
        float sprungWeight;     // N carried by each wheel at rest
        btVector3 gravityStep;  // velocity gravity adds over one step
    };
    void Cast(WheelRec& wheel, const Frame& frame) const;
    void Substep(WheelRec& wheel, const Frame& frame, float h) const;
    void Finish(WheelRec& wheel, const Frame& frame, float dt) const;

    WorldImpl& m_world;
    BodyId m_body;
    std::vector<WheelRec*> m_wheels;  // this step's, kept so a step allocates nothing
};

}  // namespace tb::detail
