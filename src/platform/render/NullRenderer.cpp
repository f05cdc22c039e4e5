// The headless renderer: handles behave as in the GL one, nothing is drawn, and text measures
// from the same font metrics as in a window, so layouts match.
#include <glm/glm.hpp>

#include "platform/render/Renderer.h"
#include "platform/render/detail/HandleTable.h"
#include "platform/render/text/TextLayout.h"

namespace tb {
namespace {

// Each Create call keeps just a small record and returns its table entry as a typed handle: a mesh
// shrinks to its triangle count, a texture to its size, while a material keeps its whole
// description. RenderView looks these handles up again to fill m_stats, so the counters work
// although no pixel is made.
class NullRenderer final : public Renderer {
public:
    explicit NullRenderer(const RendererOptions& options) : m_fonts(options.regularFont, options.boldFont) {}

    GraphicsApi Api() const override { return GraphicsApi::None; }

    MeshId CreateMesh(const MeshData& mesh) override {
        // An empty mesh takes no table entry, so a draw item that carries the resulting None is
        // counted as skipped in RenderView. A box with 36 indices is stored as the number 12.
        if (mesh.IsEmpty()) {
            return MeshId::None;
        }
        return MeshId{m_meshes.Add(static_cast<int>(mesh.TriangleCount()))};
    }
    void DestroyMesh(MeshId mesh) override { m_meshes.Take(static_cast<std::uint32_t>(mesh)); }
    MaterialId CreateMaterial(const MaterialDesc& desc) override { return MaterialId{m_materials.Add(desc)}; }
    void DestroyMaterial(MaterialId material) override { m_materials.Take(static_cast<std::uint32_t>(material)); }
    TextureId CreateTexture(const Image& image) override {
        return TextureId{m_textures.Add({image.width, image.height})};
    }
    void DestroyTexture(TextureId texture) override { m_textures.Take(static_cast<std::uint32_t>(texture)); }
    TargetId CreateTarget(glm::ivec2 size) override;
    void DestroyTarget(TargetId target) override;
    TextureId TargetTexture(TargetId target) const override;
    glm::ivec2 TargetSize(TargetId target) const override;

    // Counters restart here and add up over the frame's RenderView calls, so Stats() still tells
    // the last frame's numbers until the next BeginFrame.
    void BeginFrame(glm::ivec2) override { m_stats = {}; }
    void SetEnvironment(const Environment&) override {}
    void RenderView(const ViewDesc& view, const DrawList& list) override;
    void RenderOverlay(const UiList&) override {}
    void EndFrame() override {}
    const FrameStats& Stats() const override { return m_stats; }
    bool Draws() const override { return false; }

    glm::vec2 MeasureText(const std::string& text, float pixelSize, FontStyle style) override {
        return m_fonts.Measure(text, pixelSize, style);
    }
    bool ReadPixels(Image& out, TargetId) override {
        // Cleared even though the call fails, so a picture from an earlier call cannot be mistaken
        // for a new one.
        out = {};
        return false;
    }

private:
    // The texture belongs to the target: CreateTarget adds both, and DestroyTarget takes both out.
    struct Target {
        glm::ivec2 size{0};
        TextureId texture = TextureId::None;
    };

    detail::HandleTable<int> m_meshes;  // triangle counts
    detail::HandleTable<MaterialDesc> m_materials;
    detail::HandleTable<glm::ivec2> m_textures;
    detail::HandleTable<Target> m_targets;
    FrameStats m_stats;
    TextFonts m_fonts;
};

TargetId NullRenderer::CreateTarget(glm::ivec2 size) {
    // Each side is clamped alone, so a request for 0 x 5000 becomes 1 x 4096, and TargetSize
    // reports that clamped size.
    size = glm::clamp(size, glm::ivec2(1), glm::ivec2(4096));
    TextureId texture{m_textures.Add(size)};
    return TargetId{m_targets.Add({size, texture})};
}

void NullRenderer::DestroyTarget(TargetId target) {
    // Take removes the entry and hands it back, which is how the texture's handle is still known
    // here. An unknown target yields nothing and leaves the textures alone.
    if (auto t = m_targets.Take(static_cast<std::uint32_t>(target))) {
        m_textures.Take(static_cast<std::uint32_t>(t->texture));
    }
}

TextureId NullRenderer::TargetTexture(TargetId target) const {
    const Target* t = m_targets.Find(static_cast<std::uint32_t>(target));
    return t != nullptr ? t->texture : TextureId::None;
}

glm::ivec2 NullRenderer::TargetSize(TargetId target) const {
    const Target* t = m_targets.Find(static_cast<std::uint32_t>(target));
    return t != nullptr ? t->size : glm::ivec2(0);
}

// The view itself is not looked at, so nothing is culled: a 12-triangle box in the list of two
// views adds 2 draw calls and 24 triangles.
void NullRenderer::RenderView(const ViewDesc&, const DrawList& list) {
    ++m_stats.views;
    for (const DrawItem& item : list.items) {
        const int* triangles = m_meshes.Find(static_cast<std::uint32_t>(item.mesh));
        // An item needs both a live mesh and a live material; if either is missing it adds to
        // skippedItems and to nothing else.
        if (triangles == nullptr || m_materials.Find(static_cast<std::uint32_t>(item.material)) == nullptr) {
            ++m_stats.skippedItems;
            continue;
        }
        ++m_stats.drawCalls;
        m_stats.triangles += *triangles;
    }
}

}  // namespace

std::unique_ptr<Renderer> CreateNullRenderer(const RendererOptions& options) {
    return std::make_unique<NullRenderer>(options);
}

}  // namespace tb
