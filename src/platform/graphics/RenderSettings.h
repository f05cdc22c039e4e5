#pragma once
// Render state that game code may touch without reaching the renderer: the inverted-culling
// switch a mirror flips around its own render, and the size of the surface cameras draw on.
#include <glm/vec2.hpp>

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

private:
    static inline bool s_invertCulling = false;
    static inline glm::ivec2 s_screen{1280, 720};
};

}  // namespace tb
