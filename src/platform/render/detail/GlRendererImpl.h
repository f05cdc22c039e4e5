#pragma once
// The GL renderer's state. Its work is split by pass: GlRenderer.cpp (resources, frames,
// read-back), GlViewPass.cpp, GlBatches.cpp, GlShadowPass.cpp, GlParticles.cpp, GlOverlay.cpp,
// GlPrewarm.cpp.
#include <memory>
#include <vector>

#include <glm/mat3x3.hpp>

#include "platform/render/Renderer.h"
#include "platform/render/detail/GlProgram.h"
#include "platform/render/detail/GlResources.h"
#include "platform/render/detail/TextCache.h"

namespace tb::detail {

// A draw item with its handles looked up, as the passes sort and draw it.
struct QueuedItem {
    const GlMesh* mesh = nullptr;
    const GlMaterial* material = nullptr;
    const glm::mat4* model = nullptr;
    glm::vec3 centre{0.0f};  // world bounding sphere
    float radius = 0.0f;
    std::uint32_t group = 0;  // opaque: the material's texture, the first thing sorted on
    std::uint64_t key = 0;    // opaque: material then mesh; transparent: distance; casters: mesh
    std::uint32_t seq = 0;    // place in the draw list: equal keys keep the list's order
};

// One instance in the "Instances" uniform block, laid out as std140 lays it out (a mat3 is
// three columns of four floats).
struct GlInstance {
    glm::mat4 model{1.0f};
    glm::vec4 normalMatrix[3]{};
};
static_assert(sizeof(GlInstance) == 112);

// Consecutive queued items of one mesh (and material) drawn by one instanced call; its
// instances start `offset` bytes into the frame's instance buffer.
struct DrawBatch {
    const GlMesh* mesh = nullptr;
    const GlMaterial* material = nullptr;
    GLintptr offset = 0;
    GLsizei count = 0;
};

struct SceneUniforms {
    GLint viewProj, baseColor, texture, textureScale, unlit, toLight, lightColor, ambientSky, ambientGround, eye, fog,
        fogColor, shadowMap, lightViewProj, shadow, trail, dirt, trailScale;
};

struct ParticleVertex {
    glm::vec3 position;
    glm::vec2 uv;
    glm::vec4 color;
};

struct UiVertex {
    glm::vec2 position;
    glm::vec2 uv;
    glm::vec4 color;
    glm::vec2 local;  // from the quad's centre, pixels
    glm::vec3 shape;  // half width, half height, corner radius; radius below 0: a plain quad
};

class GlRenderer final : public Renderer {
public:
    GlRenderer(GraphicsApi api, const RendererOptions& options, bool softwareDriver);
    ~GlRenderer() override;
    bool Init(std::string& error);

    GraphicsApi Api() const override { return m_api; }
    MeshId CreateMesh(const MeshData& mesh) override { return m_res.CreateMesh(mesh); }
    void DestroyMesh(MeshId mesh) override { m_res.DestroyMesh(mesh); }
    MaterialId CreateMaterial(const MaterialDesc& desc) override { return m_res.CreateMaterial(desc); }
    void DestroyMaterial(MaterialId material) override { m_res.DestroyMaterial(material); }
    TextureId CreateTexture(const Image& image) override { return m_res.CreateTexture(image); }
    void DestroyTexture(TextureId texture) override { m_res.DestroyTexture(texture); }
    TargetId CreateTarget(glm::ivec2 size) override { return m_res.CreateTarget(size); }
    void DestroyTarget(TargetId target) override { m_res.DestroyTarget(target); }
    TextureId TargetTexture(TargetId target) const override;
    glm::ivec2 TargetSize(TargetId target) const override;
    void PrepareTexture(TextureKind kind) override { m_res.PreparePattern(kind); }
    void PrepareText(const UiList& ui) override;

