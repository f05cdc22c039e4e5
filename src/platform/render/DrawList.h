#pragma once
// What one camera draws: its view and a list of (mesh, material, model matrix) items plus
// billboard particles. Callers keep a DrawList alive and Clear() it each frame so the vectors
// keep their capacity.
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/render/RenderTypes.h"

namespace tb {

struct DrawItem {
    MeshId mesh = MeshId::None;
    MaterialId material = MaterialId::None;
    glm::mat4 model{1.0f};
};

// A camera-facing square of `size` metres, coloured, soft-edged.
struct Particle {
    glm::vec3 position{0.0f};
    float size = 1.0f;
    Color color{1.0f};
};

struct DrawList {
    std::vector<DrawItem> items;
    std::vector<Particle> particles;

    void Add(MeshId mesh, MaterialId material, const glm::mat4& model) { items.push_back({mesh, material, model}); }
    void Clear() {
        items.clear();
        particles.clear();
    }
};

enum class ClearMode {
    Sky,        // depth cleared, sky gradient painted
    Color,      // depth cleared, flat clear colour
    DepthOnly,  // keeps the picture below (overlay cameras)
    Nothing,
};

enum class ViewShadows {
    Render,  // render the shadow map for this view, then use it
    Reuse,   // use the map the last view rendered (mirrors, picture-in-picture)
    Off,
};

struct ViewDesc {
    glm::mat4 view{1.0f};        // world to camera (camera looks down +Z)
    glm::mat4 projection{1.0f};  // camera to clip
    // Empty: the whole surface. In pixels of the surface, origin bottom-left.
    PixelRect viewport;
    TargetId target = TargetId::None;  // None draws to the window
    ClearMode clear = ClearMode::Sky;
    Color clearColor{0.0f, 0.0f, 0.0f, 1.0f};
    // Culls front faces instead of back faces. A mirrored projection reverses the winding of
    // every triangle; inverting culling for that camera keeps the same faces visible.
    bool invertCulling = false;
    ViewShadows shadows = ViewShadows::Render;
};

struct FrameStats {
    int views = 0;
    int drawCalls = 0;  // one per draw submitted, however many instances it draws
    int glCalls = 0;    // every GL call from BeginFrame to EndFrame; 0 on a renderer without GL
    int triangles = 0;
    int skippedItems = 0;  // items naming a mesh or material that does not exist
    int glErrors = 0;
};

}  // namespace tb
