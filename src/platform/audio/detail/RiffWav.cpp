#include "platform/audio/detail/RiffWav.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include <fmt/format.h>

namespace tb::detail {
namespace {

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kFloat = 3;
constexpr std::uint16_t kExtensible = 0xFFFE;

std::uint32_t Le(std::string_view bytes, std::size_t at, int size) {
    std::uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return v;
}

struct Format {
    std::uint16_t tag = 0;
    int channels = 0;
    std::uint32_t rate = 0;
    int bits = 0;
};

std::optional<Format> ReadFormat(std::string_view chunk, std::string& error) {
    if (chunk.size() < 16) {
        error = "its \"fmt \" chunk is too short";
        return std::nullopt;
    }
    Format f;
    f.tag = static_cast<std::uint16_t>(Le(chunk, 0, 2));
    f.channels = static_cast<int>(Le(chunk, 2, 2));
    f.rate = Le(chunk, 4, 4);
    f.bits = static_cast<int>(Le(chunk, 14, 2));
    // The extensible form names the real encoding in the first two bytes of its sub-format.
    if (f.tag == kExtensible) {
        if (chunk.size() < 26) {
            error = "its extensible \"fmt \" chunk is too short";
            return std::nullopt;
        }
        f.tag = static_cast<std::uint16_t>(Le(chunk, 24, 2));
    }
    return f;
}

// Every encoding but 16-bit goes through float on its way to 16 bits, as SDL converts it:
// clamped, scaled by 32767, rounded (SDL's vector path rounds; its scalar tail truncates, so
// the two builds may differ by one step on a few samples).
std::int16_t FromFloat(float v) {
    if (v >= 1.0f) return 32767;
    if (v <= -1.0f) return -32768;
    return static_cast<std::int16_t>(std::lrint(v * 32767.0f));
}

std::int16_t Sample(std::string_view data, std::size_t at, const Format& f) {
    if (f.tag == kFloat) {
        float v = 0.0f;
        const std::uint32_t raw = Le(data, at, 4);
        std::memcpy(&v, &raw, sizeof v);
        return FromFloat(v);
    }
    switch (f.bits) {
        case 8:
            return FromFloat(static_cast<float>(Le(data, at, 1)) * (1.0f / 128.0f) - 1.0f);
        case 16:
            return static_cast<std::int16_t>(Le(data, at, 2));
        default: {
            // 24-bit widens to 32 first, as SDL reads it.
            const std::uint32_t raw = f.bits == 24 ? Le(data, at, 3) << 8 : Le(data, at, 4);
            const auto wide = static_cast<std::int32_t>(raw);
            return FromFloat(static_cast<float>(wide >> 8) * (1.0f / 8388608.0f));
        }
    }
}

}  // namespace

bool ReadWav(std::string_view bytes, WavSamples& out, std::string& error) {
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
        error = "not a RIFF WAVE file";
        return false;
    }
    std::optional<Format> format;
    std::optional<std::string_view> data;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string_view id = bytes.substr(at, 4);
        const std::size_t size = Le(bytes, at + 4, 4);
        const std::size_t begin = at + 8;
        const std::string_view body = bytes.substr(begin, std::min(size, bytes.size() - begin));
        if (id == "fmt " && !format) {
            format = ReadFormat(body, error);
            if (!format) return false;
        } else if (id == "data" && !data) {
            data = body;
        }
        // A chunk running past the end is the last; stepping over it could wrap a 32-bit size_t.
        if (size >= bytes.size() - begin) break;
        at = begin + size + (size & 1);  // chunks are padded to an even length
    }
    if (!format) {
        error = "no \"fmt \" chunk";
        return false;
    }
    if (!data) {
        error = "no \"data\" chunk";
        return false;
    }
    const Format& f = *format;
    const bool pcm = f.tag == kPcm && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
    if (!pcm && !(f.tag == kFloat && f.bits == 32)) {
        error = fmt::format("encoding {} with {}-bit samples is not read (PCM or 32-bit float only)", f.tag, f.bits);
        return false;
    }
    if (f.channels <= 0 || f.rate == 0 || f.rate > 384000) {
        error = fmt::format("{} channels at {} Hz", f.channels, f.rate);
        return false;
    }
    const std::size_t sampleBytes = static_cast<std::size_t>(f.bits / 8);
    const std::size_t frameBytes = sampleBytes * static_cast<std::size_t>(f.channels);
    const std::size_t frames = data->size() / frameBytes;
    const int kept = std::min(f.channels, 2);
    out.channels = kept;
    out.sampleRate = static_cast<int>(f.rate);
    out.samples.clear();
    out.samples.reserve(frames * static_cast<std::size_t>(kept));
    for (std::size_t i = 0; i < frames; ++i)
        for (int c = 0; c < kept; ++c)
            out.samples.push_back(Sample(*data, i * frameBytes + static_cast<std::size_t>(c) * sampleBytes, f));
    return true;
}

}  // namespace tb::detail
