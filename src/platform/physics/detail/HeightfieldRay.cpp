#include "platform/physics/detail/HeightfieldRay.h"

#include <algorithm>
#include <cmath>

namespace tb::detail {

namespace {

// Bullet's vertex of sample (x, z): centred on the bounds, then scaled.
struct Grid {
    explicit Grid(const HeightfieldShape& f)
        : hf(f),
          scale(f.spacing.x, 1.0f, f.spacing.y),
          halfWidth(static_cast<float>(f.width - 1) / 2.0f),
          halfDepth(static_cast<float>(f.depth - 1) / 2.0f),
          originY(0.5f * (f.minHeight + f.maxHeight)) {}
    btVector3 Vertex(int x, int z) const {
        const float h =
            hf.heights[static_cast<std::size_t>(z) * static_cast<std::size_t>(hf.width) + static_cast<std::size_t>(x)];
        return btVector3(-halfWidth + static_cast<float>(x), h - originY, -halfDepth + static_cast<float>(z)) * scale;
    }
    const HeightfieldShape& hf;
    btVector3 scale;
    float halfWidth;
    float halfDepth;
    float originY;
};

// btTriangleRaycastCallback::processTriangle, step for step, without its virtual report.
void TestTriangle(const btVector3& from, const btVector3& to, const btVector3& v0, const btVector3& v1,
                  const btVector3& v2, int part, int index, HeightfieldHit& best, bool& found) {
    btVector3 normal = (v1 - v0).cross(v2 - v0);
    const float dist = v0.dot(normal);
    const float distA = normal.dot(from) - dist;
    const float distB = normal.dot(to) - dist;
    if (distA * distB >= 0.0f) {
        return;
    }
    const float fraction = distA / (distA - distB);
    if (!(fraction < best.fraction)) {
        return;
    }
    const float tolerance = normal.length2() * -0.0001f;
    btVector3 point;
    point.setInterpolate3(from, to, fraction);
    const btVector3 v0p = v0 - point;
    const btVector3 v1p = v1 - point;
    const btVector3 v2p = v2 - point;
    if (!(v0p.cross(v1p).dot(normal) >= tolerance) || !(v1p.cross(v2p).dot(normal) >= tolerance) ||
        !(v2p.cross(v0p).dot(normal) >= tolerance)) {
        return;
    }
    normal.normalize();
    best.fraction = fraction;
    best.normal = distA <= 0.0f ? -normal : normal;
    best.part = part;
    best.index = index;
    found = true;
}

}  // namespace

HeightfieldRayResult RayHeightfield(const HeightfieldShape& hf, const btVector3& from, const btVector3& to,
                                    float maxFraction, HeightfieldHit& hit) {
    const Grid grid(hf);
    const float u0 = from.x() / grid.scale.x() + grid.halfWidth;
    const float u1 = to.x() / grid.scale.x() + grid.halfWidth;
    const float w0 = from.z() / grid.scale.z() + grid.halfDepth;
    const float w1 = to.z() / grid.scale.z() + grid.halfDepth;
    // Far too long (or not finite): Bullet's walk takes it.
    constexpr float kLongest = 2.0f * kMaxDirectRayCells;
    if (!(std::abs(u1 - u0) < kLongest && std::abs(w1 - w0) < kLongest && std::abs(u0) < 1e7f && std::abs(w0) < 1e7f)) {
        return HeightfieldRayResult::TooLong;
    }
    // The box of cells from the one the ray starts in to the one it ends in, walked from the
    // start: the cells Bullet's walk visits (it follows the ray) and a few more, in its order, so
    // a hit on a cell border (the same point, found in two cells within rounding) is the one
    // Bullet reports, and a ray down the far border lines, which lie in no cell, misses there too.
    const int xa = static_cast<int>(std::floor(u0));
    const int xb = static_cast<int>(std::floor(u1));
    const int za = static_cast<int>(std::floor(w0));
    const int zb = static_cast<int>(std::floor(w1));
    if ((std::abs(xb - xa) + 1) * (std::abs(zb - za) + 1) > kMaxDirectRayCells) {
        return HeightfieldRayResult::TooLong;
    }
    const int dx = xb >= xa ? 1 : -1;
    const int dz = zb >= za ? 1 : -1;
    HeightfieldHit best;
    best.fraction = maxFraction;
    bool found = false;
    for (int z = za;; z += dz) {
        for (int x = xa; z >= 0 && z <= hf.depth - 2; x += dx) {
            if (x >= 0 && x <= hf.width - 2) {
                // Each quad split (x, z)-(x+1, z+1), as the shape is made (see EdgeInfo.h),
                // its triangles' vertices in the order Bullet's walk takes them.
                const btVector3 a = grid.Vertex(x, z);
                const btVector3 c = grid.Vertex(x + 1, z + 1);
                TestTriangle(from, to, a, grid.Vertex(x + 1, z), c, x, z, best, found);
                TestTriangle(from, to, a, c, grid.Vertex(x, z + 1), x, z, best, found);
            }
            if (x == xb) break;
        }
        if (z == zb) break;
    }
    if (!found) {
        return HeightfieldRayResult::Miss;
    }
    hit = best;
    return HeightfieldRayResult::Hit;
}

}  // namespace tb::detail
