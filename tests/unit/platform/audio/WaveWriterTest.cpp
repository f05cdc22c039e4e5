// Renders the click through OpenAL Soft's wave-file backend and finds it in the file. OpenAL
// reads its configuration once per process, before any test here could change it, so the
// rendering runs in a child: this binary again, limited to the disabled test below.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include <fmt/format.h>

#include "AudioTestSupport.h"
#include "platform/audio/AudioSource.h"

extern char** environ;

namespace tb {
namespace {

constexpr const char* kOutputVar = "TB_AUDIO_WAVE_OUTPUT";

std::vector<std::string> ChildEnvironment(const std::filesystem::path& conf, const std::filesystem::path& output) {
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view e(*entry);
        if (!e.starts_with("ALSOFT_")) env.emplace_back(e);
    }
    env.push_back("ALSOFT_CONF=" + conf.string());
    env.push_back("ALSOFT_DRIVERS=wave");
    env.push_back(fmt::format("{}=1", test::kWaveChildVar));
    env.push_back(fmt::format("{}={}", kOutputVar, output.string()));
    return env;
}

// Exit status of this binary run on the child test, or -1.
int RunChild(const std::vector<std::string>& env) {
    std::vector<std::string> args = {"/proc/self/exe", "--gtest_also_run_disabled_tests",
                                     "--gtest_filter=WaveWriterChild.DISABLED_PlayClick"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envCopy = env;
    std::vector<char*> envp;
    for (std::string& e : envCopy) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// RMS of each 5 ms window over all channels.
std::vector<double> WindowEnergy(const AudioClip& clip, std::size_t& windowFrames) {
    windowFrames = static_cast<std::size_t>(clip.SampleRate() / 200);
    const std::size_t channels = static_cast<std::size_t>(clip.Channels());
    const auto& s = clip.Samples();
    std::vector<double> energy;
    for (std::size_t start = 0; start + windowFrames <= clip.FrameCount(); start += windowFrames) {
        double sum = 0.0;
        for (std::size_t i = start * channels; i < (start + windowFrames) * channels; ++i)
            sum += (s[i] / 32768.0) * (s[i] / 32768.0);
        energy.push_back(std::sqrt(sum / double(windowFrames * channels)));
    }
    return energy;
}

TEST(WaveWriter, TheClickIsInTheRenderedFile) {
    test::TempDir dir;
    const auto conf = dir.Path() / "alsoft.conf";
    const auto output = dir.Path() / "rendered.wav";
    test::WriteFile(conf,
                    "drivers = wave\nsample-type = int16\nchannels = stereo\n"
                    "frequency = 44100\n[wave]\nfile = " +
                        output.string() + "\n");
    ASSERT_EQ(RunChild(ChildEnvironment(conf, output)), 0) << "the rendering child failed";

    const auto rendered = AudioClip::Load(output);
    ASSERT_FALSE(rendered->IsSilent());
    EXPECT_EQ(rendered->SampleRate(), 44100);
    std::size_t windowFrames = 0;
    const std::vector<double> energy = WindowEnergy(*rendered, windowFrames);
    const auto loud = std::find_if(energy.begin(), energy.end(), [](double e) { return e > 0.05; });
    ASSERT_NE(loud, energy.end()) << "no click in " << rendered->Length() << " s of output";
    const double onset = double(loud - energy.begin()) * double(windowFrames) / 44100.0;
    // The child waits 0.3 s before the click: that stretch must be silence.
    EXPECT_GE(onset, 0.15);
    for (auto e = energy.begin(); e != loud; ++e) EXPECT_LT(*e, 0.001) << "noise before the click";
    // And the click is a click: gone again within a tenth of a second.
    const auto after = loud + 20;
    ASSERT_LT(after, energy.end());
    EXPECT_LT(*std::max_element(after, energy.end()), 0.001);
}

TEST(WaveWriterChild, DISABLED_PlayClick) {
    const char* expected = std::getenv(kOutputVar);
    if (!std::getenv(test::kWaveChildVar) || !expected) GTEST_SKIP() << "run by WaveWriter only";
    AudioDevice device;
    ASSERT_EQ(device.Mode(), AudioMode::Real);
    const auto click = AudioClip::Load(test::AudioAsset("click.wav"));
    ASSERT_FALSE(click->IsSilent());
    AudioSource source(device);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    source.PlayOneShot(click);
    ASSERT_EQ(source.PlayingOneShots(), 1u);
    EXPECT_TRUE(test::WaitFor(device, [&] { return source.PlayingOneShots() == 0; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    device.Close();
    EXPECT_TRUE(std::filesystem::exists(expected));
}

}  // namespace
}  // namespace tb
