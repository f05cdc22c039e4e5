#pragma once
// Internal state of PhysicsWorld. Records live in vectors indexed by id - 1 (ids are never
// reused; a destroyed slot stays empty), so iteration is in creation order.
#include <array>
#include <chrono>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/detail/Bullet.h"
#include "platform/physics/detail/Convert.h"
#include "platform/physics/detail/DistanceLimit.h"

namespace tb::detail {

// Stored in btCollisionObject::userIndex; userIndex2 holds the body or collider id.
enum class ObjectKind : int { None = 0, Body = 1, StaticCollider = 2, Trigger = 3 };

struct ColliderRec {
    ColliderId id{};
    BodyId body{};
    ColliderDesc desc;
    std::unique_ptr<btCollisionShape> shape;
    btTransform shapeOffset = btTransform::getIdentity();  // a heightfield's re-centring
    // Mesh storage that Bullet's mesh shape points into.
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    // A heightfield's is shared with every collider of the same field (see EdgeInfo.h).
    std::shared_ptr<btTriangleInfoMap> edgeInfo;
    std::vector<float> meshVertices;
    std::vector<int> meshIndices;
    // Its own object: static colliders and triggers. Colliders of moving bodies are children
    // of the body's compound shape instead.
    std::unique_ptr<btCollisionObject> object;
    bool enabled = true;
    bool inWorld = false;
    bool IsStandalone() const { return object != nullptr; }
};

class WheelSet;

struct BodyRec {
    BodyId id{};
    BodyDesc desc;
    Pose pose;  // static bodies only; moving bodies read their rigid body
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rigid;
    std::vector<ColliderId> colliders;  // every collider, creation order
    std::vector<ColliderId> children;   // compound child index -> collider
    std::vector<WheelId> wheels;
    std::unique_ptr<WheelSet> wheelSet;
    // The velocity Bullet last moved a body on wheels with. Its wheels act after the
    // integration and pre-pay the next step's gravity, so its own velocity reads one step of
    // gravity upwards while it rests.
    btVector3 movedVelocity{0, 0, 0};
    // The pivot as last worked out from Bullet's transform (and the centre of mass): a step
    // moves a body once, and its wheels, the scene sync and game code all read it.
    struct PivotMemo {
        btTransform from;
        glm::vec3 centreOfMass{0.0f};
        btTransform pivot;
        Pose pose;
        bool known = false;
    };
    mutable PivotMemo pivotMemo;
    bool moved = false;
    bool enabled = true;
    bool inWorld = false;
    BodyRec() = default;
    BodyRec(const BodyRec&) = delete;
    BodyRec& operator=(const BodyRec&) = delete;
    ~BodyRec();
};

struct WheelRec {
    WheelId id{};
    BodyId body{};
    WheelParams params;
    WheelInputs inputs;
    WheelState state;
    float spinAngle = 0.0f;  // radians
    // What the visual's pose is worked out from, as the last step left it.
    bool posed = false;
    Pose pivotPose;
    float posedSteer = 0.0f;  // degrees
    // Contact found by this step's ray.
    bool contact = false;
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 1, 0};
    float compression = 0.0f;
    const btCollisionObject* ground = nullptr;
    float groundFriction = 1.0f;
};

struct JointRec {
    JointId id{};
    JointDesc desc;
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
    std::unique_ptr<DistanceLimit> distance;  // distance limits only
    bool inWorld = false;
    JointRec() = default;
    JointRec(const JointRec&) = delete;
    JointRec& operator=(const JointRec&) = delete;
    ~JointRec();
};

struct CharacterRec {
    CharacterId id{};
    CharacterDesc desc;
    BodyId body{};
    ColliderId collider{};
    std::unique_ptr<btConvexShape> sweepShape;
    CharacterState state;
    float fallSpeed = 0.0f;
    // A character left standing by a move that did not move it: what its sweeps met, so a
    // next such move meeting the same can keep the pose instead of sweeping again.
    struct Near {
        const btCollisionObject* object = nullptr;
        const btCollisionShape* shape = nullptr;
        int revision = 0;  // a compound's children
        btTransform pose;
        btVector3 aabbMin, aabbMax;
    };
    struct Rest {
        bool valid = false;
        btVector3 gravity;
        std::uint32_t mask = 0;
        btVector3 min, max;  // the room its sweeps and ground ray reach
        std::vector<Near> near;
        std::vector<Near> scratch;
    } rest;
};

