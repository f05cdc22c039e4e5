#pragma once
// Render state that game code may touch without reaching the renderer: the inverted-culling
// switch a mirror flips around its own render, the size of the surface cameras draw on, and
// the graphics quality the player chose.
#include <glm/vec2.hpp>

#include "platform/render/RenderTypes.h"

namespace tb {

class RenderSettings {
public:
    // When on, the next views cull front faces instead of back faces.
    static void SetInvertCulling(bool on) { s_invertCulling = on; }
    static bool InvertCulling() { return s_invertCulling; }

    // The window's drawable size in pixels; 1280x720 until a render system says otherwise, so
    // headless cameras still have a sensible aspect.
    static glm::ivec2 ScreenSize() { return s_screen; }
    static void SetScreenSize(glm::ivec2 size);

    // Asked for; the render system hands a change to its renderer before its next frame and
    // reads back what the renderer made of it (Renderer::SetQuality).
    static void SetQuality(const GraphicsQuality& quality) { s_quality = quality; }
    static const GraphicsQuality& Quality() { return s_quality; }
    static const GraphicsQuality& AppliedQuality() { return s_applied; }
    static void SetAppliedQuality(const GraphicsQuality& quality) { s_applied = quality; }

private:
    static inline GraphicsQuality s_quality;
    static inline GraphicsQuality s_applied;
    static inline bool s_invertCulling = false;
    static inline glm::ivec2 s_screen{1280, 720};
};

}  // namespace tb
