#pragma once
// The physics of the running world: one PhysicsWorld, rebuilt when a scene loads (persistent
// objects are added again), kept in step with the scene's physics components.
//
// Components register when they become live and unregister when disabled or destroyed; the
// bodies, colliders, wheels, joints and characters they stand for are made in Flush(), in
// scene order, before every step and every query. Each PhysicsStep:
//   1. Flush; teleport bodies whose transforms game code moved (velocity kept), found through
//      the transforms' change tracking rather than by visiting every body
//   2. fall for characters that did not move this step; one world step
//   3. write moved bodies back to their transforms
//   4. trigger enter/stay/exit and collision begin to the components of both sides, in the
//      world's event order, each through World::Guard
// A side is the collider's object and, if different, the object of its rigid body; only
// enabled components of objects active in hierarchy are called.
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/World.h"

namespace tb {

class Rigidbody;
class Collider;
class WheelCollider;
class ConfigurableJoint;
class CharacterController;
class Transform;

class PhysicsSystem : public EngineSystem {
public:
    explicit PhysicsSystem(World& world);
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;
    static PhysicsSystem* Current();

    PhysicsWorld& world() { return *m_physics; }
    const PhysicsWorld& world() const { return *m_physics; }
    void Flush();

    void PhysicsStep() override;
    void SceneUnloading(Scene& scene) override;

    // Components.
    void Register(Rigidbody& body);
    void Unregister(Rigidbody& body);
    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void Destroyed(Collider& collider);  // exits of its overlaps are delivered now
    void Register(WheelCollider& wheel);
    void Unregister(WheelCollider& wheel);
    void Register(ConfigurableJoint& joint);
    void Unregister(ConfigurableJoint& joint);
    void Register(CharacterController& character);
    void Unregister(CharacterController& character);
    void Moved(CharacterController& character);

    Collider* ColliderFor(ColliderId id) const;
    Rigidbody* RigidbodyFor(BodyId id) const;

    // The whole fixed step and Bullet's part of it, seconds, when profiling is on.
    struct StepTimes {
        double fixedStep = 0.0;
        double bulletStep = 0.0;
    };
    void SetProfiling(bool on);
    StepTimes lastStepTimes() const { return m_times; }

private:
    struct Overlap {
        Ref<Collider> trigger;
        Ref<Collider> other;
    };
    using PairKey = std::pair<ColliderId, ColliderId>;

    void Rebuild();
    void CreateBody(Rigidbody& body);
    void DropBody(Rigidbody& body);
    void AttachCollider(Collider& collider);
    void DetachCollider(Collider& collider);
    void AttachWheel(WheelCollider& wheel);
    void CreateJoint(ConfigurableJoint& joint);
    void ConnectJoint(ConfigurableJoint& joint);
    void CreateCharacter(CharacterController& character);
    struct Mirrored;
    void Watch(Rigidbody& body);
    void Watch(Collider& collider);
    void Unwatch(Rigidbody& body);
    void Unwatch(Collider& collider);
    Mirrored& MirrorOf(Transform& t);  // found or made, and watched once more
    Mirrored* FindMirror(const Transform& t);
    void Release(Mirrored& m);  // frees the slot once nothing is left on it
    void SyncFromScene();
    bool PoseChanged(Rigidbody& rb);
    static void TellNonFinite(Rigidbody& rb, const char* what);
    bool NeedsSync(Collider& c, bool& pose);
    void SyncToScene();
    void DeliverTriggers();
    void DeliverCollisions();
    void Deliver(Collider* side, Collider& argument, int phase);
    Rigidbody* OwnerOf(const GameObject& object) const;
    void Fail(const Component& c, const std::string& what);

    World& m_world;
    std::unique_ptr<PhysicsWorld> m_physics;
    // Live components, in scene order (instance id).
    std::vector<Rigidbody*> m_bodies;
    std::vector<Collider*> m_colliders;
    std::vector<WheelCollider*> m_wheels;
    std::vector<ConfigurableJoint*> m_joints;
    std::vector<CharacterController*> m_characters;
    std::unordered_map<ColliderId, Collider*> m_colliderById;
    std::unordered_map<BodyId, Rigidbody*> m_bodyById;
    // The bodies and colliders on each watched transform, by its Transform::watchSlot; a free
    // slot has no transform. This step's changed transforms and what must be sent for them are
    // kept so that a step allocates nothing.
    struct Mirrored {
        Transform* transform = nullptr;
        std::vector<Rigidbody*> bodies;
        std::vector<Collider*> colliders;
    };
    std::vector<Mirrored> m_mirrors;
    std::vector<std::uint32_t> m_freeMirrors;
    std::vector<Transform*> m_changed;
    std::vector<Rigidbody*> m_movedBodies;
    std::vector<std::pair<Collider*, bool>> m_changedColliders;  // and whether its pose changed
    std::map<PairKey, Overlap> m_overlaps;
    std::vector<TriggerEvent> m_triggerEvents;  // this step's, being delivered
    std::vector<CollisionEvent> m_collisionEvents;
    // Components whose description was bad: logged once, retried when registered again.
    std::unordered_set<const Component*> m_failed;
    bool m_dirty = false;
    bool m_rebuild = false;
    bool m_profiling = false;
    StepTimes m_times;
    PhysicsSystem* m_previous = nullptr;
};

}  // namespace tb
