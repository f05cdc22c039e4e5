#pragma once
// One TrueType font held in memory: which glyph draws a character, advances and kerning in font
// units, and coverage bitmaps rasterised at the exact pixel size they are drawn at.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

struct stbtt_fontinfo;

namespace tb {

class Font {
public:
    // Nothing, with `error` naming the file and what is wrong with it, when it cannot be read
    // or is not a font.
    static std::unique_ptr<Font> Load(const std::string& path, std::string& error);
    // `name` only labels errors.
    static std::unique_ptr<Font> FromBytes(std::vector<unsigned char> bytes, const std::string& name,
                                           std::string& error);
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    ~Font();

    // 0, the font's missing-glyph box, for a character the font does not have.
    int Glyph(char32_t codepoint) const;
    // Font units to pixels for an em `pixelSize` pixels tall.
    float Scale(float pixelSize) const;
    // Font units; descent is below the baseline, so negative.
    int Ascent() const { return m_ascent; }
    int Descent() const { return m_descent; }
    int Advance(int glyph) const;
    // Added to the left glyph's advance when `right` follows it.
    int Kerning(int left, int right) const;

    struct Bitmap {
        glm::ivec2 size{0};
        glm::ivec2 offset{0};  // top-left from the pen on the baseline, y down
        std::vector<std::uint8_t> coverage;
    };
    // Empty for a glyph with no outline (a space).
    Bitmap Rasterise(int glyph, float pixelSize) const;

private:
    Font();

    std::vector<unsigned char> m_bytes;
    std::unique_ptr<stbtt_fontinfo> m_info;
    int m_ascent = 0;
    int m_descent = 0;
    // Looking glyphs and pairs up in the font's tables costs more than the rest of a layout.
    mutable std::unordered_map<char32_t, int> m_glyphs;
    mutable std::unordered_map<std::uint64_t, int> m_kerning;
};

}  // namespace tb
