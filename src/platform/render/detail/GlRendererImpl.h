#pragma once
// The GL renderer's state. Its work is split by pass: GlRenderer.cpp (resources, frames,
// read-back), GlViewPass.cpp, GlShadowPass.cpp, GlParticles.cpp, GlOverlay.cpp.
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
    std::uint64_t key = 0;  // opaque: material then mesh; transparent: distance
};

struct SceneUniforms {
    GLint model, normalMatrix, viewProj, baseColor, texture, textureScale, unlit, toLight, lightColor, ambientSky,
        ambientGround, eye, fog, fogColor, shadowMap, lightViewProj, shadow;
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
};

class GlRenderer final : public Renderer {
public:
    GlRenderer(GraphicsApi api, const RendererOptions& options);
    ~GlRenderer() override;
    bool Init(std::string& error);

    GraphicsApi Api() const override { return m_api; }
    MeshId CreateMesh(const MeshData& mesh) override { return m_res.CreateMesh(mesh); }
    void DestroyMesh(MeshId mesh) override { m_res.DestroyMesh(mesh); }
    MaterialId CreateMaterial(const MaterialDesc& desc) override { return m_res.CreateMaterial(desc); }
    void UpdateMaterial(MaterialId material, const MaterialDesc& desc) override {
        m_res.UpdateMaterial(material, desc);
    }
    void DestroyMaterial(MaterialId material) override { m_res.DestroyMaterial(material); }
    TextureId CreateTexture(const Image& image) override { return m_res.CreateTexture(image); }
    void DestroyTexture(TextureId texture) override { m_res.DestroyTexture(texture); }
    TargetId CreateTarget(glm::ivec2 size) override { return m_res.CreateTarget(size); }
    void DestroyTarget(TargetId target) override { m_res.DestroyTarget(target); }
    TextureId TargetTexture(TargetId target) const override;
    glm::ivec2 TargetSize(TargetId target) const override;

    void BeginFrame(glm::ivec2 surface) override;
    void SetEnvironment(const Environment& environment) override { m_env = environment; }
    void RenderView(const ViewDesc& view, const DrawList& list) override;
    void RenderOverlay(const UiList& ui) override;
    void EndFrame() override;
    const FrameStats& Stats() const override { return m_stats; }
    glm::vec2 MeasureText(const std::string& text, float pixelSize, FontStyle style) override {
        return m_text.Measure(text, pixelSize, style);
    }
    bool ReadPixels(Image& out, TargetId target) override;

private:
    // GlViewPass.cpp
    void QueueItems(const DrawList& list, const glm::mat4& viewProj, const glm::vec3& eye);
    void BindSurface(const ViewDesc& view);
    void DrawSky(const glm::mat4& viewProj);
    void SetSceneFrame(const glm::mat4& viewProj, const glm::vec3& eye, bool shadows);
    void DrawQueue(const std::vector<QueuedItem>& queue);
    // GlShadowPass.cpp
    bool InitShadows(std::string& error);
    void RenderShadowMap(const glm::mat4& view);
    glm::mat4 FitLight(const glm::mat4& view) const;
    // GlParticles.cpp
    void DrawParticles(const std::vector<Particle>& particles, const glm::mat4& view, const glm::mat4& viewProj,
                       const glm::vec3& eye);
    // GlOverlay.cpp
    void PushQuad(const UiRect& rect, const UiRect& uv, const Color& color);
    void FlushUi(GLuint texture);
    void CountErrors();

    GraphicsApi m_api;
    RendererOptions m_options;
    GlResources m_res;
    TextCache m_text;
    Environment m_env;
    FrameStats m_stats;
    glm::ivec2 m_surface{0};

    GlProgram m_scene;
    SceneUniforms m_u{};
    GlProgram m_depth;
    GLint m_depthModel = -1;
    GLint m_depthViewProj = -1;
    GlProgram m_sky;
    GLint m_skyInvViewProj = -1, m_skyZenith = -1, m_skyHorizon = -1, m_skyGround = -1, m_skyToSun = -1,
          m_skySunColor = -1;
    GlProgram m_particle;
    GLint m_particleViewProj = -1;
    GlProgram m_ui;
    GLint m_uiScreen = -1;
    GLint m_uiTexture = -1;
    GLuint m_emptyVao = 0;

    GLuint m_shadowFbo = 0;
    GLuint m_shadowTexture = 0;
    glm::mat4 m_lightViewProj{1.0f};
    bool m_shadowValid = false;

    GLuint m_particleVao = 0;
    GLuint m_particleVbo = 0;
    GLuint m_uiVao = 0;
    GLuint m_uiVbo = 0;

    // Scratch, kept between frames so a steady scene allocates nothing.
    std::vector<QueuedItem> m_opaque;
    std::vector<QueuedItem> m_transparent;
    std::vector<QueuedItem> m_casters;
    std::vector<std::pair<float, std::uint32_t>> m_particleOrder;
    std::vector<ParticleVertex> m_particleVertices;
    std::vector<UiVertex> m_uiVertices;
};

}  // namespace tb::detail
