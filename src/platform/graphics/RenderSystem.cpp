/*
 * Draws a frame in two halves: Render gathers the scene's draw items once and renders the cameras
 * from them, and EndFrame paints the overlays, closes the renderer's frame and serves waiting
 * screenshots. m_drawing, decided early in Render, tells EndFrame whether there is a frame to
 * finish. Ids belong to the renderer that gave them, so m_serial changes whenever the renderer
 * does.
 */
#include "platform/graphics/RenderSystem.h"

#include <algorithm>

#include "platform/graphics/Camera.h"
#include "platform/graphics/Lighting.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/OverlayProvider.h"
#include "platform/graphics/ParticleEmitter.h"
#include "platform/graphics/RenderSettings.h"
#include "platform/log/Log.h"
#include "platform/render/Png.h"

namespace tb {
namespace {

RenderSystem* g_current = nullptr;
// Shared by all render systems and raised by each construction and each UseRenderer, so no two of
// them give uploads the same number.
unsigned g_nextSerial = 1;

}  // namespace

RenderSystem::RenderSystem(World& world, Renderer& renderer)
    : m_world(world), m_renderer(&renderer), m_serial(g_nextSerial++), m_previous(g_current) {
    g_current = this;
    m_world.AddSystem(this);
    RenderSettings::SetScreenSize(m_surface);
    RenderSettings::SetInvertCulling(false);
}

RenderSystem::~RenderSystem() {
    m_world.RemoveSystem(this);
    for (auto& [key, mesh] : m_sharedMeshes) m_renderer->DestroyMesh(mesh);
    for (MeshId m : m_ownedMeshes) m_renderer->DestroyMesh(m);
    for (auto& [desc, material] : m_materials) m_renderer->DestroyMaterial(material.id);
    // Retired targets are still listed in m_targets, so this pass frees them too; walking
    // m_retiredTargets as well would destroy them twice.
    for (TargetId t : m_targets) m_renderer->DestroyTarget(t);
    for (Shot& s : m_screenshots)
        if (s.done) s.done(false);
    if (g_current == this) g_current = m_previous;
}

void RenderSystem::ApplyQuality() {
    const GraphicsQuality& asked = RenderSettings::Quality();
    // An empty m_givenQuality equals no quality, so the first call, and the first after
    // UseRenderer, gets past this test.
    if (m_givenQuality == asked) return;
    m_renderer->SetQuality(asked);
    // Remembers what was asked, not what the renderer made of it; otherwise a renderer that
    // settles for less would be set again every frame.
    m_givenQuality = asked;
    RenderSettings::SetAppliedQuality(m_renderer->Quality());
}

void RenderSystem::UseRenderer(Renderer& renderer) {
    m_renderer = &renderer;
    m_givenQuality.reset();  // a new renderer starts from its own defaults
    m_serial = g_nextSerial++;
    m_sharedMeshes.clear();
    m_ownedMeshes.clear();
    m_materials.clear();
    m_targets.clear();
    m_retiredTargets.clear();
}

RenderSystem* RenderSystem::Current() {
    return g_current;
}

void RenderSystem::SetSurfaceSize(glm::ivec2 size) {
    m_surface = glm::max(size, glm::ivec2(1));
    RenderSettings::SetScreenSize(m_surface);
}

void RenderSystem::AddOverlayProvider(OverlayProvider* provider) {
    // A provider added twice is kept once, so it paints once a frame; providers paint in the order
    // they were added.
    if (std::find(m_providers.begin(), m_providers.end(), provider) == m_providers.end())
        m_providers.push_back(provider);
}

void RenderSystem::RemoveOverlayProvider(OverlayProvider* provider) {
    std::erase(m_providers, provider);
}

void RenderSystem::RequestScreenshot(std::filesystem::path file, std::function<void(bool)> done) {
    m_screenshots.push_back({std::move(file), std::move(done)});
}

template <class Fn>
void RenderSystem::Timed(Fn&& fn) {
    // Adds to a running sum that Render sets to zero, so after EndFrame it covers the timed calls
    // of both halves.
    auto start = std::chrono::steady_clock::now();
    fn();
    m_rendererSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void RenderSystem::Render() {
    m_frameRendered = false;
    m_rendererSeconds = 0;
    m_drawing = !m_paused && !m_still;
    // A still frame has time to spare for what the renderer would otherwise do in the first
    // frame of the next scene.
    if (m_still && !m_drawing && !m_paused) Timed([&] { m_renderer->Prewarm(); });
    // Cleared even when the frame was paused, so a still request never carries over to a later
    // frame.
    m_still = false;
    // Comes before the early return, so a quality change reaches the renderer on paused and still
    // frames too.
    ApplyQuality();
    if (!m_drawing) return;
    DestroyRetiredTargets();
    Timed([&] {
        m_renderer->BeginFrame(m_surface);
        m_renderer->SetEnvironment(CurrentEnvironment());
    });
    CollectItems();
    // A copy, because the cameras' callbacks may change the live list during the loop; a camera
    // that comes alive meanwhile waits for the next frame.
    m_order = Camera::allCameras();
    std::stable_sort(m_order.begin(), m_order.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    bool screenCleared = false;
    // The callbacks may switch cameras off; a camera that is no longer live is skipped.
    for (Camera* c : m_order) {
        // Read afresh for each camera. The pointer is only compared until it is found, as a
        // callback may have destroyed its camera.
        const auto& live = Camera::allCameras();
        if (std::find(live.begin(), live.end(), c) != live.end()) RenderCamera(*c, screenCleared);
    }
    if (!screenCleared) {
        // No camera drew the screen: show a clean colour rather than the last frame.
        ViewDesc empty;
        empty.clear = ClearMode::Color;
        empty.shadows = ViewShadows::Off;
        m_list.Clear();
        Timed([&] { m_renderer->RenderView(empty, m_list); });
    }
}

void RenderSystem::RenderCamera(Camera& camera, bool& screenCleared) {
    GameObject& object = camera.gameObject();
    std::vector<Component*>& parts = m_cameraParts;
    parts.clear();
    for (const auto& c : object.components()) parts.push_back(c.get());
    for (Component* c : parts)
        if (c->isActiveAndEnabled()) m_world.Guard(*c, "OnPreRender", [&] { c->OnPreRender(); });
    if (camera.rendersToTexture()) EnsureTarget(camera);
    // A texture camera whose target could not be made draws nowhere rather than on the screen.
    if (!camera.rendersToTexture() || camera.target(m_serial) != TargetId::None) {
        // Follows OnPreRender, so a culling mask changed there counts for this view. Mesh matrices
        // do not follow: CollectItems fixed them before the first camera.
        FillList(camera);
        // A renderer that draws nothing reads no view: only where it would go is worked out.
        ViewDesc view;
        if (picturesWanted()) {
            view = ViewFor(camera);
        } else {
            view.target = camera.target(m_serial);
            view.viewport = camera.rendersToTexture() ? PixelRect{} : camera.PixelViewport(m_surface);
        }
        // A camera with an empty viewport leaves the screen unclaimed, so Render still clears it.
        if (view.target == TargetId::None && !view.viewport.IsEmpty()) screenCleared = true;
        Timed([&] {
            // Read after OnPreRender, so a component that flips culling there affects its own
            // camera's view.
            m_renderer->SetInvertCulling(RenderSettings::InvertCulling());
            m_renderer->RenderView(view, m_list);
        });
        if (view.target != TargetId::None) ShowPicture(camera);
    }
    for (Component* c : parts)
        if (c->isActiveAndEnabled()) m_world.Guard(*c, "OnPostRender", [&] { c->OnPostRender(); });
}

ViewDesc RenderSystem::ViewFor(Camera& camera) {
    ViewDesc v;
    v.view = camera.worldToCameraMatrix();
    v.projection = camera.projectionMatrix();
    v.target = camera.target(m_serial);
    v.viewport = camera.rendersToTexture() ? PixelRect{} : camera.PixelViewport(m_surface);
    switch (camera.clear) {
        case CameraClear::Sky:
            v.clear = ClearMode::Sky;
            break;
        case CameraClear::Color:
            v.clear = ClearMode::Color;
            break;
        case CameraClear::Depth:
            v.clear = ClearMode::DepthOnly;
            break;
        case CameraClear::Nothing:
            v.clear = ClearMode::Nothing;
            break;
    }
    v.clearColor = camera.backgroundColor;
    v.shadows = camera.shadows;
    return v;
}

void RenderSystem::CollectItems() {
    m_items.clear();
    m_particles.clear();
    m_particleLayers.clear();
    // A renderer that draws nothing still gets the uploads of every renderer that comes alive,
    // so handles and messages are as with one that draws; changes to renderers already uploaded
    // wait for a frame that draws, as they do while paused. The lists are left empty.
    const bool gather = picturesWanted();
    if (!gather && m_meshArrivalsSeen == MeshRenderer::arrivals()) return;
    m_meshArrivalsSeen = MeshRenderer::arrivals();
    for (MeshRenderer* r : MeshRenderer::all()) {
        EnsureMesh(*r);
        EnsureMaterial(*r);
        if (!gather) continue;
        MeshRenderer::Gpu& g = r->gpu();
        // EnsureMesh can leave a renderer without a mesh; there is nothing to draw for it.
        if (g.mesh == MeshId::None) continue;
        m_items.push_back({{g.mesh, g.material, r->transform().localToWorldMatrix()}, r->gameObject().layer()});
    }
    if (!gather) return;
    for (ParticleEmitter* e : ParticleEmitter::all()) {
        e->AppendTo(m_particles);
        // Gives this emitter's layer to just the particles it appended, keeping both lists the
        // same length. Three particles on layer 0, then two on layer 5, give 0, 0, 0, 5, 5.
        m_particleLayers.resize(m_particles.size(), e->gameObject().layer());
    }
}

void RenderSystem::FillList(const Camera& camera) {
    m_list.Clear();
    for (const Item& item : m_items)
        if (camera.cullingMask.Contains(item.layer)) m_list.items.push_back(item.draw);
    for (std::size_t i = 0; i < m_particles.size(); ++i)
        if (camera.cullingMask.Contains(m_particleLayers[i])) m_list.particles.push_back(m_particles[i]);
}

void RenderSystem::EndFrame() {
    // Render left no open frame when paused or still, so the renderer's EndFrame must not be
    // called.
    if (!m_drawing) return;
    m_drawing = false;
    FinishFrame();
}

void RenderSystem::FinishFrame() {
    m_overlay.Clear();
    // Copied: a provider may leave during its turn. Nobody sees them when no picture is wanted.
    if (picturesWanted()) {
        m_providersNow = m_providers;
        for (OverlayProvider* p : m_providersNow) p->BuildOverlay(m_overlay, m_surface);
    }
    Timed([&] {
        if (m_overlay.Size() > 0) m_renderer->RenderOverlay(m_overlay);
        if (m_ui != nullptr && m_ui->Size() > 0) m_renderer->RenderOverlay(*m_ui);
        m_renderer->EndFrame();
    });
    m_frameRendered = true;
    ++m_framesRendered;
    // Comes after the renderer's EndFrame, so the picture read back has the overlays in it.
    if (!m_screenshots.empty()) TakeScreenshots();
}

void RenderSystem::TakeScreenshots() {
    // Taken out of the member first, so a done callback that asks for another screenshot queues it
    // for a later frame instead of growing the list being walked.
    std::vector<Shot> shots = std::move(m_screenshots);
    m_screenshots.clear();
    Image image;
    bool read = m_renderer->ReadPixels(image);
    if (!read) Log::Write("screenshot: this renderer has no picture to read");
    for (Shot& s : shots) {
        bool ok = read && WritePng(s.file, image);
        if (ok) Log::Write("screenshot: wrote " + s.file.string());
        if (s.done) s.done(ok);
    }
}

}  // namespace tb
