#pragma once
// A RIFF WAVE reader for builds without SDL: integer PCM (8, 16, 24 or 32 bits), 32-bit float
// and their WAVE_FORMAT_EXTENSIBLE forms, brought to 16-bit samples the way SDL converts them
// (16-bit exactly, the rest to within one step, so a clip sounds the same in either build). Mono stays mono; stereo
// stays stereo; more channels keep their front pair.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tb::detail {

struct WavSamples {
    std::vector<std::int16_t> samples;  // interleaved
    int channels = 0;                   // 1 or 2
    int sampleRate = 0;
};

// False with `error` saying what is wrong (no RIFF header, no "fmt " or "data" chunk, an
// encoding or sample size it does not read, no channels, no rate). A data chunk cut short
// keeps its whole frames.
bool ReadWav(std::string_view bytes, WavSamples& out, std::string& error);

}  // namespace tb::detail
