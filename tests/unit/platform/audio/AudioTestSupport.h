#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"

namespace tb::test {

// Set in the child process that renders through the wave writer; every other test process runs
// OpenAL on its null backend, so the suite is silent on a developer's machine.
inline constexpr const char* kWaveChildVar = "TB_AUDIO_WAVE_CHILD";

inline std::filesystem::path AudioAsset(const char* name) {
    return std::filesystem::path(TB_SOURCE_DIR) / "assets" / "audio" / name;
}

// `seconds` of a quiet 440 Hz tone, mono at 22050 Hz.
std::shared_ptr<const AudioClip> ToneClip(double seconds);

// A WAV file's bytes with any header values, for files SDL must convert or reject.
std::string WavBytes(std::uint16_t formatTag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                     const std::string& data);
void WriteFile(const std::filesystem::path& file, const std::string& bytes);

// A fresh folder under the test temp dir, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Polls `done` until it holds or `limit` passes, moving the device's clock along.
bool WaitFor(AudioDevice& device, const std::function<bool()>& done,
             std::chrono::milliseconds limit = std::chrono::seconds(3));

}  // namespace tb::test
