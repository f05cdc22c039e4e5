// The heightfield edge data worked out from the heights is Bullet's own, entry for entry and in its order,
// whatever the number of threads; a field seen before gives back what it was given; and the
// cache folder's copy stands for the table only when all of it checks out.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ScratchDir.h"

#include "platform/log/Log.h"
#include "platform/physics/EdgeInfoCache.h"
#include "platform/physics/detail/EdgeInfo.h"
#include "platform/physics/detail/EdgeInfoFile.h"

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
        glm::vec2 spacing{2.0f, 1.5f};
    };
    // 2 x 2 is one quad; a single row or column of cells has neighbours on two sides only;
    // 97 x 131 splits into parts of uneven row counts; a spacing near Bullet's equal-vertex
    // distance takes Bullet's own walk.
    const Case cases[] = {{2, 2, 4},
                          {2, 40, 4},
                          {40, 2, 3},
                          {17, 9, 1},
                          {97, 131, 1},
                          {97, 131, 3},
                          {97, 131, 8},
                          {33, 21, 2, {0.5f, 4.0f}},
                          {9, 9, 2, {2e-4f, 2e-4f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.depth << " on " << c.threads << " threads, spacing "
                                        << c.spacing.x << " x " << c.spacing.y);
        Field f = MakeField(c.width, c.depth, 0.4f);
        f.shape.spacing = c.spacing;
        const btTriangleInfoMap want = BulletsOwn(f.shape);
        EXPECT_GT(want.size(), 0);
        ExpectSameTable(want, *BuildHeightfieldEdgeInfo(f.shape, c.threads));
    }
}

