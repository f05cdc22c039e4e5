#pragma once
// The one way our rays go through the world (queries, wheels, the walker's ground probe):
// Bullet's broadphase walk and its per-object tests, except that heightfields are walked cell
// by cell (HeightfieldRay.h).
#include <vector>

#include "platform/physics/detail/WorldImpl.h"

namespace tb::detail {

void CastRay(const WorldImpl& world, const btVector3& from, const btVector3& to,
             btCollisionWorld::RayResultCallback& result);

// The objects whose boxes overlap a box, gathered once for several short rays inside it (a
// vehicle's wheels): one walk of the broadphase instead of one per ray. Each ray then finds
// the hit CastRay finds (a superset of candidates; the exact tests decide).
class RayCandidates {
public:
    void Gather(const WorldImpl& world, const btVector3& lo, const btVector3& hi);
    void Cast(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& result) const;

private:
    struct Candidate {
        btCollisionObject* object;
        const HeightfieldShape* heightfield;  // ours, walked cell by cell; else null
        btTransform toLocal;                  // the heightfield's frame, from the world's
        btVector3 lo, hi;                     // else the object's box, a little wider
    };
    std::vector<btCollisionObject*> m_found;  // the broadphase's order: moving ones first
    std::vector<Candidate> m_objects;         // the same, with what every ray would look up
    btAlignedObjectArray<const btDbvtNode*> m_stack;
};

}  // namespace tb::detail
