/*
 * Gives the audio tests their tone clips, WAV bytes, temporary folders and a wait loop, and picks
 * OpenAL's driver before main runs. Files are built in memory as strings and written out only
 * where a test needs a path. The wait loop drives a device by sleeping and updating in equal
 * steps, so one helper serves both real and null devices.
 */
#include "AudioTestSupport.h"

#include <stdlib.h>

#include <cmath>
#include <fstream>
#include <thread>

namespace tb::test {
namespace {

// Before any test opens a device: OpenAL reads its driver list once per process.
[[maybe_unused]] const bool kQuietOpenAl = [] {
    // The last argument overwrites a driver already set in the environment. The wave child is left
    // alone because its parent chose the driver for it.
    if (!getenv(kWaveChildVar)) setenv("ALSOFT_DRIVERS", "null", 1);
    return true;
}();

// Writes the low byte first, as WAV wants: 0x1234 in 2 bytes becomes 0x34, 0x12.
void Put(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xffu));
}

}  // namespace

std::shared_ptr<const AudioClip> ToneClip(double seconds) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * 22050));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(3000 * std::sin(6.2831853 * 440.0 * i / 22050.0));
    return AudioClip::FromSamples("tone", std::move(samples), 1, 22050);
}

std::string WavBytes(std::uint16_t formatTag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                     const std::string& data) {
    std::string out = "RIFF";
    // The 36 counts what follows this field besides the samples: 4 for "WAVE", 24 for the fmt
    // chunk and 8 for the data header.
    Put(out, static_cast<std::uint32_t>(36 + data.size()), 4);
    out += "WAVEfmt ";
    Put(out, 16, 4);
    Put(out, formatTag, 2);
    Put(out, channels, 2);
    Put(out, rate, 4);
    Put(out, rate * channels * bits / 8, 4);
    Put(out, static_cast<std::uint32_t>(channels * bits / 8), 2);
    Put(out, bits, 2);
    out += "data";
    Put(out, static_cast<std::uint32_t>(data.size()), 4);
    return out + data;
}

void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tb-audio-XXXXXX").string();
    // mkdtemp replaces the X's in place. If it fails, the path stays empty and the destructor
    // removes nothing.
    if (mkdtemp(pattern.data())) m_path = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The overload with an error code does not throw on a failed removal, which matters in a
    // destructor.
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
}

bool WaitFor(AudioDevice& device, const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto step = std::chrono::milliseconds(10);
    // `waited` adds up the steps and not real time, so a busy machine may take longer than
    // `limit`.
    for (auto waited = std::chrono::milliseconds(0); waited < limit; waited += step) {
        if (done()) return true;
        std::this_thread::sleep_for(step);
        device.Update(std::chrono::duration<double>(step).count());
    }
    // The last step may have met the condition, so it is asked once more.
    return done();
}

}  // namespace tb::test