    void BeginFrame(glm::ivec2 surface) override;
    void SetEnvironment(const Environment& environment) override { m_env = environment; }
    void RenderView(const ViewDesc& view, const DrawList& list) override;
    void Prewarm() override;
    void RenderOverlay(const UiList& ui) override;
    void EndFrame() override;
    const FrameStats& Stats() const override { return m_stats; }
    glm::vec2 MeasureText(const std::string& text, float pixelSize, FontStyle style) override {
        return m_text.Measure(text, pixelSize, style);
    }
    bool ReadPixels(Image& out, TargetId target) override;
    void SetQuality(const GraphicsQuality& quality) override;

private:
    // The scene, depth, sky and particle programs, built on first use (a software driver takes
    // some 10 ms over them, which the start need not wait for): false, said once in the log,
    // when they cannot be built.
    bool UiProgram();
    bool ScenePrograms();
    bool BuildScenePrograms(std::string& error);
    // GlViewPass.cpp
    void QueueItems(const DrawList& list, const glm::mat4& viewProj, const glm::vec3& eye, bool casters);
    // The view's passes over what QueueItems (or Prewarm) queued.
    void DrawQueued(const ViewDesc& view, const std::vector<Particle>& particles, bool shadows, bool renderShadows);
    void BindSurface(const ViewDesc& view);
    void DrawSky(const glm::mat4& viewProj);
    void SetSceneFrame(const glm::mat4& viewProj, const glm::vec3& eye, bool shadows);
    void DrawBatches(std::size_t begin, std::size_t end);
    void BindTrail(const GlMaterial& material);
    // GlBatches.cpp: the view's batches and their instances, uploaded once before its passes.
    void InitBatches();
    void ClearBatches();
    // Returns where the queue's batches end; `byMaterial` false batches by mesh alone.
    std::size_t AddBatches(const std::vector<QueuedItem>& queue, bool byMaterial, bool normals);
    void UploadInstances();
    void BindInstances(const DrawBatch& batch);
    // GlShadowPass.cpp
    // Made on the first view that draws shadows: scenes without any never pay for the map.
    bool EnsureShadowMap();
    void FitShadowMap(const glm::mat4& view);  // fits the light and keeps the casters it sees
    void RenderShadowMap(std::size_t end);     // draws batches [0, end)
    glm::mat4 FitLight(const glm::mat4& view) const;
    void ReleaseShadowMap();
    // GlSceneBuffer.cpp: where the window's views draw when scaled or multisampled.
    bool PrepareSceneBuffer();  // true when this frame's window views go to it
    bool BuildSceneBuffer(glm::ivec2 size, int samples);
    void FreeSceneBuffer();
    void ResolveScene();  // onto the window, once the views are drawn
    // GlParticles.cpp
    void DrawParticles(const std::vector<Particle>& particles, const glm::mat4& view, const glm::mat4& viewProj,
                       const glm::vec3& eye);
    // GlOverlay.cpp
    void PushQuad(const UiRect& rect, const UiRect& uv, const Color& color, float radius = -1.0f);
    void FlushUi(GLuint texture, bool glyphPage);
    void CountErrors();

    GraphicsApi m_api;
    RendererOptions m_options;
    GlResources m_res;
    TextCache m_text;
    Environment m_env;
    FrameStats m_stats;
    std::uint64_t m_frameStartCalls = 0;
    glm::ivec2 m_surface{0};

    GlProgram m_scene;
    SceneUniforms m_u{};
    GlProgram m_depth;
    GLint m_depthViewProj = -1;
    GlProgram m_sky;
    GLint m_skyInvViewProj = -1, m_skyZenith = -1, m_skyHorizon = -1, m_skyGround = -1, m_skyToSun = -1,
          m_skySunColor = -1;
    GlProgram m_particle;
    GLint m_particleViewProj = -1;
    GlProgram m_ui;
    GLint m_uiScreen = -1;
    GLint m_uiTexture = -1;
    GLint m_uiCoverage = -1;
    GLuint m_emptyVao = 0;
    bool m_prewarmed = false;
    bool m_uiTried = false;
    bool m_uiBuilt = false;
    bool m_programsTried = false;
    bool m_programsBuilt = false;

    GLuint m_shadowFbo = 0;
    GLuint m_shadowTexture = 0;
    glm::mat4 m_lightViewProj{1.0f};
    bool m_shadowValid = false;
    bool m_shadowFailed = false;  // the map could not be made: no shadows, asked once

    struct SceneBuffer {
        GLuint msFbo = 0, msColor = 0, msDepth = 0;  // multisampled, when samples > 1
        GLuint fbo = 0, color = 0, depth = 0;        // single-sampled: resolved into, or drawn into
        glm::ivec2 size{0};
        int samples = 0;
    };
    SceneBuffer m_sceneBuffer;
    bool m_sceneOffscreen = false;  // this frame's window views go to the scene buffer
    bool m_sceneDrawn = false;      // and one did since the last resolve
    int m_maxSamples = -1;          // asked of the driver at the first SetQuality
    bool m_softwareDriver = false;  // Mesa's llvmpipe or softpipe, or SwiftShader

    GLuint m_particleVao = 0;
    GLuint m_particleVbo = 0;
    GLuint m_uiVao = 0;
    GLuint m_uiVbo = 0;
    GLuint m_instanceUbo = 0;
    GLint m_instanceAlign = 256;  // the driver's offset alignment for a uniform block's range

    // Scratch, kept between frames so a steady scene allocates nothing.
    std::vector<QueuedItem> m_opaque;
    std::vector<QueuedItem> m_transparent;
    std::vector<QueuedItem> m_casters;
    std::vector<DrawBatch> m_batches;
    std::vector<unsigned char> m_instanceBytes;  // grows, never shrinks
    std::size_t m_instanceEnd = 0;               // bytes of this view's instances
    std::vector<std::pair<float, std::uint32_t>> m_particleOrder;
    std::vector<ParticleVertex> m_particleVertices;
    std::vector<UiVertex> m_uiVertices;
};

}  // namespace tb::detail
