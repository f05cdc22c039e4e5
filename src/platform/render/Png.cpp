/*
 * Moves RGBA pixels between memory and PNG files through the stb functions. Both directions use
 * four bytes a pixel, and a failure is logged here and told to the caller by the return value
 * alone.
 */
#include "platform/render/Png.h"

#include <fmt/format.h>

#include "platform/log/Log.h"
#include "platform/render/detail/Stb.h"

namespace tb {

bool WritePng(const std::filesystem::path& path, int width, int height, std::span<const std::uint8_t> rgba) {
    // The signs are tested first because a negative side cast to size_t would become huge; 2 x 2
    // pixels need 16 bytes.
    std::size_t expected = width > 0 && height > 0 ? static_cast<std::size_t>(width) * height * 4 : 0;
    if (expected == 0 || rgba.size() != expected) {
        Log::Write(fmt::format("PNG {}: {} x {} pixels need {} bytes, got {}", path.string(), width, height, expected,
                               rgba.size()));
        return false;
    }
    if (stbi_write_png(path.string().c_str(), width, height, 4, rgba.data(), width * 4) == 0) {
        Log::Write(fmt::format("PNG {}: cannot write the file", path.string()));
        return false;
    }
    return true;
}

bool WritePng(const std::filesystem::path& path, const Image& image) {
    return WritePng(path, image.width, image.height, image.rgba);
}

Image ReadPng(const std::filesystem::path& path) {
    int w = 0;
    int h = 0;
    int channels = 0;
    // The last argument makes stb deliver four channels whatever the file holds; `channels`
    // receives the file's own count and is not used.
    stbi_uc* data = stbi_load(path.string().c_str(), &w, &h, &channels, 4);
    if (data == nullptr) {
        Log::Write(fmt::format("PNG {}: cannot read ({})", path.string(), stbi_failure_reason()));
        return {};
    }
    Image image(w, h);
    std::copy(data, data + image.rgba.size(), image.rgba.begin());
    // The buffer is stb's and must go back to it, after the copy above.
    stbi_image_free(data);
    return image;
}

}  // namespace tb
