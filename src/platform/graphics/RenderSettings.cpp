/*
 * Keeps the stored screen size at least 1x1, so 0x720 becomes 1x720.
 */
#include "platform/graphics/RenderSettings.h"

#include <glm/common.hpp>

namespace tb {

void RenderSettings::SetScreenSize(glm::ivec2 size) {
    s_screen = glm::max(size, glm::ivec2(1));
}

}  // namespace tb
