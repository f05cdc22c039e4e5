/*
 * Rasterises polylines into a two-channel picture in two passes. The first takes the segments one
 * by one and keeps, in two float arrays, the smallest distance and the strongest dirt met at a
 * texel; the second turns both arrays into bytes. Segments are combined only by min and max, so
 * the order of the lines has no effect and crossing trails do not add up.
 */
#include "platform/render/TrailMask.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

namespace tb {
namespace {

float DistanceToSegment(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // A segment of zero length gives no direction to project on; t = 0 then measures to a and
    // avoids 0 / 0.
    const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

}  // namespace

glm::ivec2 TrailMaskSize(glm::vec2 area) {
    // 300 m gives 200 texels; 30 m would give 20 and is raised to 64; 3000 m is cut to 1024, so
    // its texels are about 2.9 m wide.
    auto side = [](float metres) { return std::clamp(static_cast<int>(std::ceil(metres / 1.5f)), 64, 1024); };
    return {side(area.x), side(area.y)};
}

Image BuildTrailMask(std::span<const TrailLine> lines, glm::vec2 area) {
    // Refused before TrailMaskSize converts to int, since NaN and infinity have no int value.
    if (!(area.x > 0.0f && area.y > 0.0f) || !std::isfinite(area.x) || !std::isfinite(area.y)) return {};
    const glm::ivec2 size = TrailMaskSize(area);
    const glm::vec2 texel = area / glm::vec2(size);
    // Per texel the nearest distance to any line and the most dirt any line leaves, filled only
    // inside each segment's reach: a trail costs its own area, not the terrain's.
    const std::size_t count = static_cast<std::size_t>(size.x) * size.y;
    std::vector<float> nearest(count, kTrailMaskReach);
    std::vector<float> dirt(count, 0.0f);
    auto paint = [&](glm::vec2 a, glm::vec2 b, const TrailLine& line) {
        if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) return;
        const float half = std::max(line.width, 0.0f) * 0.5f;
        const float edge = std::max(line.edge, 0.0f);
        const float reach = std::min(half + edge, kTrailMaskReach);
        // The box grows by the full 12 m, not by reach: green needs distances that far out, though
        // a default line's dirt ends at 3.5 + 4 = 7.5 m.
        const glm::vec2 lo = (glm::min(a, b) - kTrailMaskReach) / texel;
        const glm::vec2 hi = (glm::max(a, b) + kTrailMaskReach) / texel;
        const int x0 = std::max(0, static_cast<int>(std::floor(std::max(lo.x, -1.0f))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::max(lo.y, -1.0f))));
        const int x1 = std::min(size.x - 1, static_cast<int>(std::ceil(std::min(hi.x, static_cast<float>(size.x)))));
        const int y1 = std::min(size.y - 1, static_cast<int>(std::ceil(std::min(hi.y, static_cast<float>(size.y)))));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * size.x + x;
                const float d = DistanceToSegment((glm::vec2(x, y) + 0.5f) * texel, a, b);
                nearest[i] = std::min(nearest[i], d);
                if (d >= reach) continue;
                // Smoothstep from the trail's side out to the end of its edge.
                const float t = edge > 0.0f ? std::clamp((d - half) / edge, 0.0f, 1.0f) : (d <= half ? 0.0f : 1.0f);
                // With width 7 and edge 4, d = 5.5 gives t = 0.5 and dirt 1 - 0.25 * 2 = 0.5.
                dirt[i] = std::max(dirt[i], 1.0f - t * t * (3.0f - 2.0f * t));
            }
        }
    };
    for (const TrailLine& line : lines) {
        // The loop below needs a pair of points, so a lone one is painted as a segment from itself
        // to itself.
        if (line.points.size() == 1) paint(line.points[0], line.points[0], line);
        for (std::size_t i = 0; i + 1 < line.points.size(); ++i) paint(line.points[i], line.points[i + 1], line);
    }
    const auto byte = [](float v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    Image mask(size.x, size.y);
    for (int y = 0; y < size.y; ++y) {
        for (int x = 0; x < size.x; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * size.x + x;
            mask.Set(x, y, {byte(dirt[i]), byte(nearest[i] / kTrailMaskReach), 0, 255});
        }
    }
    return mask;
}

}  // namespace tb
