#include "platform/physics/detail/RayCast.h"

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

// False when Bullet must test the object.
bool CastHeightfield(const WorldImpl& world, const btCollisionObject& object, const Segment& ray,
                     btCollisionWorld::RayResultCallback& result) {
    if (object.getCollisionShape()->getShapeType() != TERRAIN_SHAPE_PROXYTYPE ||
        WorldImpl::KindOf(&object) == ObjectKind::Body) {
        return false;
    }
    const ColliderRec* rec = world.colliders.Find(static_cast<std::uint32_t>(object.getUserIndex2()));
    const auto* hf = rec != nullptr ? std::get_if<HeightfieldShape>(&rec->desc.shape) : nullptr;
    if (hf == nullptr) {
        return false;
    }
    const btTransform& toWorld = object.getWorldTransform();
    const btTransform toLocal = toWorld.inverse();
    HeightfieldHit hit;
    switch (RayHeightfield(*hf, toLocal * ray.from, toLocal * ray.to, result.m_closestHitFraction, hit)) {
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

// What btCollisionWorld's ray callback does with each object the broadphase finds.
void TestObject(const WorldImpl& world, btCollisionObject& object, const Segment& ray,
                btCollisionWorld::RayResultCallback& result) {
    if (!result.needsCollision(object.getBroadphaseHandle())) {
        return;
    }
    if (!CastHeightfield(world, object, ray, result)) {
        btCollisionWorld::rayTestSingle(ray.fromTrans, ray.toTrans, &object, object.getCollisionShape(),
                                        object.getWorldTransform(), result);
    }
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
    m_objects.clear();
    Collect collect(m_objects);
    const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
    for (const btDbvt& set : world.broadphase.m_sets) {
        set.collideTVNoStackAlloc(set.m_root, box, m_stack, collect);
    }
}

void RayCandidates::Cast(const WorldImpl& world, const btVector3& from, const btVector3& to,
                         btCollisionWorld::RayResultCallback& result) const {
    const Segment ray(from, to);
    for (btCollisionObject* object : m_objects) {
        if (result.m_closestHitFraction == 0.0f) {
            return;
        }
        TestObject(world, *object, ray, result);
    }
}

}  // namespace tb::detail
