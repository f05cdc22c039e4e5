#pragma once
// Draws a procedural mesh with a material at its object's transform; hidden while its object
// is inactive or it is disabled. A terrain on the same object (see TerrainSource) wins over
// `shape`; shape "heightfield" draws the grid held in `heights` instead.
//
// Sizes: box `size`; sphere diameter size.x; cylinder, capsule and cone diameter size.x and
// height size.y; plane size.x by size.z.
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/render/Material.h"
#include "platform/render/MeshData.h"
#include "platform/render/TrailMask.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"

namespace tb {

enum class MeshShape { Box, Cylinder, Capsule, Sphere, Cone, Plane, Heightfield };

class MeshRenderer : public Component {
    TB_COMPONENT_TYPE(MeshRenderer)
public:
    MeshShape shape = MeshShape::Box;
    glm::vec3 size{1.0f};
    int segments = 24;
    Color color{1.0f};  // alpha below 1 is transparent
    TextureKind texture = TextureKind::None;
    float textureScale = 1.0f;
    bool unlit = false;
    bool castShadows = true;
    bool doubleSided = false;
    // For shape "heightfield": `columns` heights per row, `cellSize` metres apart.
    Array<float> heights;
    int columns = 0;
    float cellSize = 1.0f;

    static void Reflect(TypeBuilder<MeshRenderer>& t);
    static const std::vector<MeshRenderer*>& all();
    // Counts renderers coming alive: unchanged, all() holds none that is new since.
    static std::uint64_t arrivals();

    MaterialDesc Material() const;
    // Trails worn into this surface, each kept under the component that laid it (TrailPath);
    // the render system paints them into the material's trail mask.
    void SetTrail(const Component* owner, TrailLine line);
    void ClearTrail(const Component* owner);
    std::vector<TrailLine> Trails() const;
    std::uint64_t trailRevision() const { return m_trailRevision; }
    // The local x by z, in metres, that a terrain's or a heightfield's uvs span from 0 (their
    // uvs are metres); 0 by 0 for other shapes, which take no trail.
    glm::vec2 UvArea() const;
    // The mesh to draw; `shared` is false for meshes only this renderer can use (terrain).
    MeshData BuildMesh(bool& shared) const;

    // What the render system uploaded for this renderer.
    struct Gpu {
        unsigned owner = 0;  // the render system's serial; 0: nothing uploaded
        MeshId mesh = MeshId::None;
        bool ownsMesh = false;
        MaterialId material = MaterialId::None;
        MaterialDesc desc;
        MeshShape shape = MeshShape::Box;
        glm::vec3 size{0.0f};
        int segments = 0;
        std::size_t heightCount = 0;
        TextureId trail = TextureId::None;  // the mask, owned by the render system
        glm::vec2 trailScale{0.0f};
        std::uint64_t trailRevision = 0;  // of the trails the mask was painted from
    };
    Gpu& gpu() { return m_gpu; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Gpu m_gpu;
    std::vector<std::pair<const Component*, TrailLine>> m_trails;
    std::uint64_t m_trailRevision = 0;
};

const char* ToString(MeshShape shape);

}  // namespace tb
