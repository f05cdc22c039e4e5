/*
 * Holds ReadWav to the result AudioClip::Load gives through SDL, on files built here and on the
 * shipped clips, then checks its error messages and how it treats cut-short data and extra
 * channels. The byte builders nest: Le writes numbers, Fmt and ExtensibleFmt make a format body,
 * Chunk adds an id and size, and Riff wraps the chunks into a file. ReadWav takes the bytes
 * directly while SDL gets a path, so the fixture writes the same bytes to disk for it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "AudioTestSupport.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/detail/RiffWav.h"

namespace tb {
namespace {

using detail::ReadWav;
using detail::WavSamples;
using test::WavBytes;

// Low byte first: Le(400, 4) gives 0x90, 0x01, 0x00, 0x00.
std::string Le(std::uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xffu));
    return out;
}

// The size field leaves out the pad byte that keeps the next chunk at an even offset. The body
// "odd" says 3 but takes 8 + 3 + 1 = 12 bytes, so a reader that skips only 3 loses its place.
std::string Chunk(const std::string& id, const std::string& body) {
    std::string out = id + Le(static_cast<std::uint32_t>(body.size()), 4) + body;
    if (body.size() % 2 == 1) out.push_back('\0');
    return out;
}

// The 4 counts the "WAVE" that follows the size field.
std::string Riff(const std::string& chunks) {
    return "RIFF" + Le(static_cast<std::uint32_t>(4 + chunks.size()), 4) + "WAVE" + chunks;
}

// The byte rate and frame size are worked out from the other values: 8000 Hz mono at 16 bits gives
// 16000 and 2.
std::string Fmt(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
    return Le(tag, 2) + Le(channels, 2) + Le(rate, 4) + Le(rate * channels * bits / 8, 4) +
           Le(static_cast<std::uint32_t>(channels * bits / 8), 2) + Le(bits, 2);
}

// WAVE_FORMAT_EXTENSIBLE naming `subTag` (PCM or float) as its real encoding.
std::string ExtensibleFmt(std::uint16_t subTag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
    // The 22 is the length of what follows it: 2 + 4 + 2 + 14 bytes. With the 16 of Fmt and the
    // length field itself, the body comes to 40 bytes.
    return Fmt(0xFFFE, channels, rate, bits) + Le(22, 2) + Le(bits, 2) + Le(3, 4) + Le(subTag, 2) +
           std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
}

std::string Floats(std::initializer_list<float> values) {
    std::string out;
    for (float v : values) {
        char bytes[4];
        // Copies the float in the machine's own byte order, which matches WAV on a little-endian
        // host.
        std::memcpy(bytes, &v, 4);
        out.append(bytes, 4);
    }
    return out;
}

std::string Repeat(const std::string& frame, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += frame;
    return out;
}

// Each test gets its own folder, which goes away with the fixture.
class RiffWavFiles : public testing::Test {
protected:
    std::filesystem::path Write(const char* name, const std::string& bytes) {
        const auto file = m_dir.Path() / name;
        test::WriteFile(file, bytes);
        return file;
    }
    test::TempDir m_dir;
};

// The browser build's reader must give what SDL gives the desktop, sample for sample.
TEST_F(RiffWavFiles, DecodesAsSdlDoes) {
    struct Case {
        const char* name;
        std::string bytes;
        // True for 16-bit input, where every sample must match; false allows a difference of 1
        // from rounding.
        bool exact;
    };
    // The byte patterns that contain zeros are given a length, because a plain literal would end
    // at the first zero.
    const Case cases[] = {
        {"u8-mono.wav", WavBytes(1, 1, 8000, 8, Repeat(std::string("\x00\x40\x80\xc0\xff", 5), 200)), false},
        {"s16-stereo.wav", WavBytes(1, 2, 11025, 16, Repeat(std::string("\x00\x10\xff\xef\x01\x80\xff\x7f", 8), 100)),
         true},
        {"s24-mono.wav", WavBytes(1, 1, 8000, 24, Repeat(std::string("\x00\x00\x80\xff\xff\x7f\x56\x34\x12", 9), 100)),
         false},
        {"s32-stereo.wav", WavBytes(1, 2, 8000, 32, Repeat(std::string("\x00\x00\x00\x80\x78\x56\x34\x12", 8), 100)),
         false},
        {"f32-stereo.wav", WavBytes(3, 2, 8000, 32, Repeat(Floats({0.5f, -0.25f, 1.5f, -1.0f, 0.999f, 0.0f}), 100)),
         false},
        {"ext-s16-mono.wav",
         Riff(Chunk("fmt ", ExtensibleFmt(1, 1, 16000, 16)) +
              Chunk("data", Repeat(std::string("\x34\x12\xcc\xed", 4), 50))),
         true},
        {"list-before-data.wav",
         Riff(Chunk("fmt ", Fmt(1, 1, 8000, 16)) + Chunk("LIST", "odd") + Chunk("data", Repeat("\x01\x02", 64))), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto sdl = AudioClip::Load(Write(c.name, c.bytes));
        // A silent clip would mean SDL gave no samples, leaving nothing to compare with.
        ASSERT_FALSE(sdl->IsSilent());
        WavSamples ours;
        std::string error;
        ASSERT_TRUE(ReadWav(c.bytes, ours, error)) << error;
        EXPECT_EQ(ours.channels, sdl->Channels());
        EXPECT_EQ(ours.sampleRate, sdl->SampleRate());
        // The loop below indexes both arrays by the length of ours, so a mismatch must end the
        // test here.
        ASSERT_EQ(ours.samples.size(), sdl->Samples().size());
        // 16-bit passes through; SDL rounds the rest one way or the other.
        const int tolerance = c.exact ? 0 : 1;
        // The samples are promoted to int before the subtraction, so even 32767 - (-32768) = 65535
        // does not overflow.
        for (std::size_t i = 0; i < ours.samples.size(); ++i)
            ASSERT_LE(std::abs(ours.samples[i] - sdl->Samples()[i]), tolerance) << "sample " << i;
    }
}

TEST(RiffWav, ReadsTheShippedClipsAsSdlDoes) {
    // Every clip in the folder: the browser build reads them all with this reader.
    std::size_t clips = 0;
    // An empty name gives the audio folder itself.
    for (const auto& entry : std::filesystem::directory_iterator(test::AudioAsset(""))) {
        if (entry.path().extension() != ".wav") continue;
        ++clips;
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        WavSamples ours;
        std::string error;
        ASSERT_TRUE(ReadWav(bytes, ours, error)) << error;
        const auto sdl = AudioClip::Load(entry.path());
        // No tolerance here: the shipped clips must match exactly.
        EXPECT_EQ(ours.samples, sdl->Samples());
        EXPECT_EQ(ours.sampleRate, sdl->SampleRate());
    }
    // Without a minimum, an empty folder would pass with nothing compared.
    EXPECT_GE(clips, 9u) << "the clips the scenes name";
}

TEST(RiffWav, BadFilesSayWhatIsWrong) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* want;
    };
    // Enough sample data for each case that uses it, so that the header is what gets the file
    // refused.
    const std::string samples(64, '\0');
    // Each case breaks one thing. "short fmt" has 4 bytes of the basic 16, and "short extensible"
    // has the extensible tag with just those 16, so its real encoding is never named.
    const Case cases[] = {
        {"empty", "", "not a RIFF WAVE file"},
        {"text", "this is not a sound file at all, just some text", "not a RIFF WAVE file"},
        {"avi", "RIFF" + Le(4, 4) + "AVI ", "not a RIFF WAVE file"},
        {"no fmt", Riff(Chunk("data", samples)), "no \"fmt \" chunk"},
        {"no data", Riff(Chunk("fmt ", Fmt(1, 1, 8000, 16))), "no \"data\" chunk"},
        {"short fmt", Riff(Chunk("fmt ", Le(1, 2) + Le(1, 2)) + Chunk("data", samples)), "too short"},
        {"short extensible", Riff(Chunk("fmt ", Fmt(0xFFFE, 1, 8000, 16)) + Chunk("data", samples)), "too short"},
        {"adpcm", WavBytes(2, 1, 8000, 4, samples), "encoding 2 with 4-bit samples"},
        {"12-bit", WavBytes(1, 1, 8000, 12, samples), "encoding 1 with 12-bit samples"},
        {"f64", WavBytes(3, 1, 8000, 64, samples), "encoding 3 with 64-bit samples"},
        {"no channels", WavBytes(1, 0, 8000, 16, samples), "0 channels"},
        {"no rate", WavBytes(1, 1, 0, 16, samples), "at 0 Hz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WavSamples out;
        std::string error;
        EXPECT_FALSE(ReadWav(c.bytes, out, error));
        // The message only has to contain the wanted part, so the words around it may change.
        EXPECT_NE(error.find(c.want), std::string::npos) << error;
    }
}

TEST(RiffWav, ACutShortDataChunkKeepsItsWholeFrames) {
    // Says 400 bytes of stereo 16-bit, holds 10 and a half frames.
    const std::string bytes = Riff(Chunk("fmt ", Fmt(1, 2, 8000, 16))) + "data" + Le(400, 4) + std::string(42, '\1');
    WavSamples out;
    std::string error;
    // The data part is added after Riff() has set its size, so that size covers the fmt chunk
    // alone. The reader must go by the bytes it really has, not by either size field.
    ASSERT_TRUE(ReadWav(bytes, out, error)) << error;
    EXPECT_EQ(out.channels, 2);
    // A frame is 4 bytes, so 42 bytes hold 10 whole frames with 2 bytes left over, and 10 frames
    // of 2 channels are 20 samples.
    EXPECT_EQ(out.samples.size(), 20u);
}

TEST(RiffWav, MoreThanTwoChannelsKeepTheFrontPair) {
    const std::string frame = Le(100, 2) + Le(200, 2) + Le(300, 2) + Le(400, 2);
    WavSamples out;
    std::string error;
    ASSERT_TRUE(ReadWav(WavBytes(1, 4, 8000, 16, Repeat(frame, 3)), out, error)) << error;
    EXPECT_EQ(out.channels, 2);
    // Channels three and four are dropped, not mixed in; mixing 300 and 400 would have changed the
    // 100 and 200.
    EXPECT_EQ(out.samples, (std::vector<std::int16_t>{100, 200, 100, 200, 100, 200}));
}

}  // namespace
}  // namespace tb
