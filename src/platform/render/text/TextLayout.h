#pragma once
// Lines of text laid out from the fonts' own metrics: one path for measuring and drawing, so a
// label is exactly as wide as the box it was measured for. Needs no GL (headless runs measure
// with it too).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/render/UiList.h"
#include "platform/render/text/Font.h"

namespace tb {

// The pixel size text is drawn at: fonts are rasterised at whole pixel sizes.
int TextPixelSize(float pixelSize);

// The next character of UTF-8 `text` from byte `at` (moved past it); U+FFFD for a malformed
// byte, which is skipped alone.
char32_t NextCodepoint(std::string_view text, std::size_t& at);

// A fair guess for DejaVu Sans of one line's size, for when no font is there to ask.
glm::vec2 EstimateText(std::string_view text, float pixelSize, FontStyle style);

struct PlacedGlyph {
    int glyph = 0;
    float x = 0.0f;  // pen position from the line's left edge
};

struct TextLine {
    glm::vec2 size{0.0f};   // the box a label is measured for
    float baseline = 0.0f;  // from the top of the box
    int pixelSize = 0;
    const Font* font = nullptr;  // none when the style's font could not be opened
};

class TextFonts {
public:
    // Empty paths pick DejaVu Sans from the engine's font folder or the system's.
    TextFonts(const std::string& regularFont, const std::string& boldFont);

    // Opened on first use; a file that cannot be opened is reported once and gives nothing.
    const Font* Get(FontStyle style);
    const std::string& Path(FontStyle style) const { return m_paths[Index(style)]; }

    // `glyphs`, when given, receives every glyph with its pen position. Without a font the size
    // is a fair guess for DejaVu Sans and no glyphs are placed.
    TextLine Layout(std::string_view text, float pixelSize, FontStyle style, std::vector<PlacedGlyph>* glyphs);
    glm::vec2 Measure(std::string_view text, float pixelSize, FontStyle style) {
        return Layout(text, pixelSize, style, nullptr).size;
    }

private:
    static int Index(FontStyle style) { return style == FontStyle::Bold ? 1 : 0; }

    std::string m_paths[2];
    std::unique_ptr<Font> m_fonts[2];
    bool m_tried[2] = {false, false};
};

}  // namespace tb
