// Billboard particles: squares facing the camera, built on the CPU into one stream buffer and
// drawn back to front in a single call.
#include <algorithm>

#include <glm/gtc/type_ptr.hpp>

#include "platform/render/detail/GlRendererImpl.h"

namespace tb::detail {

// Sets no blend or depth state, so the caller's applies. The caller's list is never reordered:
// sorting works on pairs of distance and index.
void GlRenderer::DrawParticles(const std::vector<Particle>& particles, const glm::mat4& view, const glm::mat4& viewProj,
                               const glm::vec3& eye) {
    if (particles.empty()) {
        return;
    }
    m_particleOrder.clear();
    for (std::uint32_t i = 0; i < particles.size(); ++i) {
        // The squared distance sorts in the same order as the distance and saves a square root:
        // particles 2 and 5 away get 4 and 25, so the second is drawn first.
        glm::vec3 d = particles[i].position - eye;
        m_particleOrder.push_back({glm::dot(d, d), i});
    }
    std::sort(m_particleOrder.begin(), m_particleOrder.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    // The rows of the view's rotation are the camera's axes in the world.
    glm::vec3 right{view[0][0], view[1][0], view[2][0]};
    glm::vec3 up{view[0][1], view[1][1], view[2][1]};
    m_particleVertices.clear();
    for (const auto& [distance, index] : m_particleOrder) {
        const Particle& p = particles[index];
        // Half the size goes to each side of the centre, so a size of 2 spans -1 to 1 along both
        // camera axes.
        glm::vec3 r = right * (p.size * 0.5f);
        glm::vec3 u = up * (p.size * 0.5f);
        ParticleVertex a{p.position - r - u, {0, 0}, p.color};
        ParticleVertex b{p.position + r - u, {1, 0}, p.color};
        ParticleVertex c{p.position + r + u, {1, 1}, p.color};
        ParticleVertex d{p.position - r + u, {0, 1}, p.color};
        // Triangles a-b-c and a-c-d share the diagonal a-c. With no index buffer, that is six
        // vertices a particle, matching the two triangles counted in the stats below.
        m_particleVertices.insert(m_particleVertices.end(), {a, b, c, a, c, d});
    }
    glDisable(GL_CULL_FACE);
    m_particle.Use();
    glUniformMatrix4fv(m_particleViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glBindVertexArray(m_particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_particleVbo);
    // Replacing the whole store each time lets the driver hand out fresh memory instead of waiting
    // for an earlier draw to finish with the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_particleVertices.size() * sizeof(ParticleVertex)),
                 m_particleVertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_particleVertices.size()));
    ++m_stats.drawCalls;
    m_stats.triangles += static_cast<int>(particles.size()) * 2;
    glEnable(GL_CULL_FACE);
}

}  // namespace tb::detail
