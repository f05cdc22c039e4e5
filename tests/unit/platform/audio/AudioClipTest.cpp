/*
 * Checks that WAV files and raw samples become 16-bit clips, and that the shipped sounds have the
 * shape the game needs. Bad input gives a silent clip and a log line, never a null pointer. The
 * log counts are static, so they are reset before they are checked. The asset tests measure level,
 * offset, the step at the ends and the share of high frequencies.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "AudioTestSupport.h"
#include "FrequencyBands.h"
#include "platform/audio/AudioClip.h"
#include "platform/log/Log.h"

namespace tb {
namespace {

using test::WavBytes;

class AudioClipFiles : public testing::Test {
protected:
    void SetUp() override { Log::ResetCounts(); }
    // Writes into the fixture's own temporary directory, so a name never written there is sure to
    // be missing.
    std::filesystem::path Write(const char* name, const std::string& bytes) {
        const auto file = m_dir.Path() / name;
        test::WriteFile(file, bytes);
        return file;
    }
    test::TempDir m_dir;
};

TEST_F(AudioClipFiles, BadFilesGiveASilentClipAndOneLineNamingTheFile) {
    struct Case {
        const char* name;
        std::string bytes;  // empty: the file is not written at all
        bool write;
    };
    // A complete, valid file to cut down. A plain PCM WAV header takes 44 bytes, so the first 30
    // end inside it.
    const std::string header = WavBytes(1, 1, 22050, 16, std::string(200, '\1'));
    const Case cases[] = {
        {"missing.wav", "", false},
        {"empty.wav", "", true},
        {"garbage.wav", "this is not a sound file at all, just some text", true},
        {"truncated.wav", header.substr(0, 30), true},
        {"unknown-format.wav", WavBytes(0x1234, 1, 22050, 16, std::string(64, '\0')), true},
        {"zero-rate.wav", WavBytes(1, 1, 0, 16, std::string(64, '\0')), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log::ResetCounts();
        const auto file = c.write ? Write(c.name, c.bytes) : m_dir.Path() / c.name;
        const auto clip = AudioClip::Load(file);
        ASSERT_NE(clip, nullptr);
        EXPECT_TRUE(clip->IsSilent());
        EXPECT_EQ(clip->Length(), 0.0);
        // The full path must appear in exactly one line, so neither a silent failure nor a
        // repeated complaint passes.
        EXPECT_EQ(Log::CountContaining(file.string()), 1u);
        EXPECT_EQ(Log::CountContaining("plays as silence"), 1u);
    }
}

TEST_F(AudioClipFiles, FormatsAreConvertedToSixteenBitMonoOrStereo) {
    struct Case {
        const char* name;
        std::uint16_t tag, channels, bits;
        std::string frame;  // one frame's bytes, repeated
        int wantChannels;
        std::int16_t wantFirst;
    };
    // The raw bytes of 0.5f, twice: one sample for each stereo channel.
    const std::string floatHalf = [] {
        const float half = 0.5f;
        std::string bytes(4, '\0');
        std::memcpy(bytes.data(), &half, 4);
        return bytes + bytes;
    }();
    // Unsigned 8-bit sound rests at 128, so 0xc0 (192) is 64 above it, and 64 * 256 = 16384. The
    // stereo bytes 00 10 are little-endian 0x1000; their length is passed because the text starts
    // with a zero byte, where a plain string would end. A float of 0.5 is half of 32768. Four
    // channels come out as two.
    const Case cases[] = {
        {"u8-mono.wav", 1, 1, 8, std::string(1, '\xc0'), 1, 64 * 256},
        {"s16-stereo.wav", 1, 2, 16, std::string("\x00\x10\x00\x10", 4), 2, 0x1000},
        {"f32-stereo.wav", 3, 2, 32, floatHalf, 2, 16384},
        {"s16-quad.wav", 1, 4, 16, std::string(8, '\0'), 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string data;
        for (int i = 0; i < 1000; ++i) data += c.frame;
        const auto file = Write(c.name, WavBytes(c.tag, c.channels, 8000, c.bits, data));
        const auto clip = AudioClip::Load(file);
        ASSERT_FALSE(clip->IsSilent());
        EXPECT_EQ(clip->Channels(), c.wantChannels);
        EXPECT_EQ(clip->SampleRate(), 8000);
        EXPECT_EQ(clip->FrameCount(), 1000u);
        // 1000 frames at 8000 per second.
        EXPECT_NEAR(clip->Length(), 0.125, 1e-9);
        // The slack of 2 allows for rounding: scaling 0.5 by 32767 rather than 32768 gives
        // 16383.5.
        EXPECT_NEAR(clip->Samples()[0], c.wantFirst, 2);
    }
    EXPECT_EQ(Log::CountContaining("plays as silence"), 0u);
}

TEST(AudioClipSamples, OnlyMonoAndStereoAreAccepted) {
    Log::ResetCounts();
    EXPECT_FALSE(AudioClip::FromSamples("mono", {1, 2, 3}, 1, 100)->IsSilent());
    EXPECT_TRUE(AudioClip::FromSamples("three", {1, 2, 3}, 3, 100)->IsSilent());
    // Three samples cannot be split into whole stereo frames.
    EXPECT_TRUE(AudioClip::FromSamples("odd stereo", {1, 2, 3}, 2, 100)->IsSilent());
    EXPECT_TRUE(AudioClip::FromSamples("no rate", {1, 2}, 1, 0)->IsSilent());
    // One line for each of the three refused clips and none for the mono one.
    EXPECT_EQ(Log::CountContaining("plays as silence"), 3u);
}

// The generated assets the game ships.
struct AssetStats {
    // All three are fractions of full scale. The mean shows how far the wave sits from the centre
    // line, and the rms how loud it is overall.
    double peak = 0.0;
    double mean = 0.0;
    double rms = 0.0;
};

AssetStats Stats(const AudioClip& clip) {
    AssetStats stats;
    for (std::int16_t s : clip.Samples()) {
        const double v = s / 32768.0;
        stats.peak = std::max(stats.peak, std::fabs(v));
        stats.mean += v;
        stats.rms += v * v;
    }
    // Counts samples, not frames. With none the divisions below would be by zero, so callers first
    // assert that the clip is not silent.
    const double n = static_cast<double>(clip.Samples().size());
    stats.mean /= n;
    stats.rms = std::sqrt(stats.rms / n);
    return stats;
}

TEST(AudioAssets, ClickIsShortAndLoud) {
    const auto clip = AudioClip::Load(test::AudioAsset("click.wav"));
    ASSERT_FALSE(clip->IsSilent());
    EXPECT_LT(clip->Length(), 0.1);
    const AssetStats stats = Stats(*clip);
    EXPECT_GT(stats.peak, 0.5);
    EXPECT_LT(stats.peak, 1.0) << "clipped";
    // Its energy is in the first few milliseconds.
    EXPECT_LT(std::abs(clip->Samples().back()), 100);
}

TEST(AudioAssets, LoopsAreSmallSeamlessAndCentred) {
    struct Case {
        const char* name;
        double minSeconds, maxSeconds;
    };
    for (const Case& c :
         {Case{"music_loop.wav", 8.0, 16.0}, Case{"music_drive.wav", 8.0, 16.0}, Case{"engine.wav", 0.1, 4.0},
          Case{"engine_load.wav", 0.1, 4.0}, Case{"skid.wav", 0.1, 4.0}}) {
        SCOPED_TRACE(c.name);
        const auto file = test::AudioAsset(c.name);
        const auto clip = AudioClip::Load(file);
        ASSERT_FALSE(clip->IsSilent());
        // At most 1 MiB for each file.
        EXPECT_LT(std::filesystem::file_size(file), 1u << 20);
        EXPECT_GE(clip->Length(), c.minSeconds);
        EXPECT_LE(clip->Length(), c.maxSeconds);
        const AssetStats stats = Stats(*clip);
        EXPECT_GT(stats.rms, 0.05);
        EXPECT_LT(stats.peak, 1.0) << "clipped";
        EXPECT_LT(std::fabs(stats.mean), 0.01);
        // Wrapping from the last sample to the first is no bigger a step than the sound's own.
        const auto& s = clip->Samples();
        // For samples 0, 300, 500, 200 the largest step inside is 300, and the wrap from 200 back
        // to 0 is 200, so the loop passes. A wrap larger than any inner step would be heard as a
        // click on every round.
        double largestStep = 0.0;
        for (std::size_t i = 1; i < s.size(); ++i)
            largestStep = std::max(largestStep, std::fabs(double(s[i]) - s[i - 1]));
        EXPECT_LE(std::fabs(double(s.front()) - s.back()), largestStep);
    }
}

// A one-shot starts and ends without a step (no pop), and is over within a second.
TEST(AudioAssets, OneShotsAreShortLoudAndEndQuietly) {
    for (const char* name : {"impact.wav", "coin.wav", "time_bonus.wav"}) {
        SCOPED_TRACE(name);
        const auto clip = AudioClip::Load(test::AudioAsset(name));
        ASSERT_FALSE(clip->IsSilent());
        EXPECT_LT(clip->Length(), 1.0);
        const AssetStats stats = Stats(*clip);
        EXPECT_GT(stats.peak, 0.5);
        EXPECT_LT(stats.peak, 1.0) << "clipped";
        // 200 of 32768 is about 0.6% of full scale.
        EXPECT_LT(std::abs(clip->Samples().front()), 200);
        EXPECT_LT(std::abs(clip->Samples().back()), 200);
    }
}

// The soundtracks have a full range: the hats and snare put energy above 8 kHz (a pad-only mix
// has none there), while the bass keeps most of it low.
TEST(AudioAssets, MusicReachesAbove8kHz) {
    for (const char* name : {"music_loop.wav", "music_drive.wav"}) {
        SCOPED_TRACE(name);
        const auto clip = AudioClip::Load(test::AudioAsset(name));
        // The samples go on as a single channel, so interleaved stereo would be measured wrongly.
        ASSERT_EQ(clip->Channels(), 1);
        // A recording holds frequencies up to half its rate: 22050 reaches 11025 Hz.
        EXPECT_GE(clip->SampleRate(), 22050) << "no room above 8 kHz";
        std::vector<float> samples(clip->Samples().begin(), clip->Samples().end());
        for (float& s : samples) s /= 32768.0f;
        // At least 0.5% of the energy must lie above 8 kHz, while less than 20% may lie above 2.5
        // kHz.
        EXPECT_GT(audiogen::EnergyShareAbove(samples, clip->SampleRate(), 8000.0), 0.005);
        EXPECT_LT(audiogen::EnergyShareAbove(samples, clip->SampleRate(), 2500.0), 0.2);
    }
}

}  // namespace
}  // namespace tb
