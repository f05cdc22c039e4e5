// The heightfield edge data made in stretches is Bullet's own, entry for entry and in its order,
// whatever the number of threads; and a field seen before gives back what it was given.
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "platform/physics/detail/EdgeInfo.h"

namespace tb::detail {
namespace {

struct Field {
    std::vector<float> heights;
    HeightfieldShape shape;
};

// Rolling hills with a flat pad and a sheer step, so the table holds convex, concave and
// planar edges alike.
Field MakeField(int width, int depth, float seed) {
    Field f;
    f.heights.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(depth));
    for (int z = 0; z < depth; ++z) {
        for (int x = 0; x < width; ++x) {
            float h = 3.0f * std::sin(0.31f * static_cast<float>(x) + seed) * std::cos(0.17f * static_cast<float>(z));
            if (x > width / 4 && x < width / 2 && z > depth / 4 && z < depth / 2) h = 1.0f;
            if (x == width - 3) h += 6.0f;
            f.heights[static_cast<std::size_t>(z * width + x)] = h;
        }
    }
    f.shape = HeightfieldShape{f.heights.data(), width, depth, glm::vec2(2.0f, 1.5f), -10.0f, 10.0f};
    return f;
}

btTriangleInfoMap BulletsOwn(const HeightfieldShape& hf) {
    btTriangleInfoMap map;
    auto shape = MakeHeightfieldShape(hf);
    btGenerateInternalEdgeInfo(shape.get(), &map);
    return map;
}

void ExpectSameTable(const btTriangleInfoMap& want, const btTriangleInfoMap& got) {
    ASSERT_EQ(want.size(), got.size());
    for (int i = 0; i < want.size(); ++i) {
        ASSERT_EQ(want.getKeyAtIndex(i).getUid1(), got.getKeyAtIndex(i).getUid1()) << "entry " << i;
        ASSERT_EQ(std::memcmp(want.getAtIndex(i), got.getAtIndex(i), sizeof(btTriangleInfo)), 0) << "entry " << i;
    }
    // Lookups go through the hash table, not the entry order.
    for (int i = 0; i < want.size(); ++i) {
        const btTriangleInfo* found = got.find(want.getKeyAtIndex(i));
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(std::memcmp(found, want.getAtIndex(i), sizeof(btTriangleInfo)), 0);
    }
}

TEST(EdgeInfo, MatchesBulletForAnyThreadCount) {
    struct Case {
        int width, depth;
        unsigned threads;
    };
    // 2 x 2 is one quad (a single stretch); 97 x 131 splits into stretches that end mid-row.
    for (const Case c : {Case{2, 2, 4}, Case{17, 9, 1}, Case{97, 131, 1}, Case{97, 131, 3}, Case{97, 131, 8}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.depth << " on " << c.threads << " threads");
        const Field f = MakeField(c.width, c.depth, 0.4f);
        const btTriangleInfoMap want = BulletsOwn(f.shape);
        EXPECT_GT(want.size(), 0);
        ExpectSameTable(want, *BuildHeightfieldEdgeInfo(f.shape, c.threads));
    }
}

TEST(EdgeInfo, KeptPerFieldContent) {
    Field a = MakeField(65, 65, 1.0f);
    const auto first = HeightfieldEdgeInfo(a.shape);
    EXPECT_EQ(HeightfieldEdgeInfo(a.shape), first);

    // Another copy of the same heights is the same field.
    const Field copy = MakeField(65, 65, 1.0f);
    EXPECT_EQ(HeightfieldEdgeInfo(copy.shape), first);

    // One height changed, or the spacing, is another field with its own table.
    a.heights[100] += 0.5f;
    const auto changed = HeightfieldEdgeInfo(a.shape);
    EXPECT_NE(changed, first);
    ExpectSameTable(BulletsOwn(a.shape), *changed);
    HeightfieldShape wider = copy.shape;
    wider.spacing.x = 3.0f;
    EXPECT_NE(HeightfieldEdgeInfo(wider), first);
}

}  // namespace
}  // namespace tb::detail
