#pragma once
// The wheels of one body, run by Bullet inside every internal step (after it integrates).
// One ray per wheel per step finds the ground; the spin, suspension and tyre are then
// advanced over several substeps, because wheel spin against tyre force is a stiff system.
#include <vector>

#include "platform/physics/detail/RayCast.h"
#include "platform/physics/detail/WorldImpl.h"

namespace tb::detail {

class WheelSet : public btActionInterface {
public:
    WheelSet(WorldImpl& world, BodyId body) : m_world(world), m_body(body) {}
    void updateAction(btCollisionWorld* collisionWorld, btScalar dt) override;
    void debugDraw(btIDebugDraw*) override {}
    // The wheel's visual in the world after its last step.
    static Pose VisualPose(const WheelRec& wheel);

private:
    struct Frame {
        btRigidBody* chassis;
        btTransform pivot;
        Pose pivotPose;  // the same, for the wheels' visual poses
        btVector3 up;
        float sprungWeight;     // N carried by each wheel at rest
        btVector3 gravityStep;  // velocity gravity adds over one step
    };
    // What stays fixed over one step's substeps: the chassis only changes velocity meanwhile.
    struct Patch {
        float inertia = 1.0f;
        bool tyre = false;  // false: in the air, or the wheel stands on its face
        btRigidBody* ground = nullptr;
        btVector3 rel{0, 0, 0};        // the contact from the chassis's centre of mass
        btVector3 groundRel{0, 0, 0};  // and from the moving ground's
        btVector3 sideAt{0, 0, 0};     // where the side force acts, raised towards the centre
        btVector3 heading{0, 0, 0};    // the steered wheel's forward
        btVector3 forward{0, 0, 0};    // along the ground
        btVector3 side{0, 0, 0};
        float kf = 0.0f;  // impulse denominators along them
        float ks = 0.0f;
        float gravityForward = 0.0f;  // the step's gravity along them
        float gravitySide = 0.0f;
        // The substep's spin terms, the same in each of them.
        float damping = 1.0f;            // the implicit divisor
        float motorGain = 0.0f;          // spin the motor adds before damping
        float motorStep = 0.0f;          // and after it
        float brakeStep = 0.0f;          // spin the brake may take away
        float forwardCancelFree = 0.0f;  // impulse denominators that cancel the forward slip,
    };
    void Cast(WheelRec& wheel, const Frame& frame) const;
    Patch Prepare(const WheelRec& wheel, const Frame& frame, float h) const;
    static btVector3 GroundVelocity(const Patch& patch, const Frame& frame);
    void Substep(WheelRec& wheel, const Patch& patch, const Frame& frame, float h) const;
    void Finish(WheelRec& wheel, const Patch& patch, const Frame& frame, float dt) const;

    WorldImpl& m_world;
    BodyId m_body;
    // This step's, kept so a step allocates nothing.
    std::vector<WheelRec*> m_wheels;
    std::vector<Patch> m_patches;
    RayCandidates m_ground;
};

}  // namespace tb::detail
