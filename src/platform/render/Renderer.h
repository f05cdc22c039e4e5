#pragma once
// The renderer seen by the engine: resources by handle, then once a frame
//   BeginFrame, SetEnvironment, RenderView (per camera, by depth), RenderOverlay, EndFrame
// and the window swaps. Two implementations: the GL one (GL 3.3 core or GLES 3.0) and a null
// one for headless runs that keeps the handles and draws nothing.
//
// Handles that were never made or are already destroyed are ignored: a draw item naming one
// is skipped and counted in FrameStats, never a crash.
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include <glm/vec2.hpp>

#include "platform/render/DrawList.h"
#include "platform/render/Environment.h"
#include "platform/render/Image.h"
#include "platform/render/Material.h"
#include "platform/render/MeshData.h"
#include "platform/render/UiList.h"

namespace tb {

class Window;

struct RendererOptions {
    // 1536 draws the same shadows as 2048 over the lights' 60 to 70 m (texels of 4 cm under a
    // 3 x 3 filter) at 4.5 MB instead of 8; 1024 shows as softer edges under the vehicles.
    int shadowMapSize = 1536;
    int textureSize = 256;  // procedural textures
    // Where procedural textures are kept between runs; empty keeps them in memory only.
    std::filesystem::path textureCache;
    // Font files; empty picks DejaVu Sans from the engine's font folder or the system's.
    std::string regularFont;
    std::string boldFont;
};

class Renderer {
public:
    virtual ~Renderer() = default;

    virtual GraphicsApi Api() const = 0;

    // An empty mesh gives MeshId::None.
    virtual MeshId CreateMesh(const MeshData& mesh) = 0;
    virtual void DestroyMesh(MeshId mesh) = 0;
    virtual MaterialId CreateMaterial(const MaterialDesc& desc) = 0;
    virtual void DestroyMaterial(MaterialId material) = 0;
    // RGBA8, rows top to bottom; for UI images.
    virtual TextureId CreateTexture(const Image& image) = 0;
    virtual void DestroyTexture(TextureId texture) = 0;
    // An offscreen colour + depth surface a view can draw into; its texture shows the picture
    // as a UI image. Sizes are clamped to 1..4096.
    virtual TargetId CreateTarget(glm::ivec2 size) = 0;
    virtual void DestroyTarget(TargetId target) = 0;
    virtual TextureId TargetTexture(TargetId target) const = 0;
    virtual glm::ivec2 TargetSize(TargetId target) const = 0;

    // `surface` is the window's drawable size in pixels.
    virtual void BeginFrame(glm::ivec2 surface) = 0;
    virtual void SetEnvironment(const Environment& environment) = 0;
    // The switch a mirror camera flips around its own render; it adds to the view's
    // invertCulling (either one inverts).
    void SetInvertCulling(bool on) { m_invertCulling = on; }
    bool InvertCulling() const { return m_invertCulling; }
    virtual void RenderView(const ViewDesc& view, const DrawList& list) = 0;
    // For a frame with time to spare that draws nothing (a loading screen's wait), outside
    // BeginFrame and EndFrame: makes ahead what a driver would otherwise make at the first draw
    // of each pass, out of sight. Once per renderer; later calls do nothing.
    virtual void Prewarm() {}
    // For the wait before a scene that was built ahead (the boot scene's before the menu), in
    // a frame outside BeginFrame and EndFrame: makes now what that scene's first frame would
    // make, the pattern texture of a kind its materials use, or the glyphs of the text lines
    // in `ui` (quads are ignored). What is drawn does not change; a renderer that draws
    // nothing makes nothing.
    virtual void PrepareTexture(TextureKind) {}
    virtual void PrepareText(const UiList&) {}
    virtual void RenderOverlay(const UiList& ui) = 0;
    virtual void EndFrame() = 0;
    virtual const FrameStats& Stats() const = 0;
    // False for a renderer that draws nothing: callers may skip gathering what it would draw.
    virtual bool Draws() const { return true; }

    // Outside BeginFrame and EndFrame. Quality() is what the renderer does of it: samples the
    // driver cannot give are lowered, a scale is kept inside its range, no shadows means no
    // shadow map is kept. A renderer that draws nothing keeps what it is given, with no samples
    // for the renderer's choice.
    virtual void SetQuality(const GraphicsQuality& quality) {
        m_quality = quality;
        if (m_quality.msaaSamples == kMsaaAuto) m_quality.msaaSamples = 0;
    }
    const GraphicsQuality& Quality() const { return m_quality; }

    // Size in pixels of one line of text as RenderOverlay would draw it (the null renderer
    // measures alike).
    virtual glm::vec2 MeasureText(const std::string& text, float pixelSize, FontStyle style) = 0;

    // The window's picture (after EndFrame, before the swap) or a target's, rows top to
    // bottom. False, leaving `out` empty, when there is nothing to read.
    virtual bool ReadPixels(Image& out, TargetId target = TargetId::None) = 0;

protected:
    GraphicsQuality m_quality;

private:
    bool m_invertCulling = false;
};

// Measures text with the fonts `options` names, as the GL renderer does.
std::unique_ptr<Renderer> CreateNullRenderer(const RendererOptions& options = {});
// Needs the window's context current. Nothing, with `error` filled, when shaders or buffers
// cannot be made.
std::unique_ptr<Renderer> CreateGlRenderer(const Window& window, const RendererOptions& options, std::string& error);

}  // namespace tb
