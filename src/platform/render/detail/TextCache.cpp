/*
 * Turns UI text into textured quads and keeps one GL texture in step with each atlas page. Place
 * lays out a label and rasterises the glyphs the atlas lacks, without touching GL. Upload then
 * sends the changed rows, so it must run after the frame's Place calls and before their quads are
 * drawn. EndFrame comes after drawing, because clearing the atlas makes the uvs already handed out
 * stale.
 */
#include "platform/render/detail/TextCache.h"

#include <cmath>

namespace tb::detail {

TextCache::TextCache(const std::string& regularFont, const std::string& boldFont) : m_fonts(regularFont, boldFont) {}

// The GL context that owns the textures must still be current here.
TextCache::~TextCache() {
    if (!m_textures.empty()) {
        glDeleteTextures(static_cast<GLsizei>(m_textures.size()), m_textures.data());
    }
}

const std::vector<TextCache::GlyphQuad>& TextCache::Place(const UiText& text) {
    m_quads.clear();
    if (text.text.empty()) {
        return m_quads;
    }
    m_placed.clear();
    TextLine line = m_fonts.Layout(text.text, text.pixelSize, text.style, &m_placed);
    if (line.font == nullptr) {
        return m_quads;
    }
    // position.x is the left edge, the middle or the right edge of the line, depending on the
    // alignment.
    float x = text.position.x;
    if (text.align == TextAlign::Center) {
        x -= line.size.x * 0.5f;
    } else if (text.align == TextAlign::Right) {
        x -= line.size.x;
    }
    // Whole pixels: each glyph was rasterised for exactly the pixels it lands on.
    const float left = std::round(x);
    const float baseline = std::round(text.position.y) + line.baseline;
    const int font = text.style == FontStyle::Bold ? 1 : 0;
    const auto side = static_cast<float>(m_atlas.PageSize());
    for (const PlacedGlyph& g : m_placed) {
        std::uint64_t key = GlyphAtlas::Key(font, line.pixelSize, g.glyph);
        const GlyphAtlas::Slot* slot = m_atlas.Find(key);
        if (slot == nullptr) {
            slot = m_atlas.Add(key, line.font->Rasterise(g.glyph, static_cast<float>(line.pixelSize)));
        }
        // Null means the atlas could not take the glyph; width 0 means it has no pixels, like a
        // space. Skipping either leaves the other glyphs in place, as the layout has already set
        // their positions.
        if (slot == nullptr || slot->size.x == 0) {
            continue;
        }
        // The pen offset is rounded apart from the left edge, so a label keeps the same spacing
        // wherever it stands.
        UiRect rect{left + std::round(g.x) + static_cast<float>(slot->offset.x),
                    baseline + static_cast<float>(slot->offset.y), static_cast<float>(slot->size.x),
                    static_cast<float>(slot->size.y)};
        UiRect uv{static_cast<float>(slot->position.x) / side, static_cast<float>(slot->position.y) / side,
                  static_cast<float>(slot->size.x) / side, static_cast<float>(slot->size.y) / side};
        m_quads.push_back({slot->page, rect, uv});
    }
    return m_quads;
}

GLuint TextCache::PageTexture(int page) {
    // Fills in every missing page up to this one, so an index in m_textures is always the page
    // number.
    while (static_cast<int>(m_textures.size()) <= page) {
        GLuint id = 0;
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        // One byte of coverage a texel (R8 is core in GL 3.3, GLES 3.0 and WebGL 2): the UI
        // shader reads it as white with that alpha, at a quarter of an RGBA page's memory.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, m_atlas.PageSize(), m_atlas.PageSize(), 0, GL_RED, GL_UNSIGNED_BYTE,
                     nullptr);
        // The default minifying filter needs mipmaps, and without them the texture would be
        // incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        m_textures.push_back(id);
    }
    return m_textures[static_cast<std::size_t>(page)];
}

UiRect TextCache::SolidUv() const {
    glm::vec2 at = GlyphAtlas::SolidPoint() / static_cast<float>(m_atlas.PageSize());
    // With zero width and height, every corner of a flat rectangle samples the same point.
    return {at.x, at.y, 0.0f, 0.0f};
}

void TextCache::Upload() {
    const int side = m_atlas.PageSize();
    for (int page = 0; page < m_atlas.PageCount(); ++page) {
        GlyphAtlas::Rows rows = m_atlas.TakeChangedRows(page);
        if (rows.first >= rows.last) {
            continue;
        }
        glBindTexture(GL_TEXTURE_2D, PageTexture(page));
        // Page rows are packed bytes, while GL by default expects rows aligned to 4. A row length
        // of 0 means the width being uploaded.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        // For changed rows 10 to 14 of a 512 page this sends 4 rows, starting at byte 5120.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, rows.first, side, rows.last - rows.first, GL_RED, GL_UNSIGNED_BYTE,
                        m_atlas.Pixels(page) + static_cast<std::size_t>(rows.first) * side);
    }
}

void TextCache::EndFrame() {
    if (m_atlas.Overflowed()) {
        m_atlas.Clear();
    }
}

}  // namespace tb::detail
