// The directional light's shadow map: an orthographic depth picture of the shadow casters,
// fitted to a square in front of the camera and snapped to whole texels so that shadow edges
// do not crawl as the camera moves.
#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>

#include "platform/log/Log.h"
#include "platform/render/CameraMath.h"
#include "platform/render/detail/Frustum.h"
#include "platform/render/detail/GlRendererImpl.h"

namespace tb::detail {

void GlRenderer::ReleaseShadowMap() {
    glDeleteFramebuffers(1, &m_shadowFbo);
    glDeleteTextures(1, &m_shadowTexture);
    m_shadowFbo = 0;
    m_shadowTexture = 0;
    m_shadowValid = false;
}

bool GlRenderer::EnsureShadowMap() {
    if (m_shadowTexture != 0 || m_shadowFailed) {
        return m_shadowTexture != 0;
    }
    int size = std::clamp(m_options.shadowMapSize, 256, 8192);
    m_options.shadowMapSize = size;
    glGenTextures(1, &m_shadowTexture);
    glBindTexture(GL_TEXTURE_2D, m_shadowTexture);
    // 16 bits are ample for the light's few hundred metres of depth (steps of millimetres
    // under a bias of decimetres), at half the memory of a 24-bit map.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    // Linear filtering on a compared lookup gives each tap a 2 x 2 blend for free.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &m_shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_shadowTexture, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        // Once: the views go on unshadowed rather than asking again every frame.
        Log::Write(
            fmt::format("renderer: shadow map framebuffer incomplete (0x{:x}), drawing without shadows", status));
        glDeleteFramebuffers(1, &m_shadowFbo);
        glDeleteTextures(1, &m_shadowTexture);
        m_shadowFbo = 0;
        m_shadowTexture = 0;
        m_shadowFailed = true;
        return false;
    }
    return true;
}

glm::mat4 GlRenderer::FitLight(const glm::mat4& view) const {
    glm::mat4 camera = glm::inverse(view);
    glm::vec3 eye = camera[3];
    glm::vec3 forward = glm::normalize(glm::vec3(camera[2]));
    float half = std::max(m_env.shadowDistance, 1.0f) * 0.5f;
    glm::vec3 focus = eye + forward * (half * 0.75f);
    glm::vec3 dir = glm::normalize(m_env.light.direction + glm::vec3(0.0f, -1e-9f, 0.0f));
    glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::mat4 lightView = LookAtLH(glm::vec3(0.0f), dir, up);
    glm::vec3 f = lightView * glm::vec4(focus, 1.0f);
    float texel = 2.0f * half / static_cast<float>(m_options.shadowMapSize);
    f.x = std::floor(f.x / texel) * texel;
    f.y = std::floor(f.y / texel) * texel;
    // Deep enough to catch casters well above the covered square (hills, trees, the sun low).
    float depth = half + 200.0f;
    glm::mat4 proj = glm::orthoLH_NO(f.x - half, f.x + half, f.y - half, f.y + half, f.z - depth, f.z + depth);
    return proj * lightView;
}

void GlRenderer::FitShadowMap(const glm::mat4& view) {
    m_lightViewProj = FitLight(view);
    Frustum frustum(m_lightViewProj);
    std::erase_if(m_casters, [&frustum](const QueuedItem& q) { return !frustum.Touches(q.centre, q.radius); });
    // By mesh alone: depth needs no material, so every copy of a mesh is one draw.
    std::sort(m_casters.begin(), m_casters.end(),
              [](const QueuedItem& a, const QueuedItem& b) { return a.key != b.key ? a.key < b.key : a.seq < b.seq; });
}

void GlRenderer::RenderShadowMap(std::size_t end) {
    int size = m_options.shadowMapSize;
    glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFbo);
    glViewport(0, 0, size, size);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Both sides: terrain is one-sided and thin casters must not leak light.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    m_depth.Use();
    glUniformMatrix4fv(m_depthViewProj, 1, GL_FALSE, glm::value_ptr(m_lightViewProj));
    const GlMesh* mesh = nullptr;
    for (std::size_t i = 0; i < end; ++i) {
        const DrawBatch& b = m_batches[i];
        if (b.mesh != mesh) {
            mesh = b.mesh;
            glBindVertexArray(mesh->vao);
        }
        BindInstances(b);
        glDrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr, b.count);
        ++m_stats.drawCalls;
        m_stats.triangles += mesh->indexCount / 3 * b.count;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    m_shadowValid = true;
}

}  // namespace tb::detail
