#pragma once
// Bullet's internal-edge data for heightfields. btGenerateInternalEdgeInfo walks every triangle
// and searches the triangles around it for the ones that share an edge, which on a level's
// terrain costs far more than the rest of the load. On a regular grid those neighbours are known
// (the other half of the cell and the two cells beside it), so each triangle's entry is worked
// out from the heights directly, with Bullet's arithmetic, on several threads, and the entries
// joined in Bullet's walk order: the map is the one Bullet makes, entry for entry. The result is
// also kept for the run per field content, so reloading a level is free, and in the cache folder
// when one is set (EdgeInfoCache.h), so the next run only reads it.
#include <memory>

#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/detail/Bullet.h"

namespace tb::detail {

// The shape our heightfields use: edges split (x, z)-(x+1, z+1), matching our terrain mesh.
std::unique_ptr<btHeightfieldTerrainShape> MakeHeightfieldShape(const HeightfieldShape& hf);

// The edge data of `hf` (read-only once made; shared between colliders of the same field).
// `threads` 0 picks from the machine.
std::shared_ptr<btTriangleInfoMap> HeightfieldEdgeInfo(const HeightfieldShape& hf, unsigned threads = 0);

// Drops what the run keeps in memory, as a new run starts (the cache folder stays).
void ForgetKeptEdgeInfo();

// The same, made afresh and never kept (tests compare it with Bullet's own).
std::shared_ptr<btTriangleInfoMap> BuildHeightfieldEdgeInfo(const HeightfieldShape& hf, unsigned threads);

}  // namespace tb::detail
