/*
 * Turns a line of UTF-8 text into glyph numbers, pen positions and a box size. Layout fixes the
 * whole pixel size, asks Get for the style's font, then decodes one character at a time with
 * NextCodepoint while a pen adds up scaled kerning and advances. Font paths are settled in the
 * constructor, but each font is loaded only when its style is first asked for, and the outcome is
 * kept. With no font, the size comes from EstimateText instead.
 */
#include "platform/render/text/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <fmt/format.h>

#include "platform/log/Log.h"

namespace tb {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The engine's own font folder first (shipped builds), then where Debian's fonts-dejavu-core
// puts them.
std::string FindFont(const std::string& given, const char* file) {
    if (!given.empty()) {
        return given;
    }
    for (const char* dir : {"assets/fonts/", "/usr/share/fonts/truetype/dejavu/"}) {
        std::string path = std::string(dir) + file;
        std::error_code ec;
        if (std::filesystem::exists(path, ec)) {
            return path;
        }
    }
    // Found in neither folder: the bare name goes on to Font::Load, so a failure shows up in Get
    // rather than here.
    return file;
}

}  // namespace

int TextPixelSize(float pixelSize) {
    // Written as a negated test so that NaN, which fails every comparison, also ends up at 4.
    if (!(pixelSize > 4.0f)) {
        return 4;
    }
    return std::min(static_cast<int>(std::lround(pixelSize)), 512);
}

// `at` must be below text.size() on entry. Every path moves it by at least one byte, which is what
// ends the loop in Layout.
char32_t NextCodepoint(std::string_view text, std::size_t& at) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(at);
    int extra = 0;
    char32_t code = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        code = lead & 0x07;
    } else {
        ++at;
        return kReplacement;
    }
    // `at + extra` is the index of the sequence's last byte. E2 82 at the end of the text gives 0
    // + 2 >= 2, so E2 is skipped alone and 82 then yields a second U+FFFD.
    if (at + static_cast<std::size_t>(extra) >= text.size()) {
        ++at;
        return kReplacement;
    }
    for (int i = 1; i <= extra; ++i) {
        unsigned char next = byte(at + static_cast<std::size_t>(i));
        if ((next & 0xC0) != 0x80) {
            ++at;
            return kReplacement;
        }
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        code = (code << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode's range are malformed too.
    static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    // kLeast is indexed by the number of continuation bytes: C1 81 decodes to 0x41, below
    // kLeast[1] = 0x80, so it is refused.
    if (code < kLeast[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        ++at;
        return kReplacement;
    }
    at += static_cast<std::size_t>(extra) + 1;
    return code;
}

TextFonts::TextFonts(const std::string& regularFont, const std::string& boldFont)
    : m_paths{FindFont(regularFont, "DejaVuSans.ttf"), FindFont(boldFont, "DejaVuSans-Bold.ttf")} {}

const Font* TextFonts::Get(FontStyle style) {
    int s = Index(style);
    if (!m_tried[s]) {
        // Set before loading, so a failed font is neither retried nor logged again on later calls.
        m_tried[s] = true;
        std::string error;
        m_fonts[s] = Font::Load(m_paths[s], error);
        if (!m_fonts[s]) {
            Log::Write(fmt::format("text: {}, no {} text", error, s == 1 ? "bold" : "regular"));
        }
    }
    return m_fonts[s].get();
}

glm::vec2 EstimateText(std::string_view text, float pixelSize, FontStyle) {
    // About 0.6 em per character (UTF-8 continuation bytes are not characters), 1.17 em lines.
    const auto glyphs =
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    return {0.6f * pixelSize * static_cast<float>(glyphs), 1.17f * pixelSize};
}

TextLine TextFonts::Layout(std::string_view text, float pixelSize, FontStyle style, std::vector<PlacedGlyph>* glyphs) {
    TextLine line;
    line.pixelSize = TextPixelSize(pixelSize);
    line.font = Get(style);
    if (line.font == nullptr) {
        line.size = EstimateText(text, pixelSize, style);
        return line;
    }
    const Font& font = *line.font;
    const auto size = static_cast<float>(line.pixelSize);
    const float scale = font.Scale(size);
    // Whole pixels, rounded up as other engines do, so lines are as tall as they always were.
    line.baseline = std::ceil(static_cast<float>(font.Ascent()) * scale);
    line.size.y = std::ceil(static_cast<float>(font.Ascent() - font.Descent()) * scale);
    float pen = 0.0f;
    int previous = -1;
    for (std::size_t at = 0; at < text.size();) {
        int glyph = font.Glyph(NextCodepoint(text, at));
        // Kerning moves the pen before the glyph is stored, so the stored x already includes it.
        // The first glyph has no left neighbour and gets none.
        if (previous >= 0) {
            pen += static_cast<float>(font.Kerning(previous, glyph)) * scale;
        }
        if (glyphs != nullptr) {
            glyphs->push_back({glyph, pen});
        }
        // The pen stays fractional between glyphs; only the finished width is rounded, so rounding
        // errors do not add up along the line.
        pen += static_cast<float>(font.Advance(glyph)) * scale;
        previous = glyph;
    }
    line.size.x = std::round(pen);
    return line;
}

}  // namespace tb
