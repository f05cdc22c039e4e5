#include "platform/physics/detail/EdgeInfo.h"

#include <algorithm>
#include <cstdint>
#include <list>
#include <mutex>
#include <vector>

#include <fmt/format.h>

#include "platform/jobs/ParallelFor.h"
#include "platform/log/Log.h"
#include "platform/physics/EdgeInfoCache.h"
#include "platform/physics/detail/EdgeInfoFile.h"

namespace tb::detail {

namespace {

// Hands on the triangles of one stretch of the walk and drops the rest.
struct StretchFilter : btTriangleCallback {
    btTriangleCallback* next = nullptr;
    std::int64_t begin = 0, end = 0, seen = 0;
    void processTriangle(btVector3* triangle, int partId, int triangleIndex) override {
        if (seen >= begin && seen < end) next->processTriangle(triangle, partId, triangleIndex);
        ++seen;
    }
};

// A heightfield whose outermost walk visits only [begin, end); the neighbour queries made from
// inside it see the whole field, so each entry comes out as in Bullet's full walk.
class StretchShape : public btHeightfieldTerrainShape {
public:
    StretchShape(const HeightfieldShape& hf, std::int64_t begin, std::int64_t end)
        : btHeightfieldTerrainShape(hf.width, hf.depth, hf.heights, hf.minHeight, hf.maxHeight, 1, true),
          m_begin(begin),
          m_end(end) {
        setLocalScaling(btVector3(hf.spacing.x, 1.0f, hf.spacing.y));
    }
    void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                             const btVector3& aabbMax) const override {
        if (m_walking) {
            btHeightfieldTerrainShape::processAllTriangles(callback, aabbMin, aabbMax);
            return;
        }
        m_walking = true;
        StretchFilter filter;
        filter.next = callback;
        filter.begin = m_begin;
        filter.end = m_end;
        btHeightfieldTerrainShape::processAllTriangles(&filter, aabbMin, aabbMax);
        m_walking = false;
    }

private:
    std::int64_t m_begin, m_end;
    mutable bool m_walking = false;
};

void BuildStretch(const HeightfieldShape& hf, std::int64_t begin, std::int64_t end, btTriangleInfoMap& out) {
    StretchShape shape(hf, begin, end);
    btGenerateInternalEdgeInfo(&shape, &out);
}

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

// The table from the cache folder, else made (and then written there for the next run).
std::shared_ptr<btTriangleInfoMap> ReadOrBuild(const HeightfieldShape& hf, unsigned threads) {
    if (g_cacheDir.empty()) return BuildHeightfieldEdgeInfo(hf, threads);
    const std::uint64_t field = FieldHash(hf);
    const std::filesystem::path path = EdgeInfoFile(g_cacheDir, field);
    std::string reason;
    if (auto edges = ReadEdgeInfo(path, hf, field, reason)) return edges;
    if (!reason.empty()) Log::Write(fmt::format("edge data {}: {}; made again", path.string(), reason));
    auto edges = BuildHeightfieldEdgeInfo(hf, threads);
    std::string error;
    if (!WriteEdgeInfo(path, hf, field, *edges, error))
        Log::Write(fmt::format("edge data {}: {}; made again next run", path.string(), error));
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
    const std::int64_t triangles =
        2 * static_cast<std::int64_t>(hf.width - 1) * static_cast<std::int64_t>(hf.depth - 1);
    if (threads == 0) threads = static_cast<unsigned>(WorkerCount());
    const auto parts = static_cast<int>(
        std::clamp<std::int64_t>(triangles / kTrianglesPerThread, 1, static_cast<std::int64_t>(threads)));
    // A stretch's table is sized on the calling thread before a worker fills it: what a worker
    // thread allocates stays in its own C library pool, whose free top is kept after the thread
    // ends (about a megabyte a worker for a level's terrain, for the rest of the run).
    std::vector<SizedEdgeTable> maps;
    maps.reserve(static_cast<std::size_t>(parts));
    for (int k = 0; k < parts; ++k) maps.emplace_back((k + 1) * triangles / parts - k * triangles / parts);
    ParallelFor(parts, [&](int k) {
        const std::int64_t begin = k * triangles / parts;
        const std::int64_t end = k + 1 == parts ? INT64_MAX : (k + 1) * triangles / parts;
        BuildStretch(hf, begin, end, maps[static_cast<std::size_t>(k)]);
    });

    // Bullet adds a triangle's entry while walking it, so joining the stretches in walk order
    // inserts in its order and gives the same table.
    auto edges = std::make_shared<SizedEdgeTable>(triangles);
    for (const btTriangleInfoMap& part : maps) {
        for (int i = 0; i < part.size(); ++i) edges->insert(part.getKeyAtIndex(i), *part.getAtIndex(i));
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

void SetEdgeInfoCacheDir(std::filesystem::path dir) {
    std::lock_guard lock(detail::g_mutex);
    detail::g_cacheDir = std::move(dir);
}

}  // namespace tb
