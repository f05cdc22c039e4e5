// The views that draw to the window go to an offscreen buffer when the quality settings ask for
// multisampling or a lower resolution: drawn there, resolved to single samples, then stretched
// onto the window before the UI, which stays sharp at the window's own size. GLES 3.0 and
// WebGL 2 resolve a multisampled buffer only into one of the same size and format, so the
// resolve always goes into our own buffer first and only that one is blitted to the window.
#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <glm/glm.hpp>

#include "platform/log/Log.h"
#include "platform/render/detail/GlRendererImpl.h"

namespace tb::detail {

void GlRenderer::SetQuality(const GraphicsQuality& asked) {
    if (m_maxSamples < 0) {
        glGetIntegerv(GL_MAX_SAMPLES, &m_maxSamples);
        m_maxSamples = std::max(m_maxSamples, 0);
    }
    GraphicsQuality q = asked;
    if (q.msaaSamples == kMsaaAuto) q.msaaSamples = m_softwareDriver ? 0 : 4;
    q.resolutionScale = std::isfinite(q.resolutionScale) ? std::clamp(q.resolutionScale, 0.25f, 1.0f) : 1.0f;
    q.msaaSamples = q.msaaSamples > 1 ? std::min(q.msaaSamples, m_maxSamples) : 0;
    if (q.msaaSamples == 1) q.msaaSamples = 0;
    if (!q.shadows) ReleaseShadowMap();
    m_quality = q;
}

bool GlRenderer::PrepareSceneBuffer() {
    const glm::ivec2 size =
        glm::max(glm::ivec2(glm::round(glm::vec2(m_surface) * m_quality.resolutionScale)), glm::ivec2(1));
    const int samples = m_quality.msaaSamples;
    if (m_surface.x <= 0 || m_surface.y <= 0 || (samples <= 1 && size == m_surface)) {
        FreeSceneBuffer();
        return false;
    }
    if (m_sceneBuffer.fbo != 0 && m_sceneBuffer.size == size && m_sceneBuffer.samples == samples) return true;
    FreeSceneBuffer();
    if (BuildSceneBuffer(size, samples)) return true;
    FreeSceneBuffer();
    // Said once: the window's views go on drawn directly, at full size and single samples.
    Log::Write(
        fmt::format("renderer: no {} x {} scene buffer with {} samples; drawing without it", size.x, size.y, samples));
    m_quality.msaaSamples = 0;
    m_quality.resolutionScale = 1.0f;
    return false;
}

namespace {

GLuint Renderbuffer(int samples, GLenum format, glm::ivec2 size) {
    GLuint rb = 0;
    glGenRenderbuffers(1, &rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb);
    if (samples > 1)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, size.x, size.y);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, format, size.x, size.y);
    return rb;
}

bool Framebuffer(GLuint& fbo, GLuint color, GLuint depth) {
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    if (depth != 0) glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete;
}

}  // namespace

bool GlRenderer::BuildSceneBuffer(glm::ivec2 size, int samples) {
    SceneBuffer& b = m_sceneBuffer;
    b.size = size;
    b.samples = samples;
    const bool multi = samples > 1;
    if (multi) {
        b.msColor = Renderbuffer(samples, GL_RGBA8, size);
        b.msDepth = Renderbuffer(samples, GL_DEPTH_COMPONENT24, size);
        if (!Framebuffer(b.msFbo, b.msColor, b.msDepth)) return false;
    }
    b.color = Renderbuffer(0, GL_RGBA8, size);
    if (!multi) b.depth = Renderbuffer(0, GL_DEPTH_COMPONENT24, size);
    return Framebuffer(b.fbo, b.color, b.depth);
}

void GlRenderer::FreeSceneBuffer() {
    m_sceneOffscreen = false;
    SceneBuffer& b = m_sceneBuffer;
    if (b.size.x == 0) return;  // none made: the usual frame at full size and single samples
    GLuint fbos[] = {b.msFbo, b.fbo};
    GLuint rbs[] = {b.msColor, b.msDepth, b.color, b.depth};
    glDeleteFramebuffers(2, fbos);
    glDeleteRenderbuffers(4, rbs);
    b = {};
}

void GlRenderer::ResolveScene() {
    if (!m_sceneDrawn) return;
    m_sceneDrawn = false;
    const SceneBuffer& b = m_sceneBuffer;
    // The scissor of the last view would clip the copies.
    glDisable(GL_SCISSOR_TEST);
    if (b.samples > 1) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, b.msFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, b.fbo);
        glBlitFramebuffer(0, 0, b.size.x, b.size.y, 0, 0, b.size.x, b.size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, b.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, b.size.x, b.size.y, 0, 0, m_surface.x, m_surface.y, GL_COLOR_BUFFER_BIT,
                      b.size == m_surface ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace tb::detail
