#pragma once
// Something that paints 2D items over the 3D views each rendered frame (the navigation HUD).
// Providers paint after every camera has rendered, so the cameras' matrices are final, and
// under the UI overlay.
#include <glm/vec2.hpp>

#include "platform/render/UiList.h"

namespace tb {

class OverlayProvider {
public:
    virtual ~OverlayProvider() = default;
    // `screen` is the surface size in pixels; items are in screen pixels, origin top-left.
    virtual void BuildOverlay(UiList& out, glm::ivec2 screen) = 0;
};

}  // namespace tb
