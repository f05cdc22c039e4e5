// Flat-faced shapes: box and plane.
#include <algorithm>

#include <glm/glm.hpp>

#include "platform/render/MeshBuilder.h"

namespace tb::meshes {
namespace {

// One face of a box centred on the origin: its centre is n x distance (n unit, outward),
// u and v are half edges along the texture's s and t axes; the winding follows n.
void AddFace(MeshData& m, glm::vec3 n, float distance, glm::vec3 u, glm::vec3 v) {
    glm::vec3 corner = n * distance - u - v;
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.push_back({corner, n, {0.0f, 0.0f}});
    m.vertices.push_back({corner + 2.0f * u, n, {1.0f, 0.0f}});
    m.vertices.push_back({corner + 2.0f * u + 2.0f * v, n, {1.0f, 1.0f}});
    m.vertices.push_back({corner + 2.0f * v, n, {0.0f, 1.0f}});
    bool along = glm::dot(glm::cross(u, v), n) >= 0.0f;
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) {
        m.indices.push_back(base + (along ? i : (i == 1u ? 3u : i == 3u ? 1u : i)));
    }
}

}  // namespace

MeshData Box(const glm::vec3& size) {
    glm::vec3 h = glm::abs(size) * 0.5f;
    MeshData m;
    m.vertices.reserve(24);
    m.indices.reserve(36);
    const glm::vec3 x{h.x, 0, 0};
    const glm::vec3 y{0, h.y, 0};
    const glm::vec3 z{0, 0, h.z};
    // Seen from outside, s runs left to right and t upwards.
    AddFace(m, {1, 0, 0}, h.x, z, y);
    AddFace(m, {-1, 0, 0}, h.x, -z, y);
    AddFace(m, {0, 1, 0}, h.y, x, z);
    AddFace(m, {0, -1, 0}, h.y, x, -z);
    AddFace(m, {0, 0, 1}, h.z, -x, y);
    AddFace(m, {0, 0, -1}, h.z, x, y);
    return m;
}

MeshData Plane(float width, float depth, int cells) {
    int n = std::max(cells, 1);
    MeshData m;
    m.vertices.reserve(static_cast<std::size_t>(n + 1) * (n + 1));
    m.indices.reserve(static_cast<std::size_t>(n) * n * 6);
    for (int r = 0; r <= n; ++r) {
        for (int c = 0; c <= n; ++c) {
            float s = static_cast<float>(c) / n;
            float t = static_cast<float>(r) / n;
            m.vertices.push_back({{(s - 0.5f) * width, 0.0f, (t - 0.5f) * depth}, {0, 1, 0}, {s, t}});
        }
    }
    auto at = [n](int r, int c) { return static_cast<std::uint32_t>(r * (n + 1) + c); };
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            // cross(+Z, +X) = +Y: go along z first, then x.
            m.indices.insert(m.indices.end(),
                             {at(r, c), at(r + 1, c), at(r + 1, c + 1), at(r, c), at(r + 1, c + 1), at(r, c + 1)});
        }
    }
    return m;
}

}  // namespace tb::meshes
