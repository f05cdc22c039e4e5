#pragma once
// Writes 16-bit PCM mono WAV files; no listed library writes WAV.
#include <filesystem>
#include <string>
#include <vector>

namespace tb::audiogen {

// Samples are -1..1 and are clipped there. False (with `error` set) when the file cannot be
// written.
bool WriteWav(const std::filesystem::path& file, const std::vector<float>& samples, int sampleRate, std::string& error);

}  // namespace tb::audiogen
