#pragma once
// The pinned marker's pointer: convex shapes in screen pixels (y down) turned to any angle,
// filled as thin horizontal bands so the overlay's axis-aligned quads can draw them.
#include <vector>

#include <glm/vec2.hpp>

#include "platform/render/UiList.h"

namespace tb {

using Polygon = std::vector<glm::vec2>;

// A notched arrow head whose tip points along `direction`, centred on `centre`, `size` pixels
// from tip to tail, in its two convex halves.
std::vector<Polygon> ArrowParts(glm::vec2 centre, glm::vec2 direction, float size);
// A regular polygon that stands in for a circle.
Polygon Disc(glm::vec2 centre, float radius, int sides = 20);

// Fills a convex polygon (points in either winding) with bands `band` pixels high. A concave
// one fills its whole span on each band: split it into convex parts.
void FillConvex(UiList& out, const Polygon& shape, const Color& color, float band = 1.5f);
// The same, for a shape made of convex parts.
void FillParts(UiList& out, const std::vector<Polygon>& parts, const Color& color, float band = 1.5f);
// A chevron (an arrow head with its middle cut out), in its two convex arms: the look of a
// target behind the camera.
std::vector<Polygon> ChevronParts(glm::vec2 centre, glm::vec2 direction, float size);

}  // namespace tb
