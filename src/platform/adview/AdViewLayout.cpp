/*
 * Turns a screen size in pixels into the rectangles the ads are drawn in. The small views go
 * through a dp size, a scale and one of nine places; the full-screen ad is laid out in its own
 * unit. Nothing is stored, so equal input gives equal rectangles.
 */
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
    // Positions count row by row from the top left: 5 gives column 2 and row 1, the middle of the
    // right edge.
    const int column = static_cast<int>(position) % 3;  // left, centre, right
    const int row = static_cast<int>(position) / 3;     // top, centre, bottom
    // A view larger than the screen gets no free space and so starts at 0 instead of a negative
    // place.
    const glm::vec2 free = glm::max(screen - size, glm::vec2(0.0f));
    const float x = free.x * 0.5f * static_cast<float>(column);
    const float y = free.y * 0.5f * static_cast<float>(row);
    return {x, y, size.x, size.y};
}

FullScreenAdLayout FullScreenLayout(glm::vec2 screen, const UiInsets& insets) {
    FullScreenAdLayout l;
    const float u = l.unit = std::max(0.25f, screen.y / 720.0f);
    const float m = 24 * u;
    const float left = std::max(0.0f, insets.left), right = std::max(0.0f, insets.right);
    const float top = std::max(0.0f, insets.top), bottom = std::max(0.0f, insets.bottom);
    l.badge = {left + m, top + m, 64 * u, 38 * u};
    l.close = {screen.x - right - m - 320 * u, top + m, 320 * u, 60 * u};
    l.countdown = {l.close.x - 16 * u - 250 * u, top + m, 250 * u, 60 * u};
    // The bar grows by the bottom inset, and its contents are placed from its top, so they stay
    // above the covered edge.
    l.bar = {0, screen.y - bottom - 150 * u, screen.x, 150 * u + bottom};
    l.icon = {left + m + 8 * u, l.bar.y + 25 * u, 100 * u, 100 * u};
    l.action = {screen.x - right - m - 8 * u - 240 * u, l.bar.y + 35 * u, 240 * u, 80 * u};
    l.headline = {left + 60 * u, top + 150 * u};
    l.headlineWidth = std::max(0.0f, screen.x - left - right - 120 * u);
    return l;
}

}  // namespace tb
