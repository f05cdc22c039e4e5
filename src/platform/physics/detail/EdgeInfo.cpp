#include "platform/physics/detail/EdgeInfo.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <future>
#include <list>
#include <mutex>
#include <vector>

#include <fmt/format.h>

#include "platform/jobs/Background.h"
#include "platform/jobs/ParallelFor.h"
#include "platform/log/Log.h"
#include "platform/physics/EdgeInfoCache.h"
#include "platform/physics/detail/EdgeInfoFile.h"

namespace tb::detail {

namespace {

// A triangle of the field as Bullet's walk hands it on: cell (x, z) holds triangle 0, corners
// (x, z) (x, z+1) (x+1, z+1), and triangle 1, corners (x, z) (x+1, z+1) (x+1, z); their keys
// are part 2x and 2x+1, index z.
struct Corners {
    std::array<btVector3, 3> v;
};

// What Bullet works out for triangle A afresh for each neighbour, and which comes out the same
// each time: worked out once.
struct Own {
    Corners corners;
    btScalar cross;  // the squared length of its edges' cross product, against degeneracy
    btVector3 normal;
};

Own MakeOwn(const Corners& c, const btTriangleInfoMap& limits) {
    Own own{c, (c.v[1] - c.v[0]).cross(c.v[2] - c.v[0]).length2(), (c.v[1] - c.v[0]).cross(c.v[2] - c.v[0])};
    // A degenerate triangle joins nothing, and its normal has no length to divide by.
    if (own.cross >= limits.m_equalVertexThreshold) own.normal.normalize();
    return own;
}

// The edge Bullet finds between triangle `a` and a neighbour `b` of the field, worked out with
// the same arithmetic in the same order as btGenerateInternalEdgeInfo, so the numbers agree to
// the bit. False when the two share no edge (or either is degenerate) and nothing is stored.
bool JoinEdge(const Own& own, const Corners& b, const btTriangleInfoMap& limits, btTriangleInfo& info) {
    const Corners& a = own.corners;
    const btScalar crossB = (b.v[1] - b.v[0]).cross(b.v[2] - b.v[0]).length2();
    if (crossB < limits.m_equalVertexThreshold || own.cross < limits.m_equalVertexThreshold) return false;
    int shared = 0;
    std::array<int, 2> onA{}, onB{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const bool same = (a.v[i] - b.v[j]).length2() < limits.m_equalVertexThreshold;
            if (!same) continue;
            if (shared == 2) return false;  // a duplicate triangle: Bullet skips it
            onA[shared] = i;
            onB[shared] = j;
            ++shared;
        }
    }
    if (shared != 2) return false;
    // The edge runs V2 to V0, never V0 to V2, so the angle's sign comes out right.
    if (onA[0] == 0 && onA[1] == 2) {
        onA = {2, 0};
        std::swap(onB[0], onB[1]);
    }
    const int sumA = onA[0] + onA[1];
    const int otherA = 3 - sumA;
    const int otherB = 3 - (onB[0] + onB[1]);

    btVector3 edge = a.v[onA[1]] - a.v[onA[0]];
    const btVector3& normalA = own.normal;
    btVector3 normalB = (b.v[onB[0]] - b.v[onB[1]]).cross(b.v[otherB] - b.v[onB[1]]);
    normalB.normalize();
    edge.normalize();
    btVector3 edgeCrossA = edge.cross(normalA).normalize();
    if (edgeCrossA.dot(a.v[otherA] - a.v[onA[0]]) < 0) edgeCrossA *= -1;
    btVector3 edgeCrossB = edge.cross(normalB).normalize();
    if (edgeCrossB.dot(b.v[otherB] - b.v[onB[0]]) < 0) edgeCrossB *= -1;

    btScalar corrected = 0;
    bool convex = false;
    btVector3 fold = edgeCrossA.cross(edgeCrossB);
    const bool planar = fold.length2() < limits.m_planarEpsilon;
    if (!planar) {
        fold.normalize();
        btVector3 foldNormal = fold.cross(edgeCrossA);
        foldNormal.normalize();
        const btScalar angle = btAtan2(edgeCrossB.dot(foldNormal), edgeCrossB.dot(edgeCrossA));
        const btScalar rest = SIMD_PI - angle;
        convex = normalA.dot(edgeCrossB) < 0.;
        corrected = convex ? rest : -rest;
    }

