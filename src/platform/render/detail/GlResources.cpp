/*
 * Turns meshes, materials and pictures into GL objects, hands out ids for them and deletes the
 * objects again. Each create method checks its input or shares an existing object, then stores a
 * record in a handle table whose key becomes the id. Repeating patterns are kept apart, in one
 * slot per kind, and shared by the materials that use them. The GL context must be current for
 * uploads and for the destructor.
 */
#include "platform/render/detail/GlResources.h"

#include <algorithm>
#include <cstddef>

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/glm.hpp>

#include "platform/log/Log.h"
#include "platform/render/MipChain.h"
#include "platform/render/ProceduralTexture.h"

namespace tb::detail {
namespace {

// The sphere around the bounding box, not the tightest one: corners (0, 0, 0) and (2, 4, 4) give
// centre (1, 2, 2) and radius 3. Needs at least one vertex, which CreateMesh checks first.
void Bounds(const MeshData& mesh, GlMesh& out) {
    glm::vec3 lo(mesh.vertices.front().position);
    glm::vec3 hi(lo);
    for (const Vertex& v : mesh.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    out.centre = (lo + hi) * 0.5f;
    out.radius = glm::length(hi - lo) * 0.5f;
}

}  // namespace

GLuint UploadTexture(const Image& image, bool repeat) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.rgba.data());
    GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The chain must reach 1 x 1: a mipmapped texture with levels missing is incomplete and
    // samples as black.
    if (repeat) {
        // The levels made here, not by glGenerateMipmap (see MipChain.h).
        const Image* above = &image;
        Image level;
        for (GLint n = 1; above->width > 1 || above->height > 1; ++n) {
            level = HalfSize(*above);
            glTexImage2D(GL_TEXTURE_2D, n, GL_RGBA8, level.width, level.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         level.rgba.data());
            above = &level;
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        // GL's default minifying filter expects mipmaps, so with a single level this line is what
        // makes the texture usable.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    return id;
}

GlResources::~GlResources() {
    m_meshes.ForEach([](GlMesh& m) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    });
    // A target's colour picture is an entry in m_textures, so the loop after this one deletes it.
    // Materials need no loop because they only refer to patterns.
    m_targets.ForEach([](GlTarget& t) {
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteRenderbuffers(1, &t.depth);
    });
    m_textures.ForEach([](GlTexture& t) { glDeleteTextures(1, &t.id); });
    for (GLuint id : m_patterns) {
        if (id != 0) {
            glDeleteTextures(1, &id);
        }
    }
}

// Returns None for empty input or a bad index, before any GL object exists, so a refusal leaves
// nothing to clean up.
MeshId GlResources::CreateMesh(const MeshData& mesh) {
    if (mesh.IsEmpty() || mesh.vertices.empty()) {
        return MeshId::None;
    }
    auto count = static_cast<std::uint32_t>(mesh.vertices.size());
    // An index past the last vertex would make the draw read outside the vertex buffer.
    if (std::any_of(mesh.indices.begin(), mesh.indices.end(), [count](std::uint32_t i) { return i >= count; })) {
        Log::Write(fmt::format("mesh: an index is beyond its {} vertices, mesh not made", count));
        return MeshId::None;
    }
    GlMesh m;
    // Drops a trailing incomplete triangle: 8 indices are drawn as 6, though the buffer still
    // holds all 8.
    m.indexCount = static_cast<GLsizei>(mesh.indices.size() - mesh.indices.size() % 3);
    Bounds(mesh, m);
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Vertex)), mesh.vertices.data(),
                 GL_STATIC_DRAW);
    // The vertex array records this binding, so it must be made while the vertex array is bound.
    // The draws then need only bind the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    glBindVertexArray(0);
    return MeshId{m_meshes.Add(m)};
}

void GlResources::DestroyMesh(MeshId mesh) {
    if (auto m = m_meshes.Take(static_cast<std::uint32_t>(mesh))) {
        glDeleteVertexArrays(1, &m->vao);
        glDeleteBuffers(1, &m->vbo);
        glDeleteBuffers(1, &m->ibo);
    }
}

MaterialId GlResources::CreateMaterial(const MaterialDesc& desc) {
    const bool trail = desc.trail != TextureId::None;
    // The order number counts up from 1 and is not reused after a destroy. A dirt of 0 makes
    // BindTrail switch the trail off.
    GlMaterial m{desc, PatternTexture(desc.texture), trail ? PatternTexture(TextureKind::Dirt) : 0u, ++m_materialCount};
    return MaterialId{m_materials.Add(m)};
}

void GlResources::DestroyMaterial(MaterialId material) {
    // No GL call here: the pattern textures are shared and stay until the destructor.
    m_materials.Take(static_cast<std::uint32_t>(material));
}

TextureId GlResources::CreateTexture(const Image& image) {
    // GL reads width x height x 4 bytes whatever the vector holds, so 2 x 3 pixels must come with
    // exactly 24. The cast comes first so that the product is computed in size_t.
    if (image.IsEmpty() || image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        Log::Write(fmt::format("texture: {} x {} picture with {} bytes, not made", image.width, image.height,
                               image.rgba.size()));
        return TextureId::None;
    }
    return TextureId{m_textures.Add({UploadTexture(image, false), {image.width, image.height}})};
}

void GlResources::DestroyTexture(TextureId texture) {
    const GlTexture* t = Texture(texture);
    if (t == nullptr || t->ownedByTarget) {
        return;  // a target's picture goes with its target
    }
    GLuint id = m_textures.Take(static_cast<std::uint32_t>(texture))->id;
    glDeleteTextures(1, &id);
}

GLuint GlResources::PatternTexture(TextureKind kind) {
    auto index = static_cast<std::size_t>(kind);
    // A kind beyond the array falls back to slot 0. The upload below then uses the corrected
    // index, so slot and picture agree.
    if (index >= m_patterns.size()) {
        index = 0;
    }
    if (m_patterns[index] == 0) {
        m_patterns[index] =
            UploadTexture(SharedTexture(static_cast<TextureKind>(index), m_textureSize, m_textureCache), true);
    }
    return m_patterns[index];
}

}  // namespace tb::detail
