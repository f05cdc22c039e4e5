// The UI pass: quads batched into one stream buffer until the texture changes. Labels draw from
// the glyph atlas and flat rectangles from its solid corner, so a canvas of panels and text is
// one draw; only pictures (icons, targets) break the batch.
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/detail/GlRendererImpl.h"

namespace tb::detail {

void GlRenderer::PrepareText(const UiList& ui) {
    for (std::size_t i = 0; i < ui.Size(); ++i) {
        if (ui[i].kind == UiItem::Kind::Text) {
            m_text.Place(ui[i].text);
        }
    }
    m_text.Upload();
}

void GlRenderer::RenderOverlay(const UiList& ui) {
    ResolveScene();  // the UI goes over the finished 3D picture
    if (ui.Size() == 0 || m_surface.x <= 0 || m_surface.y <= 0 || !UiProgram()) {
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
    const UiRect solid = m_text.SolidUv();
    GLuint current = m_text.PageTexture(0);
    bool onPage = true;  // whether `current` is an atlas page, whose solid corner flat quads use
    m_uiVertices.clear();
    for (std::size_t i = 0; i < ui.Size(); ++i) {
        const UiItem& item = ui[i];
        if (item.kind == UiItem::Kind::Text) {
            for (const TextCache::GlyphQuad& g : m_text.Place(item.text)) {
                GLuint page = m_text.PageTexture(g.page);
                if (page != current) {
                    FlushUi(current, onPage);
                    current = page;
                    onPage = true;
                }
                PushQuad(g.rect, g.uv, item.text.color);
            }
            continue;
        }
        const UiQuad& q = item.quad;
        GLuint texture = onPage ? current : m_text.PageTexture(0);
        bool page = true;
        UiRect uv = solid;
        if (const GlTexture* t = m_res.Texture(q.texture)) {
            texture = t->id;
            page = false;
            uv = q.uv;
            if (t->flipV) {
                uv = {uv.x, 1.0f - uv.y, uv.width, -uv.height};
            }
        }
        if (texture != current) {
            FlushUi(current, onPage);
            current = texture;
            onPage = page;
        }
        PushQuad(q.rect, uv, q.color, q.radius > 0.0f ? q.radius : -1.0f);
    }
    FlushUi(current, onPage);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
}

void GlRenderer::PushQuad(const UiRect& r, const UiRect& uv, const Color& color, float radius) {
    float x1 = r.x + r.width;
    float y1 = r.y + r.height;
    float u1 = uv.x + uv.width;
    float v1 = uv.y + uv.height;
    const glm::vec2 half{r.width * 0.5f, r.height * 0.5f};
    const glm::vec3 shape{half, radius};
    UiVertex a{{r.x, r.y}, {uv.x, uv.y}, color, -half, shape};
    UiVertex b{{x1, r.y}, {u1, uv.y}, color, {half.x, -half.y}, shape};
    UiVertex c{{x1, y1}, {u1, v1}, color, half, shape};
    UiVertex d{{r.x, y1}, {uv.x, v1}, color, {-half.x, half.y}, shape};
    m_uiVertices.insert(m_uiVertices.end(), {a, b, c, a, c, d});
}

void GlRenderer::FlushUi(GLuint texture, bool glyphPage) {
    if (m_uiVertices.empty()) {
        return;
    }
    // Glyphs made since the last draw reach their page first.
    m_text.Upload();
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform1f(m_uiCoverage, glyphPage ? 1.0f : 0.0f);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_uiVertices.size() * sizeof(UiVertex)), m_uiVertices.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_uiVertices.size()));
    ++m_stats.drawCalls;
    m_stats.triangles += static_cast<int>(m_uiVertices.size() / 3);
    m_uiVertices.clear();
}

}  // namespace tb::detail
