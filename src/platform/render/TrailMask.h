#pragma once
// A trail worn into a terrain, as a picture the terrain's material samples: red is how much
// of the ground is bare dirt (1 on the trail, fading to 0 over its edge), green the distance
// from the trail's middle line (0 to kTrailMaskReach metres), from which the shader draws
// tyre ruts. The picture covers `area` (the terrain's local x and z from 0) with square-ish
// texels; row 0 is z = 0.
#include <span>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/render/Image.h"

namespace tb {

inline constexpr float kTrailMaskReach = 12.0f;  // metres the green channel spans

struct TrailLine {
    std::vector<glm::vec2> points;  // in driving order, terrain-local x and z
    float width = 7.0f;             // metres of bare dirt
    float edge = 4.0f;              // metres over which it fades into the grass on each side
};

// Texels per side for an area: about 1.5 m each, between 64 and 1024.
glm::ivec2 TrailMaskSize(glm::vec2 area);

// Nothing (an empty picture) for an area without size; lines of fewer than one point add
// nothing, a single point a round patch.
Image BuildTrailMask(std::span<const TrailLine> lines, glm::vec2 area);

}  // namespace tb
