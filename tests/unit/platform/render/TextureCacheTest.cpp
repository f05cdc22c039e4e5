// Procedural textures kept on disk: a good file stands for the picture, anything else is
// refused with one log line naming it, and the picture is made and the file written again.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ScratchDir.h"

#include "platform/log/Log.h"
#include "platform/render/ProceduralTexture.h"
#include "platform/render/TextureCache.h"

namespace tb {
namespace {

namespace fs = std::filesystem;

// Checks LoadOrMakeTexture against real files in a scratch folder, comparing what it returns with
// the pixels MakeTexture gives. The cache tests let a call write the file, or put something else
// in its place, then change bytes through FileBytes and WriteBytes and call again. A hit and a
// refusal can return the same picture, so the log counts cleared in SetUp tell them apart. The
// final test leaves the cache out and compares TexturePixel with MakeTexture.
class TextureCacheTest : public testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        // The counts belong to Log, not to the fixture, so lines logged by an earlier test would
        // upset the exact counts expected below.
        Log::ResetCounts();
    }

    std::vector<char> FileBytes() const {
        std::ifstream in(File(), std::ios::binary);
        // Stream buffer iterators copy raw bytes without skipping whitespace. A file that cannot
        // be opened gives an empty vector.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void WriteBytes(const std::vector<char>& bytes) const {
        // Truncating matters when the new bytes are fewer than the old, as in the cut short case.
        // The stream closes on return, so the next load sees the whole write.
        std::ofstream out(File(), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    fs::path File() const { return TextureCacheFile(m_dir, TextureKind::Rock, kSize); }

    static constexpr int kSize = 32;
    const test::ScratchDir m_scratch;
    // Built from m_scratch, so it has to stay declared after it: members are initialised in
    // declaration order.
    const fs::path m_dir = m_scratch / "cache";  // not there until something makes it
};

TEST_F(TextureCacheTest, WritesThenReadsTheSamePicture) {
    const Image made = MakeTexture(TextureKind::Rock, kSize);
    EXPECT_EQ(LoadOrMakeTexture(TextureKind::Rock, kSize, m_dir).rgba, made.rgba);
    ASSERT_TRUE(fs::exists(File()));
    // The 32 here is the header's length in bytes, not kSize. With 32 x 32 pixels of four bytes,
    // the file is 32 + 4096 = 4128 bytes.
    EXPECT_EQ(fs::file_size(File()), 32u + made.rgba.size());

    // The pixels come from the file now: a pixel the spot checks pass over, changed with the
    // checksum made to match, comes back changed.
    std::vector<char> bytes = FileBytes();
    bytes[32] = static_cast<char>(bytes[32] ^ 0x01);  // red of pixel (0, 0)
    // 64-bit FNV-1a, xor before multiply, wrapping on overflow. It has to agree with the cache's
    // own sum, or the file is refused and the unedited picture comes back.
    std::uint64_t sum = 14695981039346656037ull;
    // Starts past the header, so only pixels are summed. The cast keeps a byte above 127 from
    // being sign-extended where char is signed.
    for (std::size_t i = 32; i < bytes.size(); ++i)
        sum = (sum ^ static_cast<std::uint8_t>(bytes[i])) * 1099511628211ull;
    // The sum fills the last eight header bytes, 24 to 31, in the machine's own byte order.
    std::memcpy(&bytes[24], &sum, sizeof sum);
    WriteBytes(bytes);
    const Image read = LoadOrMakeTexture(TextureKind::Rock, kSize, m_dir);
    EXPECT_EQ(read.At(0, 0).r, made.At(0, 0).r ^ 0x01);
    EXPECT_EQ(read.At(1, 0), made.At(1, 0));
    // No log line means the edited file was accepted.
    EXPECT_EQ(Log::CountContaining("texture cache"), 0u);
}

TEST_F(TextureCacheTest, RefusesADamagedFileAndMakesItAgain) {
    const Image made = MakeTexture(TextureKind::Rock, kSize);
    LoadOrMakeTexture(TextureKind::Rock, kSize, m_dir);
    const std::vector<char> good = FileBytes();
    struct Case {
        const char* what;
        std::function<void(std::vector<char>&)> damage;
        const char* reason;
    };
    // Bytes 0, 4, 8 and 12 begin the tag, format, kind and size fields. Byte 40 is the red of
    // pixel 2, as (40 - 32) / 4 = 2, and its checksum is left as it was.
    const std::vector<Case> cases = {
        {"empty", [](std::vector<char>& b) { b.clear(); }, "header is cut short"},
        {"not ours", [](std::vector<char>& b) { b[0] = 'X'; }, "not a texture cache file"},
        {"newer format", [](std::vector<char>& b) { b[4] = 9; }, "format 9, expected 1"},
        {"other kind", [](std::vector<char>& b) { b[8] = 1; }, "holds kind 1"},
        {"other size", [](std::vector<char>& b) { b[12] = 16; }, "holds kind"},
        {"cut short", [](std::vector<char>& b) { b.resize(b.size() - 5); }, "pixels are cut short"},
        {"trailing bytes", [](std::vector<char>& b) { b.push_back(0); }, "runs on past its pixels"},
        {"a flipped pixel", [](std::vector<char>& b) { b[40] = static_cast<char>(b[40] ^ 0x10); }, "checksum"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy each time, so one case's damage does not carry into the next.
        std::vector<char> bytes = good;
        c.damage(bytes);
        WriteBytes(bytes);
        Log::ResetCounts();
        EXPECT_EQ(LoadOrMakeTexture(TextureKind::Rock, kSize, m_dir).rgba, made.rgba);
        EXPECT_EQ(Log::CountContaining("texture cache " + File().string() + ": "), 1u);
        EXPECT_EQ(Log::CountContaining(c.reason), 1u);
        EXPECT_EQ(FileBytes(), good) << "written again";
    }
}

TEST_F(TextureCacheTest, AStaleRecipeIsRefusedEvenWithAGoodChecksum) {
    // Another picture stored under this kind's name, with a checksum of its own: what an older
    // pattern recipe left behind.
    LoadOrMakeTexture(TextureKind::Dirt, kSize, m_dir);
    fs::rename(TextureCacheFile(m_dir, TextureKind::Dirt, kSize), File());
    std::vector<char> bytes = FileBytes();
    // With the kind put right the header fits, and the checksum still holds because it covers only
    // pixels. What is left to refuse the file is a comparison with the pattern itself.
    bytes[8] = static_cast<char>(TextureKind::Rock);
    WriteBytes(bytes);
    EXPECT_EQ(LoadOrMakeTexture(TextureKind::Rock, kSize, m_dir).rgba, MakeTexture(TextureKind::Rock, kSize).rgba);
    EXPECT_EQ(Log::CountContaining("differs from the pattern as made now"), 1u);
}

TEST_F(TextureCacheTest, AnUnwritableFolderStillGivesThePicture) {
    // Makes only the parent, leaving the name m_dir free for the plain file that blocks the
    // folder.
    fs::create_directories(m_dir.parent_path());
    { std::ofstream(m_dir) << "a file where the folder would go"; }
    EXPECT_EQ(LoadOrMakeTexture(TextureKind::Rock, kSize, m_dir).rgba, MakeTexture(TextureKind::Rock, kSize).rgba);
    EXPECT_EQ(Log::CountContaining("cannot be written"), 1u);
    fs::remove(m_dir);
}

TEST(ProceduralTexture, PixelsMadeAloneMatchThePicture) {
    for (TextureKind kind : {TextureKind::Grass, TextureKind::Asphalt, TextureKind::Checker}) {
        const Image image = MakeTexture(kind, 48);
        // Steps of 7 and 5 sample 7 rows and 10 columns, 70 pixels for each kind.
        for (int y = 0; y < 48; y += 7) {
            for (int x = 0; x < 48; x += 5) EXPECT_EQ(image.At(x, y), TexturePixel(kind, 48, x, y)) << ToString(kind);
        }
    }
}

}  // namespace
}  // namespace tb
