/*
 * Adds quads and text lines to the UiList it was given, all in screen pixels with y down. Circles
 * and the layers of a Panel go through Rounded, which drops empty or fully transparent shapes and
 * limits the corner radius. Label asks LayoutText for its lines, which come from the cache when
 * there is one and otherwise from BuildText, and BuildText calls Lines again for each font size it
 * tries. Lengths kept on components are in canvas units, so they are multiplied by the pixels per
 * unit before use.
 */
#include "platform/ui/UiPainter.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Text.h"
#include "platform/ui/TextLayoutCache.h"
#include "platform/ui/UiImage.h"

namespace tb {

void UiPainter::Rect(const UiRect& r, const Color& c, TextureId texture, const UiRect& uv) {
    if (r.width <= 0 || r.height <= 0 || c.a <= 0) return;
    m_list.AddQuad({r, c, texture, uv});
}

void UiPainter::Rounded(const UiRect& r, float radius, const Color& c, TextureId texture) {
    if (r.width <= 0 || r.height <= 0 || c.a <= 0) return;
    // Half the shorter side is the most a corner can take: a radius of 50 on a 100 by 40 rectangle
    // becomes 20, which gives it fully round ends.
    radius = std::clamp(radius, 0.0f, std::min(r.width, r.height) * 0.5f);
    // Under a pixel the corner would not show: a plain quad keeps its hard edges.
    if (radius < 0.75f) radius = 0.0f;
    m_list.AddQuad({r, c, texture, {0.0f, 0.0f, 1.0f, 1.0f}, radius});
}

// A circle is a square whose corner radius is half its side, so a radius under 0.75 pixels comes
// out as a plain square.
void UiPainter::Circle(glm::vec2 centre, float radius, const Color& c) {
    Rounded({centre.x - radius, centre.y - radius, 2 * radius, 2 * radius}, radius, c);
}

// Layers go in from back to front: shadow, outline, bevel lip, face. The rectangle and radius
// shrink as the outline is taken off, and later layers use what is left.
void UiPainter::Panel(const UiRect& r, const UiImage& image, const Color& tint, float ppu, bool sunk) {
    const Color face = image.color * tint;
    float radius = image.cornerRadius * ppu;
    if (image.shadow > 0) {
        const float s = image.shadow * ppu;
        // The shadow's alpha follows the face's, so a fading panel takes its shadow with it.
        Rounded({r.x, r.y + s, r.width, r.height}, radius, Color(0, 0, 0, 0.35f * face.a));
    }
    UiRect body = r;
    // The outline is a full-size shape with a smaller body laid over it. With a width of 3 at 2
    // pixels per unit, a 100 by 40 panel leaves a body of 88 by 28, and a corner radius of 10
    // becomes 4, which keeps the two curves concentric.
    if (image.outlineWidth > 0) {
        const float o = std::min(image.outlineWidth * ppu, std::min(r.width, r.height) * 0.5f);
        // Only the tint's alpha is applied, so a tint that darkens the face leaves the outline's
        // colour alone.
        Rounded(body, radius, image.outlineColor * Color(1, 1, 1, tint.a));
        body = {r.x + o, r.y + o, r.width - 2 * o, r.height - 2 * o};
        radius = std::max(0.0f, radius - o);
    }
    if (image.bevel <= 0) return Rounded(body, radius, face, image.texture());
    const float lip = std::min(image.bevel * ppu, body.height * 0.5f);
    // The whole body is laid down at 60% brightness, and the shorter face then leaves a strip of
    // it showing as the lip.
    Rounded(body, radius, Color(glm::vec3(face) * 0.6f, face.a));
    // With a lip of 20 pixels on a body 100 high, the face is 80 high; sunk, it moves down 12 and
    // leaves 8 pixels of lip below it.
    const float drop = sunk ? lip * 0.6f : 0.0f;
    Rounded({body.x, body.y + drop, body.width, body.height - lip}, radius, face, image.texture());
}

// Splits at newlines first, then fills lines word by word when wrapping is on and the paragraph is
// too wide.
std::vector<std::string> UiPainter::Lines(const std::string& text, float size, FontStyle style, float maxWidth,
                                          bool wrap) const {
    std::vector<std::string> out;
    std::size_t start = 0;
    // The test is <= so that empty text still gives one empty line, and "a\n" gives "a" and an
    // empty line after it.
    while (start <= text.size()) {
        // The min turns npos into the text's end, so start = end + 1 cannot wrap round to 0 and
        // loop forever.
        std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string paragraph = text.substr(start, end - start);
        start = end + 1;
        if (!wrap || m_measure(paragraph, size, style).x <= maxWidth) {
            out.push_back(paragraph);
            continue;
        }
        std::string line;
        std::size_t pos = 0;
        while (pos < paragraph.size()) {
            std::size_t next = std::min(paragraph.find(' ', pos), paragraph.size());
            std::string word = paragraph.substr(pos, next - pos);
            pos = next + 1;
            std::string trial = line.empty() ? word : line;
            if (!line.empty()) trial.append(" ").append(word);
            // A word wider than the box keeps a line of its own rather than being cut.
            if (line.empty() || m_measure(trial, size, style).x <= maxWidth) {
                line = std::move(trial);
            } else {
                out.push_back(std::move(line));
                line = std::move(word);
            }
        }
        out.push_back(std::move(line));
    }
    return out;
}

// The key holds what BuildText reads, apart from the measure itself, so whoever changes the
// measure must clear the cache. Position, colour and alignment are left out: a label that only
// moves or fades keeps its layout.
TextBlock UiPainter::LayoutText(const UiRect& r, const Text& text, float ppu) const {
    if (!m_cache) return BuildText(r, text, ppu);
    TextLayoutKey key{text.text, text.fontSize, text.minFontSize, ppu,         r.width,
                      r.height,  text.bold,     text.wrap,        text.bestFit};
    if (const TextBlock* kept = m_cache->Find(key)) return *kept;
    return m_cache->Put(std::move(key), BuildText(r, text, ppu));
}

TextBlock UiPainter::BuildText(const UiRect& r, const Text& text, float ppu) const {
    const FontStyle style = text.bold ? FontStyle::Bold : FontStyle::Regular;
    TextBlock b;
    b.pixelSize = std::max(1.0f, text.fontSize * ppu);
    // Capped at the starting size, so a minimum above the font size never enlarges the text.
    const float minSize = std::max(1.0f, std::min(text.minFontSize * ppu, b.pixelSize));
    for (;;) {
        b.lines = Lines(text.text, b.pixelSize, style, r.width, text.wrap);
        // One height serves all lines, whichever letters they hold, so blank lines take up a full
        // line too.
        b.lineHeight = m_measure("Ag", b.pixelSize, style).y;
        b.width = 0;
        for (const auto& l : b.lines) b.width = std::max(b.width, m_measure(l, b.pixelSize, style).x);
        const bool fits = b.width <= r.width && b.lineHeight * static_cast<float>(b.lines.size()) <= r.height;
        // Text that still does not fit at the minimum size is returned as it is and overflows the
        // rectangle.
        if (!text.bestFit || fits || b.pixelSize <= minSize) return b;
        // Each try is 8% smaller and lines are broken afresh: 40 pixels goes to 36.8, then about
        // 33.9, and stops exactly at minSize.
        b.pixelSize = std::max(minSize, b.pixelSize * 0.92f);
    }
}

void UiPainter::Label(const UiRect& r, const Text& text, const Color& tint, float ppu) {
    if (text.text.empty()) return;
    const TextBlock b = LayoutText(r, text, ppu);
    const float total = b.lineHeight * static_cast<float>(b.lines.size());
    // Centred text taller than the box sticks out equally at both ends: 50 pixels of lines in a
    // height of 30 start 10 above it.
    float top = r.y + (r.height - total) * 0.5f;
    if (text.verticalAlignment == VerticalAlign::Top) top = r.y;
    if (text.verticalAlignment == VerticalAlign::Bottom) top = r.y + r.height - total;
    // This is the anchor, not the left edge of the line; the alignment passed with each line says
    // which part of it sits here.
    float x = r.x + r.width * 0.5f;
    if (text.alignment == TextAlign::Left) x = r.x;
    if (text.alignment == TextAlign::Right) x = r.x + r.width;
    const Color colour = text.color * tint;
    const FontStyle style = text.bold ? FontStyle::Bold : FontStyle::Regular;
    const float shadow = std::max(1.0f, b.pixelSize * 0.06f);
    for (std::size_t i = 0; i < b.lines.size(); ++i) {
        // A blank line adds nothing to the list but still counts in i, so the lines below keep
        // their places.
        if (b.lines[i].empty()) continue;
        glm::vec2 at{x, top + b.lineHeight * static_cast<float>(i)};
        if (text.shadow)
            m_list.AddText(
                {b.lines[i], at + shadow, b.pixelSize, Color(0, 0, 0, 0.6f * colour.a), style, text.alignment});
        m_list.AddText({b.lines[i], at, b.pixelSize, colour, style, text.alignment});
    }
}

}  // namespace tb
