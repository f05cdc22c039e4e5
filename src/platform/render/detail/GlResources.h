#pragma once
// The GL objects behind the renderer's handles: meshes, materials, textures and render targets.
#include <array>
#include <filesystem>
#include <utility>

#include <glm/vec3.hpp>

#include "platform/render/Image.h"
#include "platform/render/Material.h"
#include "platform/render/MeshData.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/detail/Gl.h"
#include "platform/render/detail/HandleTable.h"

namespace tb::detail {

struct GlMesh {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ibo = 0;
    GLsizei indexCount = 0;
    glm::vec3 centre{0.0f};  // of the bounding sphere, in mesh coordinates
    float radius = 0.0f;
};

struct GlMaterial {
    MaterialDesc desc;
    GLuint texture = 0;       // shared per texture kind, owned by the resources
    GLuint dirt = 0;          // the pattern a trail shows, for materials with one
    std::uint32_t order = 0;  // creation number, for sorting draws by material
};

struct GlTexture {
    GLuint id = 0;
    glm::ivec2 size{0};
    bool flipV = false;  // a target's picture, stored bottom row first
    bool ownedByTarget = false;
};

struct GlTarget {
    GLuint fbo = 0;
    GLuint depth = 0;
    TextureId texture = TextureId::None;
    glm::ivec2 size{0};
};

class GlResources {
public:
    GlResources(int textureSize, std::filesystem::path textureCache)
        : m_textureSize(textureSize), m_textureCache(std::move(textureCache)) {}
    GlResources(const GlResources&) = delete;
    GlResources& operator=(const GlResources&) = delete;
    ~GlResources();

    MeshId CreateMesh(const MeshData& mesh);
    void DestroyMesh(MeshId mesh);
    const GlMesh* Mesh(MeshId mesh) const { return m_meshes.Find(static_cast<std::uint32_t>(mesh)); }

    MaterialId CreateMaterial(const MaterialDesc& desc);
    void DestroyMaterial(MaterialId material);
    const GlMaterial* Material(MaterialId material) const {
        return m_materials.Find(static_cast<std::uint32_t>(material));
    }

    TextureId CreateTexture(const Image& image);
    void DestroyTexture(TextureId texture);
    const GlTexture* Texture(TextureId texture) const { return m_textures.Find(static_cast<std::uint32_t>(texture)); }

    TargetId CreateTarget(glm::ivec2 size);
    void DestroyTarget(TargetId target);
    const GlTarget* Target(TargetId target) const { return m_targets.Find(static_cast<std::uint32_t>(target)); }

    GLuint White() { return PatternTexture(TextureKind::None); }
    // The pattern a material of `kind` would upload at its creation, made now.
    void PreparePattern(TextureKind kind) { PatternTexture(kind); }

private:
    GLuint PatternTexture(TextureKind kind);

    int m_textureSize;
    std::filesystem::path m_textureCache;
    HandleTable<GlMesh> m_meshes;
    HandleTable<GlMaterial> m_materials;
    HandleTable<GlTexture> m_textures;
    HandleTable<GlTarget> m_targets;
    std::array<GLuint, 8> m_patterns{};  // by TextureKind, made on first use
    std::uint32_t m_materialCount = 0;
};

// Uploads RGBA8 rows top to bottom; `repeat` picks wrapping and mipmaps for patterns.
GLuint UploadTexture(const Image& image, bool repeat);

}  // namespace tb::detail
