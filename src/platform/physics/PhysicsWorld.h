#pragma once
// The physics world: bodies, colliders, triggers, queries, wheels, joints and characters,
// all addressed by plain ids. One Step() is one fixed step of kFixedStep seconds.
//
// Events of a step (triggers, collision begins) are computed after Bullet has finished the
// step, ordered by ids, and stay readable until the next Step(). Destroying or disabling
// things while reading them is safe: the exits this causes are delivered with the next step.
//
// Bad ids and bad descriptions never crash: they write one log line naming the operation and
// the id, and the call does nothing (or returns a default / None).
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/physics/Character.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/Wheel.h"

namespace tb {

namespace detail {
struct WorldImpl;
}

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void Step();
    std::uint64_t StepCount() const;
    void SetGravity(const glm::vec3& gravity);
    glm::vec3 Gravity() const;

    // Layers: a symmetric 32 x 32 matrix, everything collides by default.
    void SetLayerCollision(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const;
    std::uint32_t LayerMask(int layer) const;

    // Bodies.
    BodyId CreateBody(const BodyDesc& desc);
    void DestroyBody(BodyId id);  // with its colliders, wheels, joints
    void SetBodyEnabled(BodyId id, bool enabled);
    bool BodyExists(BodyId id) const;
    Pose GetPose(BodyId id) const;
    void SetPose(BodyId id, const Pose& pose);  // teleport; velocities are kept
    // False once Bullet has put the body to sleep: it then keeps its pose until something
    // wakes it (a teleport, a velocity, a force, a collision). Static bodies never move alone.
    bool BodyAwake(BodyId id) const;
    // Velocity after the step. A body on wheels reads about one step of gravity (0.2 m/s)
    // upwards while resting: its wheels act after Bullet integrates and pre-pay the next
    // step's gravity.
    glm::vec3 GetVelocity(BodyId id) const;
    // The velocity the body moved with over the last step, as an onlooker sees it: 0 for a
    // parked vehicle. The same as GetVelocity for a body without wheels; a set velocity
    // reads back at once.
    glm::vec3 GetMovedVelocity(BodyId id) const;
    void SetVelocity(BodyId id, const glm::vec3& v);
    glm::vec3 GetAngularVelocity(BodyId id) const;
    void SetAngularVelocity(BodyId id, const glm::vec3& w);
    glm::vec3 GetPointVelocity(BodyId id, const glm::vec3& worldPoint) const;
    void SetCentreOfMass(BodyId id, const glm::vec3& local);
    glm::vec3 GetCentreOfMass(BodyId id) const;  // local
    void SetMass(BodyId id, float mass);
    float GetMass(BodyId id) const;
    void SetBodyType(BodyId id, BodyType type);
    BodyType GetBodyType(BodyId id) const;
    void AddForce(BodyId id, const glm::vec3& force);  // through the centre of mass, this step
    void AddImpulse(BodyId id, const glm::vec3& impulse, const glm::vec3& worldPoint);
    std::uint64_t BodyUserId(BodyId id) const;

    // Colliders.
    ColliderId CreateCollider(BodyId body, const ColliderDesc& desc);
    void DestroyCollider(ColliderId id);
    void SetColliderEnabled(ColliderId id, bool enabled);
    void SetColliderLayer(ColliderId id, int layer);
    BodyId ColliderBody(ColliderId id) const;
    std::uint64_t ColliderUserId(ColliderId id) const;

    // Events of the last step.
    const std::vector<TriggerEvent>& TriggerEvents() const;
    const std::vector<CollisionEvent>& CollisionEvents() const;

    // Queries.
    void SetQueriesHitTriggers(bool hit);
    bool QueriesHitTriggers() const;
    std::optional<RayHit> RayCast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                  const RayQuery& query = {}) const;
    std::optional<RayHit> LineCast(const glm::vec3& from, const glm::vec3& to, const RayQuery& query = {}) const;

    // Wheels (on dynamic bodies; updated inside every internal step in creation order).
    WheelId CreateWheel(BodyId body, const WheelParams& params);
    void DestroyWheel(WheelId id);
    WheelParams GetWheelParams(WheelId id) const;
    void SetWheelParams(WheelId id, const WheelParams& params);
    void SetWheelDampingRate(WheelId id, float rate);
    void SetWheelInputs(WheelId id, const WheelInputs& inputs);
    WheelInputs GetWheelInputs(WheelId id) const;
    WheelState GetWheelState(WheelId id) const;
    // World pose of the wheel's visual after the last step, spin and steer included (worked
    // out when asked: most steps nobody does).
    Pose GetWheelVisualPose(WheelId id) const;
    BodyId WheelBody(WheelId id) const;
    void SetWheelSubsteps(int substeps);  // inner iterations of the tyre model per step

    // Joints.
    JointId CreateJoint(const JointDesc& desc);
    void DestroyJoint(JointId id);
    JointDesc GetJoint(JointId id) const;
    void SetJointConnectedBody(JointId id, BodyId connected);
    void SetJointAnchor(JointId id, const glm::vec3& anchor);
    void SetJointLinearMotion(JointId id, int axis, JointMotion motion);
    void SetJointLinearLimit(JointId id, float limit);
    bool JointActive(JointId id) const;  // holds something right now
    // A rope-like limit: keeps the two anchors at most `length` apart (slack below).
    JointId CreateDistanceLimit(BodyId a, const glm::vec3& anchorA, BodyId b, const glm::vec3& anchorB, float length);

    // Walking characters.
    CharacterId CreateCharacter(const CharacterDesc& desc);
    void DestroyCharacter(CharacterId id);
    // Collide-and-slide by `displacement` now (plus gravity's fall over one fixed step).
    void MoveCharacter(CharacterId id, const glm::vec3& displacement);
    void SetCharacterPosition(CharacterId id, const glm::vec3& position);
    CharacterState GetCharacterState(CharacterId id) const;

    // For benchmarks: where the last Step() spent its time. Zone timing uses Bullet's
    // profile hooks, which are process-wide: enable it in one world at a time.
    struct StepTimes {
        double step = 0.0;            // the whole Step()
        double stepSimulation = 0.0;  // inside Bullet's stepSimulation
        double actions = 0.0;         // of which our wheels and distance limits
    };
    void SetProfiling(bool enabled);
    StepTimes LastStepTimes() const;

private:
    std::unique_ptr<detail::WorldImpl> m_impl;
};

}  // namespace tb
