#pragma once
// Turns the UI's shapes into the overlay's quads and text lines: rounded rectangles (one quad
// each, its corners cut and smoothed by the renderer), circles, the Image look (shadow,
// outline, bevel lip, face) and wrapped, aligned labels.
#include <functional>
#include <string>
#include <vector>

#include "platform/render/UiList.h"
#include "platform/render/text/TextLayout.h"  // EstimateText, the measure without a renderer

namespace tb {

class TextLayoutCache;
class UiImage;
class Text;

// Size in pixels of one line of text, as the renderer would draw it.
using TextMeasure = std::function<glm::vec2(const std::string& text, float pixelSize, FontStyle style)>;

struct TextBlock {
    std::vector<std::string> lines;
    float pixelSize = 0;
    float lineHeight = 0;
    float width = 0;  // of the widest line
};

class UiPainter {
public:
    // With a cache, labels whose layout inputs did not change since last frame are not measured.
    UiPainter(UiList& list, const TextMeasure& measure, TextLayoutCache* cache = nullptr)
        : m_list(list), m_measure(measure), m_cache(cache) {}

    void Rect(const UiRect& r, const Color& c, TextureId texture = TextureId::None,
              const UiRect& uv = {0.0f, 0.0f, 1.0f, 1.0f});
    void Rounded(const UiRect& r, float radius, const Color& c, TextureId texture = TextureId::None);
    void Circle(glm::vec2 centre, float radius, const Color& c);
    // An Image component's look; `sunk` presses the face onto its bevel lip.
    void Panel(const UiRect& r, const UiImage& image, const Color& tint, float pixelsPerUnit, bool sunk);
    void Label(const UiRect& r, const Text& text, const Color& tint, float pixelsPerUnit);
    // One line as given, for painters with no Text component behind them (screen covers).
    void Line(const UiText& line) { m_list.AddText(line); }
    glm::vec2 Measure(const std::string& text, float pixelSize, FontStyle style) const {
        return m_measure(text, pixelSize, style);
    }

    // The lines and size a label is drawn with in a rectangle `r` (pixels).
    TextBlock LayoutText(const UiRect& r, const Text& text, float pixelsPerUnit) const;

private:
    TextBlock BuildText(const UiRect& r, const Text& text, float pixelsPerUnit) const;
    std::vector<std::string> Lines(const std::string& text, float pixelSize, FontStyle style, float maxWidth,
                                   bool wrap) const;
    UiList& m_list;
    const TextMeasure& m_measure;
    TextLayoutCache* m_cache;
};

}  // namespace tb
