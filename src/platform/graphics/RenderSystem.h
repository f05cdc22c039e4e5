#pragma once
// Turns the scene into pictures once a frame, in the world's Render step: the cameras by
// depth (lower first; equal depths in the order they came alive), each with OnPreRender on
// its object's components, its draw, then OnPostRender. The overlays are painted and the
// frame finished in the EndFrame step, after every system's Render, so a UI system that
// builds its list in its own Render step is current whatever order the systems were added:
// the overlay providers first, then the UI list, which is always on top.
//
// Headless runs give it a null renderer: the same passes and callbacks, nothing drawn, and
// nothing gathered to draw, no overlay built and no change to an uploaded renderer applied
// unless a screenshot waits (renderers coming alive are uploaded at once all the same).
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/render/Renderer.h"
#include "platform/scene/World.h"

namespace tb {

class Camera;
class MeshRenderer;
class OverlayProvider;

class RenderSystem : public EngineSystem {
public:
    RenderSystem(World& world, Renderer& renderer);
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;
    static RenderSystem* Current();

    Renderer& renderer() { return *m_renderer; }
    // Tells a component's uploads from another render system's, or from an earlier renderer's.
    unsigned serial() const { return m_serial; }
    // Draws with `renderer` from now on, after the GL context under the old one was lost and
    // came back empty: every id the old one gave is forgotten (nothing is destroyed, their
    // objects died with that context) and meshes, materials and targets are made again from
    // their components as they are next drawn.
    void UseRenderer(Renderer& renderer);

    // The window's drawable size; cameras take their aspect from it.
    void SetSurfaceSize(glm::ivec2 size);
    glm::ivec2 surfaceSize() const { return m_surface; }
    // While paused (a minimised window) frames run but draw nothing.
    void SetPaused(bool paused) { m_paused = paused; }
    bool paused() const { return m_paused; }
    // The picture on screen is current, as judged before the frame: the frame draws nothing.
    // That holds for a frame at whose end the scene switches too: the next scene's first
    // frame follows at once, and drawing the old one again would only hold it back. Holds for
    // one frame. The first such frame lets the renderer prewarm (Renderer::Prewarm).
    void SetStill(bool still) { m_still = still; }

    // The UI's overlay, drawn last; nullptr for none. The list must outlive its use here.
    void SetUiOverlay(const UiList* ui) { m_ui = ui; }
    void AddOverlayProvider(OverlayProvider* provider);
    void RemoveOverlayProvider(OverlayProvider* provider);

    // Writes the next rendered frame as PNG; `done` hears whether it was written.
    void RequestScreenshot(std::filesystem::path file, std::function<void(bool)> done = {});
    bool screenshotPending() const { return !m_screenshots.empty(); }
    // Whether this frame's pictures are wanted: a renderer that draws, or a screenshot waiting.
    // When not, nothing is gathered to draw (the UI need not paint either).
    bool picturesWanted() const { return m_renderer->Draws() || !m_screenshots.empty(); }

    // Did this frame draw (false while paused), and how long the renderer's calls took.
    bool frameRendered() const { return m_frameRendered; }
    std::int64_t framesRendered() const { return m_framesRendered; }
    double lastRendererSeconds() const { return m_rendererSeconds; }
    const FrameStats& lastStats() const { return m_renderer->Stats(); }

    void Render() override;
    void EndFrame() override;
    // Uploads the pattern textures of the mesh renderers that come alive with `next`.
    void ScenePrepared(const Scene& next) override;

    // Called by components as they go.
    void Release(MeshRenderer& r);
    void ApplyQuality();  // RenderSettings::Quality() to the renderer when it changed
    void ReleaseTarget(Camera& c);
    // Makes a texture camera's picture and hands it to its image as the camera comes on, so
    // the UI painted in that same frame shows what the camera draws into it before the paint.
    void PrepareTarget(Camera& c);

private:
    struct Shot {
        std::filesystem::path file;
        std::function<void(bool)> done;
    };
    struct Item {
        DrawItem draw;
        int layer;
    };
    void CollectItems();
    void RenderCamera(Camera& camera, bool& screenCleared);
    void FillList(const Camera& camera);
    ViewDesc ViewFor(Camera& camera);
    void EnsureMesh(MeshRenderer& r);
    void EnsureMaterial(MeshRenderer& r);
    void EnsureTrail(MeshRenderer& r);
    MaterialId AcquireMaterial(const MaterialDesc& desc);
    void ReleaseMaterial(const MaterialDesc& desc);
    // A texture camera's picture sized to the image it is shown on, made or remade to that.
    void FitTarget(Camera& c);
    void EnsureTarget(Camera& c);
    // After the camera's render: its image shows the picture from the next UI paint on.
    void ShowPicture(Camera& c);
    void DestroyRetiredTargets();
    void FinishFrame();
    void TakeScreenshots();
    template <class Fn>
    void Timed(Fn&& fn);

    World& m_world;
    Renderer* m_renderer;
    std::optional<GraphicsQuality> m_givenQuality;  // none: the renderer has its own defaults
    unsigned m_serial;
    glm::ivec2 m_surface{1280, 720};
    bool m_paused = false;
    bool m_still = false;
    bool m_drawing = false;
    bool m_frameRendered = false;
    std::int64_t m_framesRendered = 0;
    double m_rendererSeconds = 0;
    const UiList* m_ui = nullptr;
    std::vector<OverlayProvider*> m_providers;
    std::vector<OverlayProvider*> m_providersNow;
    UiList m_overlay;
    std::vector<Shot> m_screenshots;
    std::vector<Item> m_items;
    std::vector<Particle> m_particles;
    std::vector<int> m_particleLayers;
    DrawList m_list;
    std::vector<Camera*> m_order;
    std::vector<Component*> m_cameraParts;  // the components of the camera being drawn
    std::map<std::string, MeshId> m_sharedMeshes;
    std::vector<MeshId> m_ownedMeshes;
    // Equal materials are one renderer material, kept while any mesh renderer uses it.
    struct MaterialOrder {
        bool operator()(const MaterialDesc& a, const MaterialDesc& b) const;
    };
    struct SharedMaterial {
        MaterialId id = MaterialId::None;
        int users = 0;
    };
    std::map<MaterialDesc, SharedMaterial, MaterialOrder> m_materials;
    std::vector<TargetId> m_targets;
    std::vector<TargetId> m_retiredTargets;  // also in m_targets until destroyed
    std::uint64_t m_meshArrivalsSeen = 0;
    RenderSystem* m_previous = nullptr;
};

}  // namespace tb
