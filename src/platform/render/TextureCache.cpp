/*
 * Keeps procedural textures on disk as a small header followed by raw RGBA pixels.
 * LoadOrMakeTexture tries Read first, which accepts a file only after its header, length, checksum
 * and some freshly made pixels all agree. Otherwise the picture is made anew and Write replaces
 * the file. No cache failure handled here reaches the caller: at worst a line is logged and the
 * texture is computed.
 */
#include "platform/render/TextureCache.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>

#include <fmt/format.h>

#include "platform/files/ReplaceFile.h"
#include "platform/log/Log.h"
#include "platform/render/ProceduralTexture.h"

namespace tb {

namespace {

constexpr std::array<char, 4> kMagic{'T', 'B', 'P', 'T'};
// Read refuses a file with any other number, so raising this when the layout changes makes old
// files be replaced.
constexpr std::uint32_t kFormat = 1;

// Stored field by field, not as one block, so padding never reaches the file: 32 bytes, in the
// machine's own byte order. Read and Write must keep the same field order.
struct Header {
    std::array<char, 4> magic = kMagic;
    std::uint32_t format = kFormat;
    std::uint32_t kind = 0;
    std::uint32_t size = 0;
    std::uint64_t bytes = 0;
    std::uint64_t checksum = 0;
};

std::uint64_t Checksum(const std::vector<std::uint8_t>& data) {
    std::uint64_t h = 14695981039346656037ull;  // FNV-1a
    // The product is meant to wrap at 64 bits; unsigned arithmetic defines that.
    for (std::uint8_t b : data) h = (h ^ b) * 1099511628211ull;
    return h;
}

// Why the file cannot stand for the picture; empty when it can.
std::string Check(const Header& h, TextureKind kind, int size) {
    if (h.magic != kMagic) return "not a texture cache file";
    if (h.format != kFormat) return fmt::format("format {}, expected {}", h.format, kFormat);
    if (h.kind != static_cast<std::uint32_t>(kind) || h.size != static_cast<std::uint32_t>(size)) {
        return fmt::format("holds kind {} at {} pixels, expected {} at {}", h.kind, h.size, static_cast<int>(kind),
                           size);
    }
    // Widened before multiplying. A side of 256 needs 262144 bytes.
    const std::uint64_t expected = static_cast<std::uint64_t>(size) * static_cast<std::uint64_t>(size) * 4u;
    if (h.bytes != expected) return fmt::format("{} bytes of pixels, expected {}", h.bytes, expected);
    return {};
}

// Pixels made afresh that the stored picture must match: a changed recipe retires the file.
std::string CheckPixels(const Image& image, TextureKind kind, int size) {
    for (int i = 0; i < 16; ++i) {
        // The two strides scatter the samples over the picture: at size 256 the first are (3, 11),
        // (40, 112) and (77, 213). The remainder keeps them inside, and needs a size above 0.
        const int x = (i * 37 + 3) % size, y = (i * 101 + 11) % size;
        if (image.At(x, y) != TexturePixel(kind, size, x, y)) {
            return fmt::format("pixel ({}, {}) differs from the pattern as made now", x, y);
        }
    }
    return {};
}

// The stored picture, or an empty one with `reason` set when the file is there but unusable.
Image Read(const std::filesystem::path& path, TextureKind kind, int size, std::string& reason) {
    std::ifstream in(path, std::ios::binary);
    // `reason` stays empty here, which lets the caller tell a first run from a bad file and log
    // only the latter.
    if (!in) return {};  // nothing kept yet
    Header h;
    in.read(h.magic.data(), static_cast<std::streamsize>(h.magic.size()));
    in.read(reinterpret_cast<char*>(&h.format), sizeof h.format);
    in.read(reinterpret_cast<char*>(&h.kind), sizeof h.kind);
    in.read(reinterpret_cast<char*>(&h.size), sizeof h.size);
    in.read(reinterpret_cast<char*>(&h.bytes), sizeof h.bytes);
    in.read(reinterpret_cast<char*>(&h.checksum), sizeof h.checksum);
    // One test covers all the reads above, because a stream that has failed once stays failed.
    if (!in) {
        reason = "its header is cut short";
        return {};
    }
    reason = Check(h, kind, size);
    if (!reason.empty()) return {};
    Image image(size, size);
    in.read(reinterpret_cast<char*>(image.rgba.data()), static_cast<std::streamsize>(image.rgba.size()));
    if (!in) {
        reason = "its pixels are cut short";
        return {};
    }
    // The read above stops exactly at the last pixel, so end of file must come next.
    if (in.peek() != std::ifstream::traits_type::eof()) {
        reason = "it runs on past its pixels";
        return {};
    }
    if (Checksum(image.rgba) != h.checksum) {
        reason = "its checksum does not match its pixels";
        return {};
    }
    // The checksum shows only that the pixels are the ones once written; this compares them with
    // what today's code makes.
    reason = CheckPixels(image, kind, size);
    if (!reason.empty()) return {};
    return image;
}

void Write(const std::filesystem::path& path, const Image& image, TextureKind kind) {
    Header h;
    h.kind = static_cast<std::uint32_t>(kind);
    h.size = static_cast<std::uint32_t>(image.width);
    h.bytes = image.rgba.size();
    h.checksum = Checksum(image.rgba);
    std::string head(h.magic.data(), h.magic.size());
    auto put = [&head](const auto& field) { head.append(reinterpret_cast<const char*>(&field), sizeof field); };
    put(h.format);
    put(h.kind);
    put(h.size);
    put(h.bytes);
    put(h.checksum);
    std::string error;
    // The header and the pixels go in as two pieces, which avoids joining them in one more buffer.
    // Both must stay alive during the call, as the pixels are passed as a view.
    if (!ReplaceFile(path,
                     {head, std::string_view(reinterpret_cast<const char*>(image.rgba.data()), image.rgba.size())},
                     error)) {
        Log::Write(fmt::format("texture cache {}: cannot be written ({}); made again next run", path.string(), error));
    }
}

}  // namespace

std::filesystem::path TextureCacheFile(const std::filesystem::path& dir, TextureKind kind, int size) {
    // The size is clamped as MakeTexture does it, so requests for 1 and 4 pixels name the same
    // file; grass at 256 is grass-256.tex.
    return dir / fmt::format("{}-{}.tex", ToString(kind), std::clamp(size, 4, 2048));
}

Image LoadOrMakeTexture(TextureKind kind, int size, const std::filesystem::path& dir) {
    // None is a single white pixel whatever the size, so it could not meet the size x size check
    // and is not stored.
    if (dir.empty() || kind == TextureKind::None) return MakeTexture(kind, size);
    // Must come before Read, which compares the header with this size and allocates the picture
    // from it.
    size = std::clamp(size, 4, 2048);
    const std::filesystem::path path = TextureCacheFile(dir, kind, size);
    std::string reason;
    Image image = Read(path, kind, size, reason);
    if (!image.IsEmpty()) return image;
    if (!reason.empty()) Log::Write(fmt::format("texture cache {}: {}; made again", path.string(), reason));
    image = MakeTexture(kind, size);
    Write(path, image, kind);
    return image;
}

}  // namespace tb
