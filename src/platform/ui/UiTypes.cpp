/*
 * Tests points against rectangles and finds centres; far edges are excluded, so abutting
 * rectangles share no point.
 */
#include "platform/ui/UiTypes.h"

namespace tb {

bool Contains(const UiRect& r, glm::vec2 p) {
    return p.x >= r.x && p.y >= r.y && p.x < r.x + r.width && p.y < r.y + r.height;
}

glm::vec2 Center(const UiRect& r) {
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

}  // namespace tb
