/*
 * Assembles a whole WAV file in memory, header first and samples after, then writes it in one
 * call. The header's sizes come from the sample count, so they are known before any sample is
 * converted.
 */
#include "WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace tb::audiogen {
namespace {

// WAV is little-endian whatever the machine.
void Put(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xffu));
}

std::int16_t ToPcm(float sample) {
    // Clipping comes before scaling so the result fits 16 bits; -1 becomes -32767, mirroring +1.
    const float clipped = std::clamp(sample, -1.0f, 1.0f);
    return static_cast<std::int16_t>(std::lround(clipped * 32767.0f));
}

}  // namespace

bool WriteWav(const std::filesystem::path& file, const std::vector<float>& samples, int sampleRate,
              std::string& error) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // Counts the bytes after this field: 100 samples make 200 data bytes, so 236 here.
    Put(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    Put(out, 16, 4);  // fmt chunk size
    Put(out, 1, 2);   // PCM
    Put(out, 1, 2);   // mono
    Put(out, static_cast<std::uint32_t>(sampleRate), 4);
    Put(out, static_cast<std::uint32_t>(sampleRate) * 2, 4);  // bytes per second
    Put(out, 2, 2);                                           // bytes per frame
    Put(out, 16, 2);                                          // bits per sample
    out += "data";
    Put(out, dataBytes, 4);
    // Going through the unsigned type keeps a negative sample's bit pattern, so -1 is stored as ff
    // ff.
    for (float sample : samples) Put(out, static_cast<std::uint16_t>(ToPcm(sample)), 2);

    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream.write(out.data(), static_cast<std::streamsize>(out.size()));
    // A failed open leaves the stream in a failed state, so this test catches that too.
    if (!stream) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace tb::audiogen
