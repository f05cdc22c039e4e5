#include "platform/physics/detail/EdgeInfo.h"

#include <algorithm>
#include <cstdint>
#include <list>
#include <mutex>
#include <vector>

#include "platform/jobs/ParallelFor.h"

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
    std::vector<btTriangleInfoMap> maps(static_cast<std::size_t>(parts));
    ParallelFor(parts, [&](int k) {
        const std::int64_t begin = k * triangles / parts;
        const std::int64_t end = k + 1 == parts ? INT64_MAX : (k + 1) * triangles / parts;
        BuildStretch(hf, begin, end, maps[static_cast<std::size_t>(k)]);
    });

    // Bullet adds a triangle's entry while walking it, so joining the stretches in walk order
    // inserts in its order and gives the same table.
    auto edges = std::make_shared<btTriangleInfoMap>();
    for (const btTriangleInfoMap& part : maps) {
        for (int i = 0; i < part.size(); ++i) edges->insert(part.getKeyAtIndex(i), *part.getAtIndex(i));
    }
    return edges;
}

std::shared_ptr<btTriangleInfoMap> HeightfieldEdgeInfo(const HeightfieldShape& hf, unsigned threads) {
    static std::mutex mutex;
    static std::list<Kept> kept;  // most recently used first
    std::lock_guard lock(mutex);
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        if (SameField(*it, hf)) {
            kept.splice(kept.begin(), kept, it);
            return kept.front().edges;
        }
    }
    Kept fresh{hf,
               std::vector<float>(hf.heights,
                                  hf.heights + static_cast<std::size_t>(hf.width) * static_cast<std::size_t>(hf.depth)),
               BuildHeightfieldEdgeInfo(hf, threads)};
    fresh.shape.heights = nullptr;
    kept.push_front(std::move(fresh));
    if (kept.size() > kKeptFields) kept.pop_back();
    return kept.front().edges;
}

}  // namespace tb::detail
