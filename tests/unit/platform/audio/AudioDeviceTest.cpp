/*
 * Follows a device from opening to closing: the mode it ends up in, what it logs when the named
 * card will not open, and how pausing holds the sources that play through it. The tests on a null
 * device move time themselves with Update, so their sums are exact, while those that expect Real
 * need OpenAL to open. Each source is declared after its device and so is destroyed before it.
 */
#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/log/Log.h"

namespace tb {
namespace {

TEST(AudioDevice, RealDeviceOpensOpenAl) {
    AudioDevice device;
    EXPECT_EQ(device.Mode(), AudioMode::Real);
    EXPECT_FALSE(device.DeviceName().empty());
    device.SetListener({1, 2, 3}, {0, 0, -1}, {0, 1, 0});
    // Closing leaves even a real device in Null mode, so Mode() cannot tell a closed device from a
    // null one; IsOpen() can, as the next test shows.
    device.Close();
    EXPECT_FALSE(device.IsOpen());
    EXPECT_EQ(device.Mode(), AudioMode::Null);
}

TEST(AudioDevice, NullDeviceIsNullAndNamesNoDevice) {
    AudioDevice device = AudioDevice::Null();
    EXPECT_TRUE(device.IsOpen());
    EXPECT_EQ(device.Mode(), AudioMode::Null);
    EXPECT_EQ(device.DeviceName(), "");
}

TEST(AudioDevice, ADeviceThatWillNotOpenFallsBackToNullWithOneLine) {
    // The counts belong to the whole process, so earlier messages must be cleared before exact
    // numbers are expected.
    Log::ResetCounts();
    AudioDeviceOptions options;
    options.deviceName = "no such sound card";
    AudioDevice device(options);
    EXPECT_EQ(device.Mode(), AudioMode::Null);
    EXPECT_EQ(Log::CountContaining("cannot open device 'no such sound card'"), 1u);
    // The wider match would also count a second message about the same failure.
    EXPECT_EQ(Log::CountContaining("Audio"), 1u);
    AudioSource source(device);
    source.SetClip(test::ToneClip(0.1));
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
}

TEST(AudioDevice, AClipPlaysOnASecondDeviceAfterTheFirstCloses) {
    // The clip outlives the first device, so nothing it holds for that device may be relied on by
    // the second.
    const auto clip = test::ToneClip(1.0);
    {
        AudioDevice first;
        AudioSource source(first);
        source.SetClip(clip);
        source.Play();
        EXPECT_TRUE(source.IsPlaying());
    }
    AudioDevice second;
    AudioSource source(second);
    source.SetClip(clip);
    source.Play();
    EXPECT_TRUE(source.IsPlaying()) << "the clip's buffer must be made again on the new device";
}

// The app's pause: the clip, a one-shot and one started meanwhile all hold where they are and
// carry on afterwards; nothing the game set on its sources changes.
TEST(AudioDevice, PauseHoldsEverySoundWhereItIsUntilResumed) {
    AudioDevice device = AudioDevice::Null();
    AudioSource music(device), clicks(device);
    music.SetClip(test::ToneClip(1.0));
    music.Play();
    clicks.PlayOneShot(test::ToneClip(0.3));
    device.Update(0.2);
    device.SetPaused(true);
    EXPECT_TRUE(device.Paused());
    // Started while the clock is held, this click still has its full 0.3 s to go on resume.
    clicks.PlayOneShot(test::ToneClip(0.3));
    device.Update(5.0);
    EXPECT_TRUE(music.IsPlaying()) << "a 1 s clip 0.2 s in is still playing after 5 s paused";
    EXPECT_EQ(clicks.PlayingOneShots(), 2u);
    device.SetPaused(false);
    // The music and the first click are now 0.4 s in, the second click only 0.2 s.
    device.Update(0.2);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_EQ(clicks.PlayingOneShots(), 1u) << "the first click ended 0.3 s after it began; the second goes on";
    // This brings the music to 1.1 s and the second click to 0.9 s, both past their ends.
    device.Update(0.7);
    EXPECT_FALSE(music.IsPlaying());
    EXPECT_EQ(clicks.PlayingOneShots(), 0u);
}

// On OpenAL the whole device stops mixing; the sources keep the state the game gave them.
TEST(AudioDevice, RealDevicePausesAndResumesWithItsSourcesPlaying) {
    AudioDevice device;
    // On a null fallback the rest could pass without touching OpenAL, so the test stops here.
    ASSERT_EQ(device.Mode(), AudioMode::Real);
    AudioSource source(device);
    source.SetClip(test::ToneClip(10.0));
    source.Play();
    device.SetPaused(true);
    EXPECT_TRUE(device.Paused());
    EXPECT_TRUE(source.IsPlaying());
    // A device pause must not show up as a pause of the source.
    EXPECT_FALSE(source.IsPaused());
    device.SetPaused(false);
    EXPECT_FALSE(device.Paused());
    EXPECT_TRUE(source.IsPlaying());
}

}  // namespace
}  // namespace tb
