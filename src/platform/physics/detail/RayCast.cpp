#include "platform/physics/detail/RayCast.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <variant>

#include "platform/physics/detail/HeightfieldRay.h"

namespace tb::detail {

namespace {

// A ray's ends, as Bullet's per-object test takes them.
struct Segment {
    Segment(const btVector3& a, const btVector3& b) : from(a), to(b) {
        fromTrans.setIdentity();
        fromTrans.setOrigin(a);
        toTrans.setIdentity();
        toTrans.setOrigin(b);
    }
    btVector3 from;
    btVector3 to;
    btTransform fromTrans;
    btTransform toTrans;
};

// One of our heightfields standing alone, which our own walk takes; else null.
const HeightfieldShape* OwnHeightfield(const WorldImpl& world, const btCollisionObject& object) {
    if (object.getCollisionShape()->getShapeType() != TERRAIN_SHAPE_PROXYTYPE ||
        WorldImpl::KindOf(&object) == ObjectKind::Body) {
        return nullptr;
    }
    const ColliderRec* rec = world.colliders.Find(static_cast<std::uint32_t>(object.getUserIndex2()));
    return rec != nullptr ? std::get_if<HeightfieldShape>(&rec->desc.shape) : nullptr;
}

// False when Bullet must test the object.
bool CastHeightfield(const btCollisionObject& object, const HeightfieldShape& hf, const btTransform& toLocal,
                     const Segment& ray, btCollisionWorld::RayResultCallback& result) {
    const btTransform& toWorld = object.getWorldTransform();
    HeightfieldHit hit;
    switch (RayHeightfield(hf, toLocal * ray.from, toLocal * ray.to, result.m_closestHitFraction, hit)) {
        case HeightfieldRayResult::TooLong:
            return false;
        case HeightfieldRayResult::Miss:
            return true;
        case HeightfieldRayResult::Hit:
            break;
    }
    btCollisionWorld::LocalShapeInfo shapeInfo;
    shapeInfo.m_shapePart = hit.part;
    shapeInfo.m_triangleIndex = hit.index;
    btCollisionWorld::LocalRayResult local(&object, &shapeInfo, toWorld.getBasis() * hit.normal, hit.fraction);
    result.addSingleResult(local, true);
    return true;
}

// Where the segment a + t d (t from 0 to 1) enters the box lo..hi, and across which axis's face
// (-1 when it starts inside); false when it passes clear.
bool SlabEntry(const btVector3& a, const btVector3& d, const btVector3& lo, const btVector3& hi, float* enter,
               int* face) {
    float leave = 1.0f;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-12f) {
            if (a[i] < lo[i] || a[i] > hi[i]) {
                return false;
            }
            continue;
        }
        float t0 = (lo[i] - a[i]) / d[i];
        float t1 = (hi[i] - a[i]) / d[i];
        if (t0 > t1) {
            std::swap(t0, t1);
        }
        if (t0 > *enter) {
            *enter = t0;
            *face = i;
        }
        leave = std::min(leave, t1);
        if (*enter > leave) {
            return false;
        }
    }
    return true;
}

// A box, exactly: Bullet's convex casts miss a thin box now and then (GJK) or land centimetres
// off a large one (sub-simplex), and a wheel on a plank then drops to the ground beneath it. A
// ray that starts inside the box does not hit it, as for every other shape's query.
void CastBox(const btCollisionObject& object, const btBoxShape& box, const btTransform& toWorld, int child,
             const Segment& ray, btCollisionWorld::RayResultCallback& result) {
    const btTransform toLocal = toWorld.inverse();
    const btVector3 a = toLocal * ray.from;
    const btVector3 d = toLocal * ray.to - a;
    const btVector3 half = box.getHalfExtentsWithMargin();
    float enter = 0.0f;
    int face = -1;
    if (!SlabEntry(a, d, -half, half, &enter, &face)) {
        return;
    }
    if (face < 0 || enter >= result.m_closestHitFraction) {
        return;  // starts inside, or something nearer was hit already
    }
    btVector3 normal(0, 0, 0);
    normal[face] = d[face] > 0.0f ? -1.0f : 1.0f;
    btCollisionWorld::LocalShapeInfo shapeInfo;
    shapeInfo.m_shapePart = -1;
    shapeInfo.m_triangleIndex = child;
    btCollisionWorld::LocalRayResult local(&object, child >= 0 ? &shapeInfo : nullptr, toWorld.getBasis() * normal,
                                           enter);
    result.addSingleResult(local, true);
}

