// The UI pass: quads batched into one stream buffer until the texture changes; each string is
// its own cached texture.
#include <cmath>

#include <glm/gtc/type_ptr.hpp>

#include "platform/render/detail/GlRendererImpl.h"

namespace tb::detail {

void GlRenderer::RenderOverlay(const UiList& ui) {
    if (ui.Size() == 0 || m_surface.x <= 0 || m_surface.y <= 0) {
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, m_surface.x, m_surface.y);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    m_ui.Use();
    glUniform2f(m_uiScreen, static_cast<float>(m_surface.x), static_cast<float>(m_surface.y));
    glUniform1i(m_uiTexture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(m_uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_uiVbo);
    GLuint current = m_res.White();
    m_uiVertices.clear();
    for (std::size_t i = 0; i < ui.Size(); ++i) {
        const UiItem& item = ui[i];
        if (item.kind == UiItem::Kind::Text) {
            FlushUi(current);
            DrawText(item.text);
            continue;
        }
        const UiQuad& q = item.quad;
        GLuint texture = m_res.White();
        UiRect uv = q.uv;
        if (const GlTexture* t = m_res.Texture(q.texture)) {
            texture = t->id;
            if (t->flipV) {
                uv = {uv.x, 1.0f - uv.y, uv.width, -uv.height};
            }
        }
        if (texture != current) {
            FlushUi(current);
            current = texture;
        }
        PushQuad(q.rect, uv, q.color);
    }
    FlushUi(current);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
}

void GlRenderer::PushQuad(const UiRect& r, const UiRect& uv, const Color& color) {
    float x1 = r.x + r.width;
    float y1 = r.y + r.height;
    float u1 = uv.x + uv.width;
    float v1 = uv.y + uv.height;
    UiVertex a{{r.x, r.y}, {uv.x, uv.y}, color};
    UiVertex b{{x1, r.y}, {u1, uv.y}, color};
    UiVertex c{{x1, y1}, {u1, v1}, color};
    UiVertex d{{r.x, y1}, {uv.x, v1}, color};
    m_uiVertices.insert(m_uiVertices.end(), {a, b, c, a, c, d});
}

void GlRenderer::FlushUi(GLuint texture) {
    if (m_uiVertices.empty()) {
        return;
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_uiVertices.size() * sizeof(UiVertex)), m_uiVertices.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_uiVertices.size()));
    ++m_stats.drawCalls;
    m_stats.triangles += static_cast<int>(m_uiVertices.size() / 3);
    m_uiVertices.clear();
}

void GlRenderer::DrawText(const UiText& text) {
    const TextCache::Entry* entry = m_text.Get(text.text, text.pixelSize, text.style);
    if (entry == nullptr) {
        return;
    }
    auto w = static_cast<float>(entry->size.x);
    float x = text.position.x;
    if (text.align == TextAlign::Center) {
        x -= w * 0.5f;
    } else if (text.align == TextAlign::Right) {
        x -= w;
    }
    // Whole pixels keep the glyphs as sharp as the font engine drew them.
    UiRect rect{std::round(x), std::round(text.position.y), w, static_cast<float>(entry->size.y)};
    PushQuad(rect, {0.0f, 0.0f, 1.0f, 1.0f}, text.color);
    FlushUi(entry->texture);
}

}  // namespace tb::detail