TEST(EdgeInfo, MatchesBulletOnFlatAndSteepFields) {
    struct Case {
        const char* name;
        std::function<float(int, int)> height;
    };
    // Flat: every edge planar. Steep: folds of nearly a right angle both ways. Spikes: lone
    // peaks whose four faces meet at every kind of angle.
    const Case cases[] = {
        {"flat", [](int, int) { return 2.5f; }},
        {"steep", [](int x, int z) { return ((x + z) % 2 == 0 ? 9.0f : -9.0f); }},
        {"spikes", [](int x, int z) { return (x % 3 == 1 && z % 4 == 2) ? 8.0f : 0.0f; }},
        {"ramp", [](int x, int z) { return 0.37f * static_cast<float>(x) - 0.11f * static_cast<float>(z); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Field f = MakeField(23, 19, 0.0f);
        for (int z = 0; z < 19; ++z) {
            for (int x = 0; x < 23; ++x) f.heights[static_cast<std::size_t>(z * 23 + x)] = c.height(x, z);
        }
        const btTriangleInfoMap want = BulletsOwn(f.shape);
        ExpectSameTable(want, *BuildHeightfieldEdgeInfo(f.shape, 3));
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

namespace fs = std::filesystem;

class EdgeInfoCacheTest : public testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::ResetCounts();
        SetEdgeInfoCacheDir(m_dir);
        ForgetKeptEdgeInfo();
    }
    void TearDown() override {
        SetEdgeInfoCacheDir({});
        ForgetKeptEdgeInfo();
    }

    // What a new run of the game gets for the field, once the file it may write is written.
    std::shared_ptr<btTriangleInfoMap> NextRun(const HeightfieldShape& hf) {
        ForgetKeptEdgeInfo();
        auto edges = HeightfieldEdgeInfo(hf, 2);
        WaitForEdgeInfoWrites();
        return edges;
    }
    std::vector<char> Bytes(const fs::path& file) const {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void Write(const fs::path& file, const std::vector<char>& bytes) const {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    const test::ScratchDir m_scratch;
    const fs::path m_dir = m_scratch / "cache";  // not there until something makes it
    Field m_field = MakeField(41, 37, 0.7f);
};

TEST_F(EdgeInfoCacheTest, AGoodFileStandsForTheTable) {
    const btTriangleInfoMap want = BulletsOwn(m_field.shape);
    ExpectSameTable(want, *HeightfieldEdgeInfo(m_field.shape, 2));
    WaitForEdgeInfoWrites();
    const fs::path file = EdgeInfoFile(m_dir, FieldHash(m_field.shape));
    ASSERT_TRUE(fs::exists(file));
    ExpectSameTable(want, *NextRun(m_field.shape));

    // The next run takes what the file holds: a table stored with one angle changed comes back
    // changed, so the walk was not made again.
    btTriangleInfoMap changed = want;
    changed.getAtIndex(5)->m_edgeV0V1Angle += 0.25f;
    std::string error;
    ASSERT_TRUE(WriteEdgeInfo(file, m_field.shape, FieldHash(m_field.shape), changed, error)) << error;
    ExpectSameTable(changed, *NextRun(m_field.shape));
    EXPECT_EQ(Log::CountContaining("edge data"), 0u);
}

TEST_F(EdgeInfoCacheTest, RefusesADamagedOrForeignFileAndMakesItAgain) {
    const btTriangleInfoMap want = BulletsOwn(m_field.shape);
    HeightfieldEdgeInfo(m_field.shape, 2);
    WaitForEdgeInfoWrites();
    const fs::path file = EdgeInfoFile(m_dir, FieldHash(m_field.shape));
    const std::vector<char> good = Bytes(file);
    ASSERT_GT(good.size(), 64u);

    // Another field's good file under this field's name: one height differs, so the size and
    // bounds agree and only the content hash tells them apart.
    Field other = m_field;
    other.heights[77] += 0.5f;
    other.shape.heights = other.heights.data();
    std::vector<char> foreign;
    {
        std::string error;
        const fs::path otherFile = m_dir / "other.bin";
        ASSERT_TRUE(WriteEdgeInfo(otherFile, other.shape, FieldHash(other.shape), BulletsOwn(other.shape), error))
            << error;
        foreign = Bytes(otherFile);
        fs::remove(otherFile);
    }
    struct Case {
        const char* what;
        std::function<void(std::vector<char>&)> damage;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"empty", [](std::vector<char>& b) { b.clear(); }, "header is cut short"},
        {"header cut", [](std::vector<char>& b) { b.resize(40); }, "header is cut short"},
        {"not ours", [](std::vector<char>& b) { b[0] = 'X'; }, "not an edge data file"},
        {"newer format", [](std::vector<char>& b) { b[4] = 9; }, "format 9, expected 1"},
        {"another Bullet", [](std::vector<char>& b) { b[8] = 1; }, "made by Bullet"},
        {"another width", [](std::vector<char>& b) { b[16] = 40; }, "holds another field (40 x 37"},
        {"another field", [&](std::vector<char>& b) { b = foreign; }, "holds another field (41 x 37"},
        {"entries cut", [](std::vector<char>& b) { b.resize(b.size() - 7); }, "entries are cut short"},
        {"trailing bytes", [](std::vector<char>& b) { b.push_back(0); }, "runs on past its entries"},
        {"a flipped angle", [](std::vector<char>& b) { b[64 + 9] = static_cast<char>(b[64 + 9] ^ 0x10); }, "checksum"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<char> bytes = good;
        c.damage(bytes);
        Write(file, bytes);
        Log::ResetCounts();
        ExpectSameTable(want, *NextRun(m_field.shape));
        EXPECT_EQ(Log::CountContaining("edge data " + file.string() + ": "), 1u);
        EXPECT_EQ(Log::CountContaining(c.reason), 1u);
        EXPECT_EQ(Log::CountContaining("made again"), 1u);
        EXPECT_EQ(Bytes(file), good) << "written again";
    }
}

TEST_F(EdgeInfoCacheTest, AFolderThatCannotBeWrittenStillGivesTheTable) {
    // A plain file where the folder should be.
    Write(m_dir, {'x'});
    ExpectSameTable(BulletsOwn(m_field.shape), *HeightfieldEdgeInfo(m_field.shape, 2));
    WaitForEdgeInfoWrites();
    EXPECT_EQ(Log::CountContaining("made again next run"), 1u);
    fs::remove(m_dir);
}

// The file is written behind the load; the app sets the folder empty as it closes, and that
// waits for the write, so a run that ends at once still leaves the whole file for the next.
TEST_F(EdgeInfoCacheTest, AWriteBehindTheLoadIsFinishedWhenTheFolderChanges) {
    const btTriangleInfoMap want = BulletsOwn(m_field.shape);
    HeightfieldEdgeInfo(m_field.shape, 2);
    SetEdgeInfoCacheDir({});
    const fs::path file = EdgeInfoFile(m_dir, FieldHash(m_field.shape));
    ASSERT_TRUE(fs::exists(file));
    SetEdgeInfoCacheDir(m_dir);
    ExpectSameTable(want, *NextRun(m_field.shape));
    EXPECT_EQ(Log::CountContaining("edge data"), 0u) << "read whole, not made again";
}

TEST_F(EdgeInfoCacheTest, NoFolderKeepsNothingOnDisk) {
    SetEdgeInfoCacheDir({});
    ExpectSameTable(BulletsOwn(m_field.shape), *HeightfieldEdgeInfo(m_field.shape, 2));
    EXPECT_FALSE(fs::exists(m_dir));
}

}  // namespace
}  // namespace tb::detail
