#pragma once
// PNG files for screenshots and picture tests.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "platform/render/Image.h"

namespace tb {

// Writes `rgba` (w x h pixels, rows top to bottom). False, with one log line naming the file
// and the reason, when the size does not match or the file cannot be written.
bool WritePng(const std::filesystem::path& path, int width, int height, std::span<const std::uint8_t> rgba);
bool WritePng(const std::filesystem::path& path, const Image& image);

// Reads any PNG as RGBA. An empty image, with one log line, when it cannot.
Image ReadPng(const std::filesystem::path& path);

}  // namespace tb
