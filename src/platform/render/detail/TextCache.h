#pragma once
// Text for the UI pass: glyphs rasterised on first use into the atlas's pages, each page one GL
// texture of coverage bytes (R8), so every label and flat panel of a frame can share one
// texture bind.
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/render/RenderTypes.h"
#include "platform/render/UiList.h"
#include "platform/render/detail/Gl.h"
#include "platform/render/text/GlyphAtlas.h"
#include "platform/render/text/TextLayout.h"

namespace tb::detail {

class TextCache {
public:
    TextCache(const std::string& regularFont, const std::string& boldFont);
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;
    ~TextCache();

    glm::vec2 Measure(const std::string& text, float pixelSize, FontStyle style) {
        return m_fonts.Measure(text, pixelSize, style);
    }

    struct GlyphQuad {
        int page = 0;
        UiRect rect;  // screen pixels
        UiRect uv;
    };
    // The glyphs of `text` placed as Measure measured it, on whole pixels; none for empty text
    // or a font that could not be opened. Valid until the next call.
    const std::vector<GlyphQuad>& Place(const UiText& text);
    // The page's texture; its new glyphs reach it with Upload.
    GLuint PageTexture(int page);
    // Texture coordinates inside every page's solid corner, for flat rectangles.
    UiRect SolidUv() const;
    // Sends the pages' changed rows to their textures (binding them).
    void Upload();
    // Once a frame: an atlas that overflowed starts again empty (the next frame refills it).
    void EndFrame();

private:
    TextFonts m_fonts;
    GlyphAtlas m_atlas;
    std::vector<GLuint> m_textures;  // by page
    std::vector<PlacedGlyph> m_placed;
    std::vector<GlyphQuad> m_quads;
};

}  // namespace tb::detail
