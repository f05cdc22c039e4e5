#pragma once
// Shared vocabulary of the renderer.
//
// Conventions, the same as the engine's: metres, degrees, +X right, +Y up, +Z forward
// (left-handed). A camera looks down its own +Z; clip space is GL's (depth -1..1). Triangles
// are wound so that cross(b - a, c - a) points out of the surface; seen from the front that is
// clockwise on screen. Colours are linear 0..1 RGBA, alpha 1 is opaque.
#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace tb {

using Color = glm::vec4;

// Handles into a renderer's resource tables. None (0) is never a live resource.
enum class MeshId : std::uint32_t { None = 0 };
enum class MaterialId : std::uint32_t { None = 0 };
enum class TextureId : std::uint32_t { None = 0 };
enum class TargetId : std::uint32_t { None = 0 };

// A rectangle in pixels. For views the origin is the bottom-left of the surface (GL's);
// for the UI overlay it is the top-left with y down (the screen's).
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool IsEmpty() const { return width <= 0 || height <= 0; }
};

struct UiRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

enum class GraphicsApi { None, Gl33, Gles30 };

const char* ToString(GraphicsApi api);

// What a slow device trades for its frame rate. The views that draw to the window are drawn
// at `resolutionScale` of its size (0.25..1, scaled up to it after) with `msaaSamples`
// samples per pixel (0 or 1: none; kMsaaAuto: the renderer's choice, 4 on a graphics card and
// none on a software driver, where they would cost the frame rate); views into render targets
// are drawn as they are.
inline constexpr int kMsaaAuto = -1;
struct GraphicsQuality {
    bool shadows = true;
    float resolutionScale = 1.0f;
    int msaaSamples = 0;
    bool operator==(const GraphicsQuality&) const = default;
};

}  // namespace tb
