// Uploads for mesh renderers and texture cameras, made on first use and kept until the
// component goes. Equal primitive shapes share one mesh and equal materials one material, so
// the renderer can draw the copies of a mesh together.
#include <algorithm>
#include <bit>
#include <cmath>
#include <tuple>

#include <fmt/format.h>

#include "platform/graphics/Camera.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/RenderSystem.h"
#include "platform/log/Log.h"
#include "platform/scene/Scene.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLayout.h"

namespace tb {
namespace {

// By bit pattern, so that any float (a NaN from a script included) has its place.
auto MaterialTie(const MaterialDesc& d) {
    auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
    // Both the equality test and the map order rest on this tuple, so a new MaterialDesc field
    // must join it, or materials differing only there would be taken for one. By bits, 0.0 and
    // -0.0 are different materials.
    return std::tuple(bits(d.baseColor.r), bits(d.baseColor.g), bits(d.baseColor.b), bits(d.baseColor.a), d.texture,
                      bits(d.textureScale), d.unlit, d.castShadows, d.doubleSided, d.trail, bits(d.trailScale.x),
                      bits(d.trailScale.y));
}

bool SameMaterial(const MaterialDesc& a, const MaterialDesc& b) {
    return MaterialTie(a) == MaterialTie(b);
}

// fmt prints a float with enough digits to read it back exactly, so sizes that differ even
// slightly get keys of their own.
std::string MeshKey(const MeshRenderer& r) {
    return fmt::format("{} {} {} {} {}", ToString(r.shape), r.size.x, r.size.y, r.size.z, r.segments);
}

}  // namespace

// Leaves early while the upload still matches the component's fields. Otherwise it gives up the
// old mesh, records the new fields and either creates a mesh of the renderer's own or looks one up
// among the shared ones.
void RenderSystem::EnsureMesh(MeshRenderer& r) {
    MeshRenderer::Gpu& g = r.gpu();
    if (g.owner == m_serial && g.shape == r.shape && g.size == r.size && g.segments == r.segments &&
        g.heightCount == r.heights.items().size())
        return;
    // Only an owned mesh is destroyed; a shared one may still be drawn by other renderers.
    if (g.owner == m_serial && g.ownsMesh) {
        m_renderer->DestroyMesh(g.mesh);
        std::erase(m_ownedMeshes, g.mesh);
    }
    // Handles left by another render system mean nothing to this one, so they are forgotten, not
    // destroyed. Revision 0 makes an existing trail count as unpainted.
    if (g.owner != m_serial) {
        g.material = MaterialId::None;
        g.trail = TextureId::None;
        g.trailRevision = 0;
    }
    g.owner = m_serial;
    g.shape = r.shape;
    g.size = r.size;
    g.segments = r.segments;
    g.heightCount = r.heights.items().size();
    bool shared = false;
    MeshData data = r.BuildMesh(shared);
    if (!shared) {
        g.mesh = m_renderer->CreateMesh(data);
        g.ownsMesh = g.mesh != MeshId::None;
        if (g.ownsMesh) m_ownedMeshes.push_back(g.mesh);
        return;
    }
    g.ownsMesh = false;
    // The first renderer with a given key creates the mesh, and later ones reuse the stored id.
    auto [it, fresh] = m_sharedMeshes.try_emplace(MeshKey(r), MeshId::None);
    if (fresh) it->second = m_renderer->CreateMesh(data);
    g.mesh = it->second;
}

// Prepares each texture kind used by the next scene's active, enabled renderers, once per kind
// however many renderers share it.
void RenderSystem::ScenePrepared(const Scene& next) {
    if (!m_renderer->Draws()) return;
    std::vector<TextureKind> kinds;
    VisitActive(next, [&](GameObject& o) {
        const MeshRenderer* r = o.GetComponent<MeshRenderer>();
        if (!r || !r->enabled()) return;
        const TextureKind kind = r->Material().texture;
        if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(kind);
    });
    for (TextureKind kind : kinds) m_renderer->PrepareTexture(kind);
}

bool RenderSystem::MaterialOrder::operator()(const MaterialDesc& a, const MaterialDesc& b) const {
    return MaterialTie(a) < MaterialTie(b);
}

// Painted only for frames whose pictures are wanted: a headless run never pays for the mask.
void RenderSystem::EnsureTrail(MeshRenderer& r) {
    MeshRenderer::Gpu& g = r.gpu();
    // When no picture is wanted the revision stays unrecorded, so the mask is still painted once
    // one is.
    if (g.trailRevision == r.trailRevision() || !picturesWanted()) return;
    // Recorded before the early returns below, so a trail that cannot be painted is logged once
    // per change and not on each call.
    g.trailRevision = r.trailRevision();
    if (g.trail != TextureId::None) m_renderer->DestroyTexture(g.trail);
    g.trail = TextureId::None;
    g.trailScale = {0.0f, 0.0f};
    const std::vector<TrailLine> lines = r.Trails();
    if (lines.empty()) return;
    const glm::vec2 area = r.UvArea();
    const Image mask = BuildTrailMask(lines, area);
    if (mask.IsEmpty()) {
        Log::Write(fmt::format("MeshRenderer on {}: a trail needs a terrain or a heightfield to lie on",
                               r.gameObject().Path()));
        return;
    }
    g.trail = m_renderer->CreateTexture(mask);
    // The uvs are in metres, and this scale brings them to 0..1 across the mask: an area of 200 by
    // 100 gives 0.005 and 0.01.
    if (g.trail != TextureId::None) g.trailScale = 1.0f / area;
}

void RenderSystem::EnsureMaterial(MeshRenderer& r) {
    // Comes first because the mask and its scale are part of the description compared below.
    EnsureTrail(r);
    MeshRenderer::Gpu& g = r.gpu();
    MaterialDesc want = r.Material();
    want.trail = g.trail;
    want.trailScale = g.trailScale;
    if (g.material != MaterialId::None && SameMaterial(g.desc, want)) return;
    // Acquired before the old one goes, so a material that stays in use is never remade.
    MaterialId next = AcquireMaterial(want);
    if (g.material != MaterialId::None) ReleaseMaterial(g.desc);
    g.material = next;
    g.desc = want;
}

// Counts one user per call, so each call needs a matching ReleaseMaterial. Three renderers with
// equal descriptions share one id with three users.
MaterialId RenderSystem::AcquireMaterial(const MaterialDesc& desc) {
    auto [it, fresh] = m_materials.try_emplace(desc);
    if (fresh) it->second.id = m_renderer->CreateMaterial(desc);
    ++it->second.users;
    return it->second.id;
}

// Needs the description that was acquired, not the renderer's current one, which is why callers
// pass g.desc. The material is destroyed when its last user goes; an unknown description is
// ignored.
void RenderSystem::ReleaseMaterial(const MaterialDesc& desc) {
    auto it = m_materials.find(desc);
    if (it == m_materials.end() || --it->second.users > 0) return;
    m_renderer->DestroyMaterial(it->second.id);
    m_materials.erase(it);
}

void RenderSystem::Release(MeshRenderer& r) {
    MeshRenderer::Gpu& g = r.gpu();
    // Uploads of another render system, or none at all, are left alone.
    if (g.owner != m_serial) return;
    if (g.ownsMesh) {
        m_renderer->DestroyMesh(g.mesh);
        std::erase(m_ownedMeshes, g.mesh);
    }
    if (g.material != MaterialId::None) ReleaseMaterial(g.desc);
    if (g.trail != TextureId::None) m_renderer->DestroyTexture(g.trail);
    // Clears the owner too, so a second Release returns early and a later EnsureMesh uploads
    // again.
    g = {};
}

// Gives the picture the proportions of the UI image showing it: a target height of 360 on an image
// shown at 640 by 320 gives a width of 720.
void RenderSystem::FitTarget(Camera& c) {
    int width = 0;
    if (const GameObject* image = c.targetImage.get()) {
        const glm::vec2 shown = SizeOnScreen(*image, glm::vec2(m_surface));
        // An image under one pixel either way leaves the width at 0, which also avoids dividing by
        // a zero height.
        if (shown.x >= 1.0f && shown.y >= 1.0f)
            width = static_cast<int>(std::lround(static_cast<float>(c.targetHeight) * shown.x / shown.y));
    }
    c.FitTargetWidth(std::clamp(width, 0, 4096));
}

void RenderSystem::EnsureTarget(Camera& c) {
    // Must precede targetSize, since fitting may change the wanted width.
    FitTarget(c);
    TargetId t = c.target(m_serial);
    const glm::ivec2 want = c.targetSize();
    // The wanted size is clamped before comparing; otherwise a request beyond 4096 could never
    // match a target held to that limit and would be replaced on each call.
    if (t != TargetId::None && m_renderer->TargetSize(t) != glm::clamp(want, glm::ivec2(1), glm::ivec2(4096))) {
        // The UI list painted at this frame's end may still show the old picture: it goes at
        // the next frame's start.
        m_retiredTargets.push_back(t);
        // Detaches the camera only; the target stays in m_targets until DestroyRetiredTargets
        // takes it out.
        c.SetTarget(TargetId::None, TextureId::None, 0);
        t = TargetId::None;
    }
    if (t == TargetId::None) {
        t = m_renderer->CreateTarget(want);
        if (t == TargetId::None) {
            Log::Write(
                fmt::format("Camera on {}: cannot make a {} x {} picture", c.gameObject().Path(), want.x, want.y));
            c.SetEnabled(false);  // rather than retry every frame
            return;
        }
        m_targets.push_back(t);
        c.SetTarget(t, m_renderer->TargetTexture(t), m_serial);
    }
}

void RenderSystem::PrepareTarget(Camera& c) {
    if (!c.rendersToTexture()) return;
    EnsureTarget(c);
    // Checked again because EnsureTarget may have failed and disabled the camera.
    if (c.target(m_serial) != TargetId::None) ShowPicture(c);
}

void RenderSystem::ShowPicture(Camera& c) {
    if (GameObject* image = c.targetImage.get())
        if (auto* ui = image->GetComponent<UiImage>()) {
            ui->AwaitPicture();  // should the picture go, the image waits for the next one
            ui->SetTexture(c.targetTexture());
        }
}

void RenderSystem::DestroyRetiredTargets() {
    for (TargetId t : m_retiredTargets) {
        m_renderer->DestroyTarget(t);
        std::erase(m_targets, t);
    }
    m_retiredTargets.clear();
}

// Destroys at once instead of retiring, so the UI image must let go of the texture first. It is
// cleared only if it still shows this camera's picture, as something else may have been set on it
// since.
void RenderSystem::ReleaseTarget(Camera& c) {
    TargetId t = c.target(m_serial);
    if (t == TargetId::None) return;
    if (GameObject* image = c.targetImage.get())
        if (auto* ui = image->GetComponent<UiImage>(); ui && ui->texture() == c.targetTexture())
            ui->SetTexture(TextureId::None);
    m_renderer->DestroyTarget(t);
    std::erase(m_targets, t);
    // Comes last because the comparison above still needs the camera's texture id.
    c.SetTarget(TargetId::None, TextureId::None, 0);
}

}  // namespace tb
