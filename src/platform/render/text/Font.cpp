/*
 * Loads a TrueType font and answers glyph queries through stb_truetype. Load reads the file and
 * hands the bytes to FromBytes, which checks them and sets up m_info. That struct keeps pointing
 * into m_bytes, so the buffer must stay unchanged while the Font lives. Glyph gives the index that
 * Advance, Kerning and Rasterise take, and Scale turns their font units into pixels. Glyph and
 * Kerning fill caches although they are const, so threads sharing a Font need a lock.
 */
#include "platform/render/text/Font.h"

#include <cmath>
#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include "platform/render/detail/StbTrueType.h"

namespace tb {
namespace {

// Font files store numbers high byte first: 00 01 02 03 reads as 66051. The caller makes sure that
// four bytes are there.
std::uint32_t ReadU32(const std::vector<unsigned char>& b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
           std::uint32_t{b[at + 3]};
}

// The rasteriser trusts the file's table directory: a table reaching past the end would have it
// read outside the buffer, so such a file is refused first.
bool TablesInside(const std::vector<unsigned char>& bytes, std::size_t start) {
    if (start + 12 > bytes.size()) {
        return false;
    }
    // The table count is in bytes 4 and 5 of the 12-byte header; a 16-byte record for each table
    // follows.
    std::size_t tables = (std::size_t{bytes[start + 4]} << 8) | bytes[start + 5];
    if (start + 12 + tables * 16 > bytes.size()) {
        return false;
    }
    for (std::size_t i = 0; i < tables; ++i) {
        std::size_t record = start + 12 + i * 16;
        // Added as 64-bit values, because a 32-bit sum could wrap: 0xFFFFFFF0 + 0x20 would become
        // 0x10 and pass the test.
        std::uint64_t offset = ReadU32(bytes, record + 8);
        std::uint64_t length = ReadU32(bytes, record + 12);
        if (offset + length > bytes.size()) {
            return false;
        }
    }
    return true;
}

}  // namespace

Font::Font() : m_info(std::make_unique<stbtt_fontinfo>()) {}

// Defined here, where stbtt_fontinfo is a complete type, as unique_ptr needs that to delete it.
Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (!in || ec) {
        error = fmt::format("cannot open font file {}", path);
        return nullptr;
    }
    // Sized from the file: the font stays in memory for the whole run, and a vector grown a
    // byte at a time would keep up to twice its size.
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (in.bad() || in.gcount() != static_cast<std::streamsize>(bytes.size())) {
        error = fmt::format("cannot read font file {}", path);
        return nullptr;
    }
    return FromBytes(std::move(bytes), path, error);
}

std::unique_ptr<Font> Font::FromBytes(std::vector<unsigned char> bytes, const std::string& name, std::string& error) {
    std::unique_ptr<Font> font(new Font());
    font->m_bytes = std::move(bytes);
    const unsigned char* data = font->m_bytes.data();
    // Finding the offset already reads the header, so shorter data gets -1 without the call. Index
    // 0 picks the first font of a collection.
    int start = font->m_bytes.size() >= 12 ? stbtt_GetFontOffsetForIndex(data, 0) : -1;
    // The order matters: the offset is tested before the cast, and the tables before stb_truetype
    // follows them.
    if (start < 0 || !TablesInside(font->m_bytes, static_cast<std::size_t>(start)) ||
        stbtt_InitFont(font->m_info.get(), data, start) == 0) {
        error = fmt::format("{} is not a TrueType font", name);
        return nullptr;
    }
    int lineGap = 0;
    stbtt_GetFontVMetrics(font->m_info.get(), &font->m_ascent, &font->m_descent, &lineGap);
    return font;
}

int Font::Glyph(char32_t codepoint) const {
    // One lookup both finds and inserts; the 0 is a placeholder, replaced at once for a new entry.
    // Characters the font lacks are cached as well.
    auto [it, fresh] = m_glyphs.try_emplace(codepoint, 0);
    if (fresh) {
        it->second = stbtt_FindGlyphIndex(m_info.get(), static_cast<int>(codepoint));
    }
    return it->second;
}

float Font::Scale(float pixelSize) const {
    // With 2048 units to the em, 16 pixels give 0.0078125, so an advance of 1024 units is 8
    // pixels.
    return stbtt_ScaleForMappingEmToPixels(m_info.get(), pixelSize);
}

int Font::Advance(int glyph) const {
    int advance = 0;
    int bearing = 0;
    stbtt_GetGlyphHMetrics(m_info.get(), glyph, &advance, &bearing);
    return advance;
}

int Font::Kerning(int left, int right) const {
    std::uint64_t key =
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(left)) << 32) | static_cast<std::uint32_t>(right);
    auto [it, fresh] = m_kerning.try_emplace(key, 0);
    if (fresh) {
        it->second = stbtt_GetGlyphKernAdvance(m_info.get(), left, right);
    }
    return it->second;
}

Font::Bitmap Font::Rasterise(int glyph, float pixelSize) const {
    Bitmap out;
    float scale = Scale(pixelSize);
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    // The box is relative to the pen with y down, so a corner above the baseline is negative: (1,
    // -12) to (9, 0) gives size 8 by 12 and offset (1, -12).
    stbtt_GetGlyphBitmapBox(m_info.get(), glyph, scale, scale, &x0, &y0, &x1, &y1);
    if (x1 <= x0 || y1 <= y0 || stbtt_IsGlyphEmpty(m_info.get(), glyph) != 0) {
        return out;
    }
    out.size = {x1 - x0, y1 - y0};
    out.offset = {x0, y0};
    out.coverage.assign(static_cast<std::size_t>(out.size.x) * static_cast<std::size_t>(out.size.y), 0);
    // The stride equals the width, so rows are packed without padding, which GlyphAtlas::Add
    // relies on when it copies them.
    stbtt_MakeGlyphBitmap(m_info.get(), out.coverage.data(), out.size.x, out.size.y, out.size.x, scale, scale, glyph);
    return out;
}

}  // namespace tb
