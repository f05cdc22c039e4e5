// Draw batches: runs of queued items that share a mesh (and, for the colour passes, a
// material) become one instanced draw, at most kMaxInstances at a time. Every instance of a
// view goes into one uniform buffer in a single upload; each draw binds its own range.
#include <algorithm>
#include <cstring>

#include <glm/glm.hpp>
#include <glm/matrix.hpp>

#include "platform/render/detail/GlRendererImpl.h"
#include "platform/render/detail/Shaders.h"

namespace tb::detail {
namespace {

constexpr GLsizeiptr kBlockBytes = static_cast<GLsizeiptr>(sizeof(GlInstance)) * shaders::kMaxInstances;

std::size_t RoundUp(std::size_t n, std::size_t step) {
    return (n + step - 1) / step * step;
}

}  // namespace

void GlRenderer::InitBatches() {
    glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &m_instanceAlign);
    m_instanceAlign = std::max(m_instanceAlign, 1);
    glGenBuffers(1, &m_instanceUbo);
}

void GlRenderer::ClearBatches() {
    m_batches.clear();
    m_instanceEnd = 0;
}

std::size_t GlRenderer::AddBatches(const std::vector<QueuedItem>& queue, bool byMaterial, bool normals) {
    const std::size_t first = m_batches.size();
    for (const QueuedItem& q : queue) {
        DrawBatch* batch = m_batches.size() > first ? &m_batches.back() : nullptr;
        if (batch == nullptr || batch->mesh != q.mesh || (byMaterial && batch->material != q.material) ||
            batch->count == shaders::kMaxInstances) {
            m_instanceEnd = RoundUp(m_instanceEnd, static_cast<std::size_t>(m_instanceAlign));
            batch = &m_batches.emplace_back(DrawBatch{q.mesh, q.material, static_cast<GLintptr>(m_instanceEnd), 0});
        }
        GlInstance instance;
        instance.model = *q.model;
        if (normals) {
            glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(*q.model)));
            for (int c = 0; c < 3; ++c) {
                instance.normalMatrix[c] = glm::vec4(n[c], 0.0f);
            }
        }
        // Room for a whole block past every batch's start, as each draw binds one. The bytes
        // are kept between views: what lies past the last instance is never read.
        const std::size_t room = m_instanceEnd + sizeof(GlInstance) + static_cast<std::size_t>(kBlockBytes);
        if (m_instanceBytes.size() < room) {
            m_instanceBytes.resize(std::max(room, m_instanceBytes.size() * 2));
        }
        std::memcpy(&m_instanceBytes[m_instanceEnd], &instance, sizeof(GlInstance));
        m_instanceEnd += sizeof(GlInstance);
        ++batch->count;
    }
    return m_batches.size();
}

void GlRenderer::UploadInstances() {
    if (m_batches.empty()) {
        return;
    }
    // Each draw binds a whole block's worth from its offset, so the buffer runs on past the
    // last instance.
    glBindBuffer(GL_UNIFORM_BUFFER, m_instanceUbo);
    glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(m_instanceEnd) + kBlockBytes, m_instanceBytes.data(),
                 GL_STREAM_DRAW);
}

void GlRenderer::BindInstances(const DrawBatch& batch) {
    glBindBufferRange(GL_UNIFORM_BUFFER, shaders::kInstanceBinding, m_instanceUbo, batch.offset, kBlockBytes);
}

}  // namespace tb::detail
