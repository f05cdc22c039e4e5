// World set-up, the fixed step and the layer matrix.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <string>

#include <fmt/format.h>

#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/detail/WorldImpl.h"

namespace tb {
namespace detail {

namespace {
template <typename Rec, typename Id>
Rec* FindOrLog(const Slots<Rec>& slots, Id id, std::string_view what, std::string_view op) {
    // The id enums share no base type, so each is reduced to its raw number here. An unknown id
    // yields null after the log line, and callers must test for that.
    Rec* rec = slots.Find(static_cast<std::uint32_t>(id));
    if (rec == nullptr) {
        Log::Write(fmt::format("physics: {}: unknown {} id {}", op, what, static_cast<std::uint32_t>(id)));
    }
    return rec;
}
}  // namespace

WorldImpl::WorldImpl() {
    // Bullet's defaults: no randomised solver order, so identical input gives identical runs.
    world.setGravity(btVector3(0, -9.81f, 0));
    // This assigns the whole mode instead of adding to it, so a flag that is not listed, such as
    // the one for random order, is off.
    world.getSolverInfo().m_solverMode = SOLVER_USE_WARMSTARTING | SOLVER_SIMD;
    // Makes Bullet sort the overlapping pairs, so that their order, which affects the solver's
    // result, is repeatable.
    world.getDispatchInfo().m_deterministicOverlappingPairs = true;
    // Fixed colliders get their boxes when placed (SyncBodyStandalones), not again every step:
    // Bullet would otherwise recompute every one of them each step.
    world.setForceUpdateAllAabbs(false);
    // Bullet keeps only this pointer, so the filter has to live as long as the world uses it.
    world.getPairCache()->setOverlapFilterCallback(&filter);
    layerRows.fill(kAllLayers);
}

WorldImpl::~WorldImpl() {
    // Joints go first because a Bullet constraint refers to its bodies and must not outlast them.
    // Empty slots are skipped in all three loops.
    for (auto& j : joints.items) {
        if (j) {
            RemoveJointFromWorld(*j);
        }
    }
    for (auto& b : bodies.items) {
        if (b) {
            RemoveBodyFromWorld(*b);
        }
    }
    for (auto& c : colliders.items) {
        if (c) {
            RemoveStandalone(*c);
        }
    }
}

BodyRec* WorldImpl::Body(BodyId id, std::string_view op) const {
    return FindOrLog(bodies, id, "body", op);
}
ColliderRec* WorldImpl::Collider(ColliderId id, std::string_view op) const {
    return FindOrLog(colliders, id, "collider", op);
}
WheelRec* WorldImpl::Wheel(WheelId id, std::string_view op) const {
    return FindOrLog(wheels, id, "wheel", op);
}
JointRec* WorldImpl::Joint(JointId id, std::string_view op) const {
    return FindOrLog(joints, id, "joint", op);
}
CharacterRec* WorldImpl::Character(CharacterId id, std::string_view op) const {
    return FindOrLog(characters, id, "character", op);
}

}  // namespace detail

PhysicsWorld::PhysicsWorld() : m_impl(std::make_unique<detail::WorldImpl>()) {}
// Defined here and not in the header, because unique_ptr needs the complete WorldImpl to delete
// it.
PhysicsWorld::~PhysicsWorld() = default;

namespace {

// Bullet's profile zones, timed through its custom hooks: only "updateActions" is kept.
struct ZoneClock {
    std::array<std::pair<const char*, std::chrono::steady_clock::time_point>, 32> stack{};
    // Counts open zones even past the 32 that the stack can hold, so each leave still matches its
    // own enter.
    int depth = 0;
    double actions = 0.0;
};
// Bullet's hooks are plain functions with no user pointer, so their state has to be global and is
// shared by all worlds.
ZoneClock g_zones;

constexpr const char* kActionsZone = "updateActions";

// Only the zone we keep reads the clock: a clock read in each of Bullet's dozens of zones
// would be charged to the step being measured.
void EnterZone(const char* name) {
    if (g_zones.depth < static_cast<int>(g_zones.stack.size())) {
        const bool timed = std::strcmp(name, kActionsZone) == 0;
        g_zones.stack[static_cast<std::size_t>(g_zones.depth)] = {
            name, timed ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{}};
    }
    ++g_zones.depth;
}

void LeaveZone() {
    --g_zones.depth;
    // After 33 nested enters, the first leave brings depth to 32, which was never stored, so it
    // returns; the next one reads slot 31. A leave without an enter, possible if the hooks are
    // installed inside an open zone, is pulled back to 0 so that the next enter does not index
    // below the array.
    if (g_zones.depth < 0 || g_zones.depth >= static_cast<int>(g_zones.stack.size())) {
        g_zones.depth = std::max(g_zones.depth, 0);
        return;
    }
    const auto& [name, start] = g_zones.stack[static_cast<std::size_t>(g_zones.depth)];
    if (std::strcmp(name, kActionsZone) == 0) {
        g_zones.actions += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
}

}  // namespace

// The statics are set once, on the first call and before the hooks are replaced below, so a later
// call cannot mistake our own hooks for Bullet's.
void PhysicsWorld::SetProfiling(bool enabled) {
    // Bullet calls its hooks unconditionally: put its own ones back, never null.
    static btEnterProfileZoneFunc* bulletEnter = btGetCurrentEnterProfileZoneFunc();
    static btLeaveProfileZoneFunc* bulletLeave = btGetCurrentLeaveProfileZoneFunc();
    m_impl->profiling = enabled;
    btSetCustomEnterProfileZoneFunc(enabled ? EnterZone : bulletEnter);
    btSetCustomLeaveProfileZoneFunc(enabled ? LeaveZone : bulletLeave);
}

PhysicsWorld::StepTimes PhysicsWorld::LastStepTimes() const {
    // Step() writes these only while profiling is on; after it is switched off they keep the
    // figures of the last profiled step.
    return m_impl->lastTimes;
}

void PhysicsWorld::Step() {
    auto& w = *m_impl;
    const auto begin = std::chrono::steady_clock::now();
    // LeaveZone adds to this total, so it has to start from zero each step.
    g_zones.actions = 0.0;
    // Triggers on moving bodies follow them; placing them now keeps them in step with the
    // bodies that Bullet is about to test.
    w.SyncMovingStandalones();
    const auto start = std::chrono::steady_clock::now();
    // With 0 as the maximum of substeps Bullet advances by exactly the time given, in one step,
    // with no leftover time carried over or interpolated.
    w.world.stepSimulation(kFixedStep, 0);
    const auto end = std::chrono::steady_clock::now();
    ++w.stepCount;
    w.ComputeTriggerEvents();
    w.ComputeCollisionEvents();
    if (w.profiling) {
        w.lastTimes.stepSimulation = std::chrono::duration<double>(end - start).count();
        w.lastTimes.actions = g_zones.actions;
        // Read last, so the total also covers placing the triggers and computing both event lists.
        w.lastTimes.step = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }
}

std::uint64_t PhysicsWorld::StepCount() const {
    return m_impl->stepCount;
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    m_impl->world.setGravity(detail::ToBt(gravity));
    // Bullet's own setter passes over sleeping bodies, which would later wake with the old
    // gravity. This loop gives the new value to every rigid body that uses gravity, asleep or not.
    for (const auto& body : m_impl->bodies.items) {
        if (body && body->rigid && body->desc.useGravity) {
            body->rigid->setGravity(detail::ToBt(gravity));
        }
    }
}

glm::vec3 PhysicsWorld::Gravity() const {
    return detail::ToGlm(m_impl->world.getGravity());
}

static bool ValidLayer(int layer, std::string_view op) {
    // The callers shift by the layer and index the rows with it; a value outside 0..31 would be
    // undefined behaviour in both.
    if (layer >= 0 && layer < kLayerCount) {
        return true;
    }
    Log::Write(fmt::format("physics: {}: layer {} is outside 0..31", op, layer));
    return false;
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    if (!ValidLayer(a, "SetLayerCollision") || !ValidLayer(b, "SetLayerCollision")) {
        return;
    }
    auto& rows = m_impl->layerRows;
    const std::uint32_t bitA = 1u << a;
    const std::uint32_t bitB = 1u << b;
    // Both rows are written to keep the matrix symmetric: for layers 2 and 5, row 2 changes bit 5
    // and row 5 changes bit 2. With a equal to b the same bit is simply written twice.
    rows[a] = collide ? (rows[a] | bitB) : (rows[a] & ~bitB);
    rows[b] = collide ? (rows[b] | bitA) : (rows[b] & ~bitA);
    m_impl->RefreshFilters();
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
    if (!ValidLayer(a, "LayersCollide") || !ValidLayer(b, "LayersCollide")) {
        return false;
    }
    // One row is enough, since SetLayerCollision always changes both.
    return (m_impl->layerRows[a] & (1u << b)) != 0;
}

std::uint32_t PhysicsWorld::LayerMask(int layer) const {
    // A bad layer gives an empty mask, which matches no layer.
    return ValidLayer(layer, "LayerMask") ? m_impl->layerRows[layer] : 0u;
}

const std::vector<TriggerEvent>& PhysicsWorld::TriggerEvents() const {
    // This is a reference to the world's own list, so a caller that needs the events beyond the
    // next Step() has to copy them.
    return m_impl->triggerEvents;
}
const std::vector<CollisionEvent>& PhysicsWorld::CollisionEvents() const {
    return m_impl->collisionEvents;
}

void PhysicsWorld::SetQueriesHitTriggers(bool hit) {
    m_impl->queriesHitTriggers = hit;
}
bool PhysicsWorld::QueriesHitTriggers() const {
    return m_impl->queriesHitTriggers;
}

void PhysicsWorld::SetWheelSubsteps(int substeps) {
    // Held to 1..32, so 0 becomes 1 and 50 becomes 32, without a log line.
    m_impl->wheelSubsteps = substeps < 1 ? 1 : (substeps > 32 ? 32 : substeps);
}

}  // namespace tb
