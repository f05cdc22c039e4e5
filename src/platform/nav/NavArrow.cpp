/*
 * Builds pointer shapes as convex polygons in screen pixels, then turns them into stacks of
 * axis-aligned rectangles. Place rotates, scales and moves an outline drawn at unit size. The
 * arrow and chevron builders hand it two convex halves each, because FillConvex keeps a single
 * left and right edge per band and would fill across a notch. FillParts fills the halves one after
 * another.
 */
#include "platform/nav/NavArrow.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace tb {
namespace {

// `local` is in the arrow's own frame: x along the direction, y to its right.
Polygon Place(glm::vec2 centre, glm::vec2 direction, float size, std::initializer_list<glm::vec2> local) {
    // A near-zero direction cannot be normalized without dividing by almost nothing, so it falls
    // back to pointing down the screen.
    const glm::vec2 along = glm::length(direction) > 1e-6f ? glm::normalize(direction) : glm::vec2(0, 1);
    const glm::vec2 across{-along.y, along.x};
    Polygon out;
    out.reserve(local.size());
    for (glm::vec2 p : local) out.push_back(centre + (along * p.x + across * p.y) * size);
    return out;
}

}  // namespace

std::vector<Polygon> ArrowParts(glm::vec2 centre, glm::vec2 direction, float size) {
    return {Place(centre, direction, size, {{0.5f, 0.0f}, {-0.5f, 0.42f}, {-0.28f, 0.0f}}),
            Place(centre, direction, size, {{0.5f, 0.0f}, {-0.28f, 0.0f}, {-0.5f, -0.42f}})};
}

std::vector<Polygon> ChevronParts(glm::vec2 centre, glm::vec2 direction, float size) {
    // Two bars meeting at the tip; each is convex on its own.
    return {Place(centre, direction, size, {{0.5f, 0.0f}, {0.22f, 0.0f}, {-0.32f, 0.42f}, {-0.1f, 0.42f}}),
            Place(centre, direction, size, {{0.5f, 0.0f}, {-0.1f, -0.42f}, {-0.32f, -0.42f}, {0.22f, 0.0f}})};
}

Polygon Disc(glm::vec2 centre, float radius, int sides) {
    Polygon out;
    sides = std::max(sides, 3);
    out.reserve(static_cast<std::size_t>(sides));
    for (int i = 0; i < sides; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(sides);
        out.push_back(centre + glm::vec2(std::cos(a), std::sin(a)) * radius);
    }
    return out;
}

void FillConvex(UiList& out, const Polygon& shape, const Color& color, float band) {
    // A band of zero or less would never advance y in the loop below.
    if (shape.size() < 3 || band <= 0.0f || color.a <= 0.0f) return;
    float top = shape[0].y, bottom = shape[0].y;
    for (glm::vec2 p : shape) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    for (float y = top; y < bottom; y += band) {
        // The last band is cut to fit: a height of 4 with bands of 1.5 gives 1.5, 1.5 and 1.
        const float h = std::min(band, bottom - y);
        const float mid = y + h * 0.5f;  // each band spans the shape at its middle
        float left = INFINITY, right = -INFINITY;
        for (std::size_t i = 0; i < shape.size(); ++i) {
            const glm::vec2 a = shape[i], b = shape[(i + 1) % shape.size()];
            // Skips edges that don't cross mid, horizontal ones included, so the division below
            // never sees b.y equal to a.y.
            if ((a.y <= mid) == (b.y <= mid)) continue;
            const float x = a.x + (mid - a.y) / (b.y - a.y) * (b.x - a.x);
            left = std::min(left, x);
            right = std::max(right, x);
        }
        if (right > left) out.AddRect({left, y, right - left, h}, color);
    }
}

void FillParts(UiList& out, const std::vector<Polygon>& parts, const Color& color, float band) {
    for (const Polygon& p : parts) FillConvex(out, p, color, band);
}

}  // namespace tb
