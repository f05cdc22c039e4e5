// Handles, the null renderer, procedural textures and PNG files: everything that needs no GL.
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/render/MeshBuilder.h"
#include "platform/render/Png.h"
#include "platform/render/ProceduralTexture.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/render/detail/HandleTable.h"

namespace tb {
namespace {

TEST(HandleTable, DestroyedHandleStaysDeadWhenItsSlotIsReused) {
    detail::HandleTable<int> table;
    std::uint32_t a = table.Add(1);
    std::uint32_t b = table.Add(2);
    // Zero is kept free to mean no handle, and Find(0) below has to return null.
    ASSERT_NE(a, 0u);
    ASSERT_TRUE(table.Take(a).has_value());
    EXPECT_FALSE(table.Take(a).has_value()) << "destroyed twice";
    std::uint32_t c = table.Add(3);
    // The new value may move into the freed slot, but under a different handle. If the two were
    // equal, a stale copy of a would quietly reach the 3.
    EXPECT_NE(c, a);
    EXPECT_EQ(table.Find(a), nullptr);
    ASSERT_NE(table.Find(c), nullptr);
    EXPECT_EQ(*table.Find(c), 3);
    EXPECT_EQ(*table.Find(b), 2);
    EXPECT_EQ(table.Find(0), nullptr);
    // A handle that was never given out must be turned away and not used as an index.
    EXPECT_EQ(table.Find(0xFFFFFFFFu), nullptr);
    EXPECT_EQ(table.Count(), 2u);
}

// Stands in for a real renderer where there is no GL: handles live and die as usual, and drawing
// only adds to the statistics.
TEST(NullRenderer, KeepsHandlesAndCountsWhatWouldBeDrawn) {
    auto r = CreateNullRenderer();
    EXPECT_EQ(r->Api(), GraphicsApi::None);
    MeshId box = r->CreateMesh(meshes::Box({1, 1, 1}));
    MaterialId mat = r->CreateMaterial({});
    EXPECT_EQ(r->CreateMesh({}), MeshId::None);
    TargetId target = r->CreateTarget({0, 50000});
    // Each side is clamped by itself: 0 is raised to 1 and 50000 is cut to 4096.
    EXPECT_EQ(r->TargetSize(target), glm::ivec2(1, 4096));
    EXPECT_NE(r->TargetTexture(target), TextureId::None);
    DrawList list;
    list.Add(box, mat, glm::mat4(1.0f));
    // A handle that was never created, to show that an unknown mesh is skipped without stopping
    // the rest of the list.
    list.Add(MeshId{77}, mat, glm::mat4(1.0f));
    r->BeginFrame({640, 360});
    r->RenderView({}, list);
    // Destroyed between the two views while the list still holds the handle, so the second view
    // meets a dead mesh.
    r->DestroyMesh(box);
    r->RenderView({}, list);
    r->EndFrame();
    EXPECT_EQ(r->Stats().views, 2);
    EXPECT_EQ(r->Stats().drawCalls, 1);
    EXPECT_EQ(r->Stats().triangles, 12);
    // One skip in the first view, for mesh 77, and two in the second, where the box is gone as
    // well. The single draw is the first view's box with 6 x 2 = 12 triangles.
    EXPECT_EQ(r->Stats().skippedItems, 3);
    Image image;
    EXPECT_FALSE(r->ReadPixels(image));
    EXPECT_TRUE(image.IsEmpty());
    r->DestroyTarget(target);
    EXPECT_EQ(r->TargetTexture(target), TextureId::None);
    EXPECT_GT(r->MeasureText("km/h", 20, FontStyle::Regular).x, 20.0f);
}

TEST(ProceduralTexture, TilesSeamlesslyAndRepeats) {
    for (TextureKind kind :
         {TextureKind::Noise, TextureKind::Grass, TextureKind::Dirt, TextureKind::Rock, TextureKind::Asphalt}) {
        Image t = MakeTexture(kind, 64);
        ASSERT_EQ(t.width, 64);
        EXPECT_EQ(t.rgba, MakeTexture(kind, 64).rgba) << ToString(kind) << " not repeatable";
        // Across the wrap the step is no bigger than the biggest step inside the tile.
        int inside = 0;
        int across = 0;
        for (int y = 0; y < 64; ++y) {
            // The byte channels are promoted to int before the subtraction, so a negative
            // difference does not wrap round.
            inside = std::max(inside, std::abs(t.At(31, y).g - t.At(32, y).g));
            across = std::max(across, std::abs(t.At(63, y).g - t.At(0, y).g));
        }
        // The floor of 8 keeps a very smooth tile from being held to a tiny limit: an inner step
        // of 3 allows 16 across the wrap, one of 20 allows 40.
        EXPECT_LE(across, std::max(inside, 8) * 2) << ToString(kind) << " has a seam";
        bool varied = false;
        for (int x = 1; x < 64; ++x) {
            varied = varied || t.At(x, 10) != t.At(0, 10);
        }
        EXPECT_TRUE(varied) << ToString(kind) << " is flat";
    }
    Image checker = MakeTexture(TextureKind::Checker, 64);
    // The colour must change 8 pixels to the right and return 8 right and 8 down, as on a
    // chessboard.
    EXPECT_NE(checker.At(0, 0), checker.At(8, 0));
    EXPECT_EQ(checker.At(0, 0), checker.At(8, 8));
    EXPECT_EQ(MakeTexture(TextureKind::None).width, 1);
}

TEST(Png, WritesAndReadsBack) {
    Image image(3, 2);
    image.Set(0, 0, {255, 0, 0, 255});
    // An alpha of 128 and unequal sides would show up a lost alpha channel or swapped width and
    // height.
    image.Set(2, 1, {0, 0, 255, 128});
    auto path = std::filesystem::path(TB_TEST_BINARY_DIR) / "png_round_trip.png";
    ASSERT_TRUE(WritePng(path, image));
    Image back = ReadPng(path);
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.rgba, image.rgba);
}

TEST(Png, RefusesBadSizesAndMissingFiles) {
    auto dir = std::filesystem::path(TB_TEST_BINARY_DIR);
    // 3 x 2 pixels need 24 bytes, so a buffer of 10 must be refused before the writer reads past
    // its end.
    std::vector<std::uint8_t> short_(10);
    EXPECT_FALSE(WritePng(dir / "bad.png", 3, 2, short_));
    EXPECT_FALSE(WritePng(dir / "bad.png", 0, 0, {}));
    EXPECT_FALSE(WritePng(dir / "no_such_dir" / "x.png", Image(2, 2)));
    EXPECT_TRUE(ReadPng(dir / "no_such_file.png").IsEmpty());
}

TEST(Window, ParsesSizeOptions) {
    EXPECT_EQ(ParseWindowSize("1280x720"), glm::ivec2(1280, 720));
    EXPECT_EQ(ParseWindowSize("800X600"), glm::ivec2(800, 600));
    // Covers missing parts, a zero or negative side, text left over after a number, and a side
    // that is too large.
    for (const char* bad :
         {"", "x", "1280", "1280x", "x720", "0x720", "1280x-1", "12a0x720", "1280x720x", "99999x10"}) {
        EXPECT_FALSE(ParseWindowSize(bad).has_value()) << bad;
    }
}

}  // namespace
}  // namespace tb