// Hands a compound's child hit on with the child's index, as Bullet's own compound walk does.
class ChildResult : public btCollisionWorld::RayResultCallback {
public:
    ChildResult(int child, btCollisionWorld::RayResultCallback& user) : m_child(child), m_user(user) {
        m_closestHitFraction = user.m_closestHitFraction;
        m_flags = user.m_flags;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override { return m_user.needsCollision(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& hit, bool normalInWorldSpace) override {
        btCollisionWorld::LocalShapeInfo shapeInfo;
        shapeInfo.m_shapePart = -1;
        shapeInfo.m_triangleIndex = m_child;
        if (hit.m_localShapeInfo == nullptr) {
            hit.m_localShapeInfo = &shapeInfo;
        }
        const btScalar fraction = m_user.addSingleResult(hit, normalInWorldSpace);
        m_closestHitFraction = m_user.m_closestHitFraction;
        return fraction;
    }

private:
    int m_child;
    btCollisionWorld::RayResultCallback& m_user;
};

// Boxes, standing alone or in a compound, by CastBox; any other shape by Bullet.
void CastShapes(btCollisionObject& object, const Segment& ray, btCollisionWorld::RayResultCallback& result) {
    const btCollisionShape* shape = object.getCollisionShape();
    const btTransform& toWorld = object.getWorldTransform();
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        CastBox(object, *static_cast<const btBoxShape*>(shape), toWorld, -1, ray, result);
        return;
    }
    if (shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) {
        btCollisionWorld::rayTestSingle(ray.fromTrans, ray.toTrans, &object, object.getCollisionShape(), toWorld,
                                        result);
        return;
    }
    const auto& compound = *static_cast<const btCompoundShape*>(shape);
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        const btCollisionShape* childShape = compound.getChildShape(i);
        const btTransform childToWorld = toWorld * compound.getChildTransform(i);
        if (childShape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            CastBox(object, *static_cast<const btBoxShape*>(childShape), childToWorld, i, ray, result);
            continue;
        }
        const btCollisionObjectWrapper wrap(nullptr, childShape, &object, childToWorld, -1, i);
        ChildResult childResult(i, result);
        btCollisionWorld::rayTestSingleInternal(ray.fromTrans, ray.toTrans, &wrap, childResult);
    }
}

// An object the ray's filter takes, given what OwnHeightfield says of it (and, for one of ours,
// its frame from the world's).
void TestTaken(btCollisionObject& object, const HeightfieldShape* hf, const btTransform& toLocal, const Segment& ray,
               btCollisionWorld::RayResultCallback& result) {
    if (hf == nullptr || !CastHeightfield(object, *hf, toLocal, ray, result)) {
        CastShapes(object, ray, result);
    }
}

// What btCollisionWorld's ray callback does with each object the broadphase finds.
void TestObject(const WorldImpl& world, btCollisionObject& object, const Segment& ray,
                btCollisionWorld::RayResultCallback& result) {
    if (!result.needsCollision(object.getBroadphaseHandle())) {
        return;
    }
    const HeightfieldShape* hf = OwnHeightfield(world, object);
    TestTaken(object, hf, hf != nullptr ? object.getWorldTransform().inverse() : btTransform::getIdentity(), ray,
              result);
}

