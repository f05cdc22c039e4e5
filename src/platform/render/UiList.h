#pragma once
// The 2D overlay drawn after every view: rectangles and text in screen pixels (origin top-left,
// y down), painted in the order they were added.
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/render/RenderTypes.h"

namespace tb {

enum class FontStyle { Regular, Bold };

enum class TextAlign { Left, Center, Right };

struct UiQuad {
    UiRect rect;
    Color color{1.0f};                    // multiplies the texture
    TextureId texture = TextureId::None;  // None: flat colour; a target's texture shows its picture
    UiRect uv{0.0f, 0.0f, 1.0f, 1.0f};
    // Pixels; above 0 rounds the corners, and every edge of the quad then fades out over one
    // pixel so that arcs show no stair-steps.
    float radius = 0.0f;
};

struct UiText {
    std::string text;          // UTF-8, one line
    glm::vec2 position{0.0f};  // top of the line; x is the left, centre or right edge by align
    float pixelSize = 24.0f;
    Color color{1.0f};
    FontStyle style = FontStyle::Regular;
    TextAlign align = TextAlign::Left;
};

struct UiItem {
    enum class Kind { Quad, Text };
    Kind kind = Kind::Quad;
    UiQuad quad;
    UiText text;
};

class UiList {
public:
    void AddQuad(const UiQuad& quad) { Next(UiItem::Kind::Quad).quad = quad; }
    void AddRect(const UiRect& rect, const Color& color) { AddQuad({rect, color}); }
    void AddText(const UiText& text) { Next(UiItem::Kind::Text).text = text; }
    // Keeps the items' storage (and their strings' buffers) for the next frame.
    void Clear() { m_count = 0; }

    std::size_t Size() const { return m_count; }
    const UiItem& operator[](std::size_t i) const { return m_items[i]; }

private:
    UiItem& Next(UiItem::Kind kind) {
        if (m_count == m_items.size()) {
            m_items.emplace_back();
        }
        UiItem& item = m_items[m_count++];
        item.kind = kind;
        return item;
    }

    std::vector<UiItem> m_items;
    std::size_t m_count = 0;
};

}  // namespace tb
