// Render targets: a colour texture (shown by UI images) and a depth buffer behind a framebuffer.
#include <fmt/format.h>
#include <glm/glm.hpp>

#include "platform/log/Log.h"
#include "platform/render/detail/GlResources.h"

namespace tb::detail {

// Each side is clamped on its own, so 5000 x 0 becomes 4096 x 1. The stored size is the clamped
// one, which BindSurface uses for a full viewport.
TargetId GlResources::CreateTarget(glm::ivec2 size) {
    size = glm::clamp(size, glm::ivec2(1), glm::ivec2(4096));
    GlTarget t;
    t.size = size;
    GLuint colour = UploadTexture(Image(size.x, size.y), false);
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Nothing is in the handle tables yet, so the three objects are deleted here by their GL
    // names.
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Write(fmt::format("render target {} x {}: framebuffer incomplete (0x{:x})", size.x, size.y, status));
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteRenderbuffers(1, &t.depth);
        glDeleteTextures(1, &colour);
        return TargetId::None;
    }
    // The last flag makes DestroyTexture refuse this id, so the picture cannot vanish while the
    // framebuffer still draws into it.
    t.texture = TextureId{m_textures.Add({colour, size, true, true})};
    return TargetId{m_targets.Add(t)};
}

void GlResources::DestroyTarget(TargetId target) {
    auto t = m_targets.Take(static_cast<std::uint32_t>(target));
    if (!t) {
        return;
    }
    glDeleteFramebuffers(1, &t->fbo);
    glDeleteRenderbuffers(1, &t->depth);
    // Taken straight from the table because DestroyTexture ignores pictures owned by a target. An
    // unknown or already destroyed target has returned above.
    if (auto texture = m_textures.Take(static_cast<std::uint32_t>(t->texture))) {
        glDeleteTextures(1, &texture->id);
    }
}

}  // namespace tb::detail
