#include "platform/adview/AdViewLayout.h"

#include <algorithm>

#include <glm/common.hpp>

namespace tb {

float DpScale(glm::vec2 screen) {
    return std::max(1.0f, screen.y / 411.0f);
}

glm::vec2 ViewSizeDp(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return {320.0f, 50.0f};
        case AdFormat::MRec:
            return {300.0f, 250.0f};
        default:
            return {0.0f, 0.0f};
    }
}

UiRect ViewRect(AdFormat format, AdViewPosition position, glm::vec2 screen) {
    const glm::vec2 size = ViewSizeDp(format) * DpScale(screen);
    const int column = static_cast<int>(position) % 3;  // left, centre, right
    const int row = static_cast<int>(position) / 3;     // top, centre, bottom
    const glm::vec2 free = glm::max(screen - size, glm::vec2(0.0f));
    const float x = free.x * 0.5f * static_cast<float>(column);
    const float y = free.y * 0.5f * static_cast<float>(row);
    return {x, y, size.x, size.y};
}

FullScreenAdLayout FullScreenLayout(glm::vec2 screen) {
    FullScreenAdLayout l;
    const float u = l.unit = std::max(0.25f, screen.y / 720.0f);
    const float m = 24 * u;
    l.badge = {m, m, 64 * u, 38 * u};
    l.close = {screen.x - m - 320 * u, m, 320 * u, 60 * u};
    l.countdown = {l.close.x - 16 * u - 250 * u, m, 250 * u, 60 * u};
    l.bar = {0, screen.y - 150 * u, screen.x, 150 * u};
    l.icon = {m + 8 * u, l.bar.y + 25 * u, 100 * u, 100 * u};
    l.action = {screen.x - m - 8 * u - 240 * u, l.bar.y + 35 * u, 240 * u, 80 * u};
    l.headline = {60 * u, 150 * u};
    l.headlineWidth = std::max(0.0f, screen.x - 120 * u);
    return l;
}

}  // namespace tb
