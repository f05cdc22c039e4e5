// Every behaviour is checked on both devices: the null device (no AL at all) and OpenAL running
// on its null backend, so game logic sees the same answers headless and with sound.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

#include "AudioTestSupport.h"
#include "platform/audio/AudioSource.h"

namespace tb {
namespace {

using test::ToneClip;
using test::WaitFor;

// Each TEST_P below runs once per mode, with a new fixture and so a new device each time.
class AudioSourceTest : public testing::TestWithParam<AudioMode> {
protected:
    // `voices` caps how many one-shots can sound at once on the device.
    AudioDevice Open(std::size_t voices = 24) {
        AudioDeviceOptions options;
        options.mode = GetParam();
        options.oneShotVoices = voices;
        AudioDevice device(options);
        // A device that will not open falls back to Null, and without this check the OpenAL runs
        // would quietly test the null device twice.
        EXPECT_EQ(device.Mode(), GetParam()) << "OpenAL's null backend should always open";
        return device;
    }
    // GoogleTest sets the parameter before it builds the fixture, so GetParam() already works in
    // this initializer.
    AudioDevice m_device = Open();
};

INSTANTIATE_TEST_SUITE_P(Devices, AudioSourceTest, testing::Values(AudioMode::Null, AudioMode::Real),
                         [](const testing::TestParamInfo<AudioMode>& param) {
                             // This becomes part of the test's name, where GoogleTest allows only
                             // letters, digits and underscores.
                             return param.param == AudioMode::Null ? "NullDevice" : "OpenAl";
                         });

TEST_P(AudioSourceTest, VolumeIsClampedAndReadsBackClamped) {
    struct Case {
        float set;
        float read;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Infinities land on the nearest end of 0 to 1. NaN has no nearest end and reads back as 0, so
    // a bad value gives silence and not full volume.
    const Case cases[] = {{0.0f, 0.0f},  {0.25f, 0.25f}, {1.0f, 1.0f}, {1.5f, 1.0f},
                          {-0.2f, 0.0f}, {inf, 1.0f},    {-inf, 0.0f}, {nan, 0.0f}};
    AudioSource source(m_device);
    source.SetClip(ToneClip(1.0));
    // The volumes are set on a source that is playing, not just on stored state.
    source.Play();
    for (const Case& c : cases) {
        source.SetVolume(c.set);
        EXPECT_EQ(source.Volume(), c.read) << "set " << c.set;
    }
}

TEST_P(AudioSourceTest, PitchIsClampedToWhatTheMixerTakes) {
    AudioSource source(m_device);
    source.SetPitch(2.5f);
    EXPECT_EQ(source.Pitch(), 2.5f);
    source.SetPitch(0.0f);
    EXPECT_EQ(source.Pitch(), AudioSource::kMinPitch);
    source.SetPitch(100.0f);
    EXPECT_EQ(source.Pitch(), AudioSource::kMaxPitch);
    // NaN falls back to normal pitch and not to a bound, unlike volume, where it becomes 0.
    source.SetPitch(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(source.Pitch(), 1.0f);
}

TEST_P(AudioSourceTest, TwoOneShotsOverlapOnOneSource) {
    AudioSource source(m_device);
    const auto clip = ToneClip(0.5);
    source.PlayOneShot(clip);
    source.PlayOneShot(clip, 0.5f);
    EXPECT_EQ(source.PlayingOneShots(), 2u);
    EXPECT_FALSE(source.IsPlaying()) << "one-shots leave the source's own clip alone";
    // WaitFor sleeps and updates by the same step, so the clips run out both on OpenAL, which
    // follows real time, and on the null device, which moves only on Update.
    EXPECT_TRUE(WaitFor(m_device, [&] { return source.PlayingOneShots() == 0; }));
}

TEST_P(AudioSourceTest, OneShotsPlayOverTheSourcesOwnClip) {
    AudioSource music(m_device);
    music.SetClip(ToneClip(0.3));
    // Looping keeps the 0.3 s clip from ending by itself while the test waits for the one-shot.
    music.SetLoop(true);
    music.Play();
    music.PlayOneShot(ToneClip(0.2));
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_EQ(music.PlayingOneShots(), 1u);
    EXPECT_TRUE(WaitFor(m_device, [&] { return music.PlayingOneShots() == 0; }));
    EXPECT_TRUE(music.IsPlaying());
}

TEST_P(AudioSourceTest, OneShotsOfOtherSourcesAreNotCounted) {
    AudioSource a(m_device);
    AudioSource b(m_device);
    a.PlayOneShot(ToneClip(0.5));
    EXPECT_EQ(a.PlayingOneShots(), 1u);
    EXPECT_EQ(b.PlayingOneShots(), 0u);
    // One-shot voices come from the device, so a Stop that did not check whose they are would cut
    // the sound of `a` too.
    b.Stop();
    EXPECT_EQ(a.PlayingOneShots(), 1u);
}

TEST_P(AudioSourceTest, WhenEveryVoiceIsBusyTheOldestOneShotIsCut) {
    AudioDevice device = Open(3);
    AudioSource source(device);
    // With three voices, the fourth and fifth one-shots each have to take a busy one, so the count
    // stays at 3. The count does not show which ones were cut.
    for (int i = 0; i < 5; ++i) source.PlayOneShot(ToneClip(1.0));
    EXPECT_EQ(source.PlayingOneShots(), 3u);
}

TEST_P(AudioSourceTest, LoopingMusicKeepsPlayingPastItsLength) {
    AudioSource music(m_device);
    const auto clip = ToneClip(0.1);
    music.SetClip(clip);
    music.SetLoop(true);
    music.SetVolume(0.4f);
    music.Play();
    // Three times the clip's length: a source that does not loop has stopped by then.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The sleep moves OpenAL along and this moves the null clock; each device needs its own.
    m_device.Update(0.3);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_EQ(music.Volume(), 0.4f);
    music.Stop();
    EXPECT_FALSE(music.IsPlaying());
}

TEST_P(AudioSourceTest, AClipThatDoesNotLoopEnds) {
    AudioSource source(m_device);
    source.SetClip(ToneClip(0.1));
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_TRUE(WaitFor(m_device, [&] { return !source.IsPlaying(); }));
}

TEST_P(AudioSourceTest, StopAlsoStopsTheSourcesOneShots) {
    AudioSource source(m_device);
    // Two seconds is far longer than the test takes, so only Stop can explain the results below.
    source.SetClip(ToneClip(2.0));
    source.Play();
    source.PlayOneShot(ToneClip(2.0));
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.PlayingOneShots(), 0u);
}

TEST_P(AudioSourceTest, PauseHoldsAndUnPauseGoesOn) {
    AudioSource source(m_device);
    source.SetClip(ToneClip(0.2));
    source.Play();
    source.Pause();
    EXPECT_TRUE(source.IsPaused());
    // Paused and playing exclude each other on a source, whereas pausing the whole device leaves
    // IsPlaying() true.
    EXPECT_FALSE(source.IsPlaying());
    // Paused for longer than the clip lasts: it must still be there to resume.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The null clock must pass the clip's 0.2 s as well, or the paused check would prove nothing
    // there.
    m_device.Update(0.3);
    EXPECT_TRUE(source.IsPaused());
    source.UnPause();
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_TRUE(WaitFor(m_device, [&] { return !source.IsPlaying(); }));
}

TEST_P(AudioSourceTest, SilentAndMissingClipsPlayNothing) {
    AudioSource source(m_device);
    // Three kinds of nothing are tried: no clip set, a silent clip, and a null pointer given to
    // PlayOneShot. None may count as playing.
    source.Play();
    EXPECT_FALSE(source.IsPlaying());
    source.SetClip(AudioClip::Silent("nothing"));
    source.Play();
    source.PlayOneShot(AudioClip::Silent("nothing"));
    source.PlayOneShot(nullptr);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.PlayingOneShots(), 0u);
}

TEST_P(AudioSourceTest, ChangingTheClipStopsTheOldOne) {
    AudioSource source(m_device);
    source.SetClip(ToneClip(1.0));
    source.Play();
    source.PlayOneShot(ToneClip(1.0));
    // This is a new clip object although it sounds the same. Setting it stops playback and does
    // not start the new clip, which needs its own Play.
    source.SetClip(ToneClip(1.0));
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.PlayingOneShots(), 1u) << "a one-shot is not the source's clip";
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
}

TEST_P(AudioSourceTest, AMovedSourceKeepsPlayingAndTheOldOneIsInert) {
    AudioSource first(m_device);
    first.SetClip(ToneClip(1.0));
    first.SetLoop(true);
    first.SetVolume(0.3f);
    first.Play();
    first.PlayOneShot(ToneClip(1.0));
    // The move must carry over the playing clip, the settings and the ownership of the one-shots,
    // which are now counted on `second`.
    AudioSource second = std::move(first);
    EXPECT_TRUE(second.IsPlaying());
    EXPECT_EQ(second.PlayingOneShots(), 1u);
    EXPECT_EQ(second.Volume(), 0.3f);
    // If the old object still reached the moved voices, this would silence `second`.
    first.Stop();  // NOLINT(bugprone-use-after-move): a moved-from source must stay harmless
    EXPECT_TRUE(second.IsPlaying());
}

TEST_P(AudioSourceTest, SourcesOutliveTheirDeviceAndKeepTheirState) {
    auto clip = ToneClip(1.0);
    AudioSource source(m_device);
    source.SetClip(clip);
    source.SetVolume(0.6f);
    m_device.Close();
    EXPECT_EQ(m_device.Mode(), AudioMode::Null);
    source.SetVolume(0.7f);
    // The clip set before Close is still in place, so Play needs no second SetClip.
    source.Play();
    source.PlayOneShot(clip);
    EXPECT_EQ(source.Volume(), 0.7f);
    EXPECT_TRUE(source.IsPlaying());
}

// A default-built source has no device and so no mode to vary, which is why this is a plain TEST.
// Settings are still clamped (2 reads back as 1), and Play and PlayOneShot still count as playing.
TEST(AudioSourceDetached, KeepsStateWithoutAnyDevice) {
    AudioSource source;
    source.SetVolume(2.0f);
    source.SetPitch(1.5f);
    source.SetLoop(true);
    source.SetSpatial(true);
    source.SetPosition({1.0f, 2.0f, 3.0f});
    source.SetClip(ToneClip(0.1));
    source.Play();
    source.PlayOneShot(ToneClip(0.1));
    EXPECT_EQ(source.Volume(), 1.0f);
    EXPECT_EQ(source.Pitch(), 1.5f);
    EXPECT_TRUE(source.Loop());
    EXPECT_EQ(source.Position().y, 2.0f);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(source.PlayingOneShots(), 1u);
}

// The null device's clock only moves on Update, so its timing can be checked exactly.
TEST(AudioSourceNullClock, PlaybackFollowsTheClockAtThePitch) {
    AudioDevice device = AudioDevice::Null();
    AudioSource source(device);
    source.SetClip(ToneClip(1.0));
    source.SetPitch(2.0f);
    source.Play();
    source.PlayOneShot(ToneClip(1.0));
    // At pitch 2 this is 0.9 s into both clips; the next step reaches 1.1 s, past the end. The
    // one-shot follows the source's pitch too.
    device.Update(0.45);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(source.PlayingOneShots(), 1u);
    device.Update(0.1);
    EXPECT_FALSE(source.IsPlaying()) << "a 1 s clip at pitch 2 lasts 0.5 s";
    EXPECT_EQ(source.PlayingOneShots(), 0u);
}

TEST(AudioSourceNullClock, PitchChangeMidwayKeepsThePosition) {
    AudioDevice device = AudioDevice::Null();
    AudioSource source(device);
    source.SetClip(ToneClip(1.0));
    source.Play();
    device.Update(0.5);
    source.SetPitch(0.5f);  // the remaining half second now takes a whole second
    // Half a second at pitch 1 plus 0.9 s at pitch 0.5 puts the clip at 0.95 s, just short of its
    // end.
    device.Update(0.9);
    EXPECT_TRUE(source.IsPlaying());
    // Now at 1.05 s, the clip has ended. Had the new pitch been applied from the start, the
    // position would be 1.6 x 0.5 = 0.8 s and the clip would still play.
    device.Update(0.2);
    EXPECT_FALSE(source.IsPlaying());
}

}  // namespace
}  // namespace tb