    // Which of A's edges it is, by the corners it joins: V0V1, V2V0 or V1V2.
    static constexpr std::array<std::array<int, 2>, 3> kEnds{{{0, 1}, {2, 0}, {1, 2}}};
    static constexpr std::array<int, 3> kSwap{TRI_INFO_V0V1_SWAP_NORMALB, TRI_INFO_V2V0_SWAP_NORMALB,
                                              TRI_INFO_V1V2_SWAP_NORMALB};
    static constexpr std::array<int, 3> kConvex{TRI_INFO_V0V1_CONVEX, TRI_INFO_V2V0_CONVEX, TRI_INFO_V1V2_CONVEX};
    const int which = sumA - 1;
    const btVector3 axis = a.v[kEnds[which][0]] - a.v[kEnds[which][1]];
    const btQuaternion turn(axis, -corrected);
    if (quatRotate(turn, normalA).dot(normalB) < 0) info.m_flags |= kSwap[which];
    btScalar* angles[] = {&info.m_edgeV0V1Angle, &info.m_edgeV2V0Angle, &info.m_edgeV1V2Angle};
    *angles[which] = -corrected;
    if (convex) info.m_flags |= kConvex[which];
    return true;
}

// Every vertex of the field, as Bullet's shape makes it for the triangles it hands on.
std::vector<btVector3> FieldVertices(const HeightfieldShape& hf, int parts) {
    const auto shape = MakeHeightfieldShape(hf);
    std::vector<btVector3> vertices(static_cast<std::size_t>(hf.width) * static_cast<std::size_t>(hf.depth));
    ParallelFor(parts, [&](int k) {
        for (int z = k * hf.depth / parts; z < (k + 1) * hf.depth / parts; ++z) {
            for (int x = 0; x < hf.width; ++x)
                shape->getVertex(x, z, vertices[static_cast<std::size_t>(z) * hf.width + x]);
        }
    });
    return vertices;
}

// One row of cells' entries, in Bullet's walk order, each with whether Bullet would store it.
struct Entry {
    btTriangleInfo info;
    bool stored = false;
};

void BuildRow(const HeightfieldShape& hf, const std::vector<btVector3>& vertices, int z,
              const btTriangleInfoMap& limits, Entry* row) {
    const auto at = [&](int x, int zz) -> const btVector3& {
        return vertices[static_cast<std::size_t>(zz) * hf.width + x];
    };
    const auto corners = [&](int x, int zz, int half) {
        return half == 0 ? Corners{{at(x, zz), at(x, zz + 1), at(x + 1, zz + 1)}}
                         : Corners{{at(x, zz), at(x + 1, zz + 1), at(x + 1, zz)}};
    };
    const int cells = hf.width - 1;
    for (int x = 0; x < cells; ++x) {
        for (int half = 0; half < 2; ++half) {
            const Own a = MakeOwn(corners(x, z, half), limits);
            Entry& e = row[2 * x + half];
            // The three triangles across its edges: the other half of the cell, and the
            // neighbouring cells' halves that touch it.
            e.stored |= JoinEdge(a, corners(x, z, 1 - half), limits, e.info);
            if (half == 0) {
                if (x > 0) e.stored |= JoinEdge(a, corners(x - 1, z, 1), limits, e.info);
                if (z + 1 < hf.depth - 1) e.stored |= JoinEdge(a, corners(x, z + 1, 1), limits, e.info);
            } else {
                if (x + 1 < cells) e.stored |= JoinEdge(a, corners(x + 1, z, 0), limits, e.info);
                if (z > 0) e.stored |= JoinEdge(a, corners(x, z - 1, 0), limits, e.info);
            }
        }
    }
}

// Corners closer than Bullet's equal-vertex distance would be taken for one, and a triangle
// could then join more than the three across its edges; such a field goes through Bullet.
constexpr float kSmallestSpacing = 1e-3f;

// Below this many triangles a thread costs more than it saves.
constexpr std::int64_t kTrianglesPerThread = 8192;

struct Kept {
    HeightfieldShape shape;
    std::vector<float> heights;
    std::shared_ptr<btTriangleInfoMap> edges;
};

bool SameField(const Kept& k, const HeightfieldShape& hf) {
    return k.shape.width == hf.width && k.shape.depth == hf.depth && k.shape.spacing == hf.spacing &&
           k.shape.minHeight == hf.minHeight && k.shape.maxHeight == hf.maxHeight &&
           std::equal(k.heights.begin(), k.heights.end(), hf.heights);
}

// A run loads a few terrains (menu backdrop, proving ground, a level or two); a field the size
// of a level's keeps a few megabytes.
constexpr std::size_t kKeptFields = 4;

std::mutex g_mutex;      // the kept fields and the cache folder
std::list<Kept> g_kept;  // most recently used first
std::filesystem::path g_cacheDir;

std::mutex g_writesMutex;
std::vector<std::future<void>> g_writes;  // files being written

// The table only read meanwhile: Bullet reads it, never changes it, once made.
void WriteInBackground(std::filesystem::path path, HeightfieldShape hf, std::uint64_t field,
                       std::shared_ptr<const btTriangleInfoMap> edges) {
    hf.heights = nullptr;  // the file's header takes the sizes only; the heights may go
    auto write = RunInBackground([path = std::move(path), hf, field, edges = std::move(edges)] {
        std::string error;
        if (!WriteEdgeInfo(path, hf, field, *edges, error))
            Log::Write(fmt::format("edge data {}: {}; made again next run", path.string(), error));
    });
    std::lock_guard lock(g_writesMutex);
    std::erase_if(g_writes, [](const std::future<void>& w) {
        return w.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    g_writes.push_back(std::move(write));
}

// The table from the cache folder, else made (and then written there for the next run).
std::shared_ptr<btTriangleInfoMap> ReadOrBuild(const HeightfieldShape& hf, unsigned threads) {
    if (g_cacheDir.empty()) return BuildHeightfieldEdgeInfo(hf, threads);
    const std::uint64_t field = FieldHash(hf);
    const std::filesystem::path path = EdgeInfoFile(g_cacheDir, field);
    std::string reason;
    if (auto edges = ReadEdgeInfo(path, hf, field, reason)) return edges;
    if (!reason.empty()) Log::Write(fmt::format("edge data {}: {}; made again", path.string(), reason));
    auto edges = BuildHeightfieldEdgeInfo(hf, threads);
    WriteInBackground(path, hf, field, edges);
    return edges;
}

}  // namespace

std::unique_ptr<btHeightfieldTerrainShape> MakeHeightfieldShape(const HeightfieldShape& hf) {
    auto shape = std::make_unique<btHeightfieldTerrainShape>(hf.width, hf.depth, hf.heights, hf.minHeight, hf.maxHeight,
                                                             1, true);
    shape->setLocalScaling(btVector3(hf.spacing.x, 1.0f, hf.spacing.y));
    return shape;
}

std::shared_ptr<btTriangleInfoMap> BuildHeightfieldEdgeInfo(const HeightfieldShape& hf, unsigned threads) {
    const std::int64_t cells = static_cast<std::int64_t>(hf.width - 1) * static_cast<std::int64_t>(hf.depth - 1);
    auto edges = std::make_shared<SizedEdgeTable>(2 * cells);
    if (cells <= 0) return edges;
    if (hf.spacing.x < kSmallestSpacing || hf.spacing.y < kSmallestSpacing) {
        auto shape = MakeHeightfieldShape(hf);
        btGenerateInternalEdgeInfo(shape.get(), edges.get());
        return edges;
    }
    if (threads == 0) threads = static_cast<unsigned>(WorkerCount());
    const int rows = hf.depth - 1;
    const auto parts = static_cast<int>(
        std::clamp<std::int64_t>(2 * cells / kTrianglesPerThread, 1, static_cast<std::int64_t>(threads)));
    const std::vector<btVector3> vertices = FieldVertices(hf, parts);
    const auto rowLength = static_cast<std::size_t>(2 * (hf.width - 1));
    std::vector<Entry> entries(rowLength * static_cast<std::size_t>(rows));
    ParallelFor(parts, [&](int k) {
        for (int z = k * rows / parts; z < (k + 1) * rows / parts; ++z)
            BuildRow(hf, vertices, z, *edges, &entries[static_cast<std::size_t>(z) * rowLength]);
    });

    // Bullet stores a triangle's entry as its walk reaches it, row by row and along each row:
    // inserting in that order gives the same table.
    for (int z = 0; z < rows; ++z) {
        for (std::size_t t = 0; t < rowLength; ++t) {
            const Entry& e = entries[static_cast<std::size_t>(z) * rowLength + t];
            if (!e.stored) continue;
            const int part = static_cast<int>(t);
            edges->insert(btHashInt((part << (31 - MAX_NUM_PARTS_IN_BITS)) | z), e.info);
        }
    }
    return edges;
}

std::shared_ptr<btTriangleInfoMap> HeightfieldEdgeInfo(const HeightfieldShape& hf, unsigned threads) {
    std::lock_guard lock(g_mutex);
    for (auto it = g_kept.begin(); it != g_kept.end(); ++it) {
        if (SameField(*it, hf)) {
            g_kept.splice(g_kept.begin(), g_kept, it);
            return g_kept.front().edges;
        }
    }
    Kept fresh{hf,
               std::vector<float>(hf.heights,
                                  hf.heights + static_cast<std::size_t>(hf.width) * static_cast<std::size_t>(hf.depth)),
               ReadOrBuild(hf, threads)};
    fresh.shape.heights = nullptr;
    g_kept.push_front(std::move(fresh));
    if (g_kept.size() > kKeptFields) g_kept.pop_back();
    return g_kept.front().edges;
}

void ForgetKeptEdgeInfo() {
    std::lock_guard lock(g_mutex);
    g_kept.clear();
}

}  // namespace tb::detail

namespace tb {

void WaitForEdgeInfoWrites() {
    std::vector<std::future<void>> writes;
    {
        std::lock_guard lock(detail::g_writesMutex);
        writes.swap(detail::g_writes);
    }
    for (auto& w : writes) w.wait();
}

void SetEdgeInfoCacheDir(std::filesystem::path dir) {
    WaitForEdgeInfoWrites();
    std::lock_guard lock(detail::g_mutex);
    detail::g_cacheDir = std::move(dir);
}

}  // namespace tb
