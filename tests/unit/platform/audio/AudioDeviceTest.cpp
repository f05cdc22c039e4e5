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
    Log::ResetCounts();
    AudioDeviceOptions options;
    options.deviceName = "no such sound card";
    AudioDevice device(options);
    EXPECT_EQ(device.Mode(), AudioMode::Null);
    EXPECT_EQ(Log::CountContaining("cannot open device 'no such sound card'"), 1u);
    EXPECT_EQ(Log::CountContaining("Audio"), 1u);
    AudioSource source(device);
    source.SetClip(test::ToneClip(0.1));
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
}

TEST(AudioDevice, AClipPlaysOnASecondDeviceAfterTheFirstCloses) {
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

}  // namespace
}  // namespace tb
