#pragma once
// Triangle meshes on the CPU side: what the procedural builders make and a renderer uploads.
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace tb {

struct Vertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;  // three per triangle

    bool IsEmpty() const { return indices.empty(); }
    std::size_t TriangleCount() const { return indices.size() / 3; }
};

}  // namespace tb