// What btCollisionWorld::rayTest hands the broadphase.
class BroadphaseRay : public btBroadphaseRayCallback {
public:
    BroadphaseRay(const WorldImpl& world, const Segment& ray, btCollisionWorld::RayResultCallback& result)
        : m_world(world), m_ray(ray), m_result(result) {
        btVector3 dir = ray.to - ray.from;
        dir.normalize();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0.0f ? static_cast<btScalar>(BT_LARGE_FLOAT) : 1.0f / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0f ? 1u : 0u;
        }
        m_lambda_max = dir.dot(ray.to - ray.from);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (m_result.m_closestHitFraction == 0.0f) {
            return false;
        }
        TestObject(m_world, *static_cast<btCollisionObject*>(proxy->m_clientObject), m_ray, m_result);
        return true;
    }

private:
    const WorldImpl& m_world;
    const Segment& m_ray;
    btCollisionWorld::RayResultCallback& m_result;
};

// The tolerance a candidate's box is widened by before a ray is tested against it: a ray that
// misses even that cannot hit what lies inside, whatever the exact tests round.
constexpr float kBoxSlack = 0.05f;

// True when the segment from `a` to `b` passes clear of the box.
bool Misses(const btVector3& a, const btVector3& b, const btVector3& lo, const btVector3& hi) {
    float enter = 0.0f;
    int face = -1;
    return !SlabEntry(a, b - a, lo, hi, &enter, &face);
}

struct Collect : btDbvt::ICollide {
    explicit Collect(std::vector<btCollisionObject*>& out) : objects(out) {}
    void Process(const btDbvtNode* leaf) override {
        const auto* proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
        objects.push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
    }
    std::vector<btCollisionObject*>& objects;
};

}  // namespace

void CastRay(const WorldImpl& world, const btVector3& from, const btVector3& to,
             btCollisionWorld::RayResultCallback& result) {
    const Segment ray(from, to);
    BroadphaseRay walk(world, ray, result);
    // Bullet's own rayTest is const and walks this same broadphase (only its scratch stack changes).
    auto& broadphase = const_cast<btDbvtBroadphase&>(world.broadphase);
    broadphase.rayTest(from, to, walk);
}

void RayCandidates::Gather(const WorldImpl& world, const btVector3& lo, const btVector3& hi) {
    m_found.clear();
    Collect collect(m_found);
    const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
    for (const btDbvt& set : world.broadphase.m_sets) {
        set.collideTVNoStackAlloc(set.m_root, box, m_stack, collect);
    }
    // Looked up once for all the rays: a heightfield does not move within a step.
    m_objects.clear();
    const btVector3 slack(kBoxSlack, kBoxSlack, kBoxSlack);
    for (btCollisionObject* object : m_found) {
        const HeightfieldShape* hf = OwnHeightfield(world, *object);
        const btBroadphaseProxy& proxy = *object->getBroadphaseHandle();
        m_objects.push_back({object, hf,
                             hf != nullptr ? object->getWorldTransform().inverse() : btTransform::getIdentity(),
                             proxy.m_aabbMin - slack, proxy.m_aabbMax + slack});
    }
}

void RayCandidates::Cast(const btVector3& from, const btVector3& to,
                         btCollisionWorld::RayResultCallback& result) const {
    const Segment ray(from, to);
    for (const Candidate& c : m_objects) {
        if (result.m_closestHitFraction == 0.0f) {
            return;
        }
        if (!result.needsCollision(c.object->getBroadphaseHandle())) {
            continue;
        }
        // Bullet's own walk tests each ray against each box; the shared walk found the boxes
        // near any of the rays, so one this ray misses is passed over here.
        if (c.heightfield == nullptr && Misses(from, to, c.lo, c.hi)) {
            continue;
        }
        TestTaken(*c.object, c.heightfield, c.toLocal, ray, result);
    }
}

}  // namespace tb::detail