template <typename Rec>
struct Slots {
    std::vector<std::unique_ptr<Rec>> items;
    Rec* Find(std::uint32_t id) const {
        if (id == 0 || id > items.size()) {
            return nullptr;
        }
        return items[id - 1].get();
    }
    std::uint32_t NextId() const { return static_cast<std::uint32_t>(items.size() + 1); }
};

struct LayerFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

// Bullet's default pools hold 4096 contact manifolds and as many pair algorithms, about 4 MB
// written at start; our worlds keep a few dozen pairs in contact. Past its pool Bullet
// allocates from the heap as usual, so a busier world only allocates more.
inline btDefaultCollisionConstructionInfo CollisionPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

struct WorldImpl {
    WorldImpl();
    ~WorldImpl();

    btDefaultCollisionConfiguration config{CollisionPools()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    LayerFilter filter;

    Slots<BodyRec> bodies;
    Slots<ColliderRec> colliders;
    Slots<WheelRec> wheels;
    Slots<JointRec> joints;
    Slots<CharacterRec> characters;

    std::array<std::uint32_t, kLayerCount> layerRows{};
    bool queriesHitTriggers = true;
    int wheelSubsteps = 4;
    std::uint64_t stepCount = 0;
    bool profiling = false;
    PhysicsWorld::StepTimes lastTimes;

    // Bodies that move and carry standalone colliders (triggers): placed before every step.
    // Remade when a body or standalone enters or leaves the world.
    std::vector<BodyId> movingStandalones;
    bool standalonesChanged = true;

    std::vector<std::pair<ColliderId, ColliderId>> triggerPairs;  // last step, sorted
    std::vector<std::pair<ColliderId, ColliderId>> contactPairs;  // last step, sorted
    std::vector<TriggerEvent> pendingExits;
    std::vector<TriggerEvent> triggerEvents;
    std::vector<CollisionEvent> collisionEvents;

    // Lookups that log a line naming `op` when the id is unknown.
    BodyRec* Body(BodyId id, std::string_view op) const;
    ColliderRec* Collider(ColliderId id, std::string_view op) const;
    WheelRec* Wheel(WheelId id, std::string_view op) const;
    JointRec* Joint(JointId id, std::string_view op) const;
    CharacterRec* Character(CharacterId id, std::string_view op) const;

    // Bodies (WorldBodies.cpp).
    btTransform PivotTransform(const BodyRec& body) const;
    // A moving body's pivot and pose, worked out again only when its transform changed.
    const BodyRec::PivotMemo& Pivot(const BodyRec& body) const;
    void RebuildBody(BodyRec& body);
    void ConfigureRigid(BodyRec& body, const btTransform& pivot);
    void AddBodyToWorld(BodyRec& body);
    void RemoveBodyFromWorld(BodyRec& body);
    std::pair<int, int> BodyFilter(const BodyRec& body) const;

    // Colliders (WorldColliders.cpp).
    bool BuildShape(ColliderRec& rec);
    void MakeStandalone(ColliderRec& rec);
    void PlaceStandalone(ColliderRec& rec);
    void AddStandalone(ColliderRec& rec);
    void RemoveStandalone(ColliderRec& rec);
    void SyncBodyStandalones(const BodyRec& body);
    void SyncMovingStandalones();
    void RefreshFilters();
    ColliderId ColliderOf(const btCollisionObject* object, int childIndex) const;
    static ObjectKind KindOf(const btCollisionObject* object);

    // Events (WorldEvents.cpp).
    void ComputeTriggerEvents();
    void ComputeCollisionEvents();
    void ForgetCollider(ColliderId id);  // queues exits of its trigger pairs
    TriggerEvent MakeTriggerEvent(TriggerPhase phase, ColliderId trigger, ColliderId other) const;

    // Joints (WorldJoints.cpp).
    void RebuildJoint(JointRec& joint);
    void RemoveJointFromWorld(JointRec& joint);
    void DetachJointsOf(BodyId body, bool destroying);
    void RestoreJointsOf(BodyId body);
};

}  // namespace tb::detail
