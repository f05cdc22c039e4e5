// The trail mask a terrain's material samples: dirt where the route runs, fading over its
// edge, and the distance from the middle for the ruts.
#include <cmath>

#include <gtest/gtest.h>

#include "platform/render/TrailMask.h"

namespace tb {
namespace {

// The texel over a terrain-local (x, z).
glm::u8vec4 At(const Image& mask, glm::vec2 area, glm::vec2 p) {
    return mask.At(static_cast<int>(p.x / area.x * mask.width), static_cast<int>(p.y / area.y * mask.height));
}

TEST(TrailMask, TexelsAreAboutOneAndAHalfMetresWithinBounds) {
    const struct {
        glm::vec2 area;
        glm::ivec2 size;
    } cases[] = {{{900, 900}, {600, 600}}, {{1400, 1400}, {934, 934}}, {{3000, 60}, {1024, 64}}, {{1, 1}, {64, 64}}};
    for (const auto& c : cases) EXPECT_EQ(TrailMaskSize(c.area), c.size) << c.area.x << " x " << c.area.y;
}

TEST(TrailMask, DirtIsFullOnTheTrailFadesOverItsEdgeAndIsNoneBeyond) {
    const glm::vec2 area{300, 300};
    const TrailLine line{{{50, 50}, {50, 250}, {250, 250}}, 8.0f, 4.0f};  // half width 4, edge to 8
    const Image mask = BuildTrailMask(std::span(&line, 1), area);
    ASSERT_EQ(mask.width, 200);
    const struct {
        glm::vec2 p;
        int lo, hi;  // red
    } cases[] = {
        {{50, 150}, 255, 255},   // on the first leg
        {{150, 250}, 255, 255},  // on the second
        {{53, 150}, 255, 255},   // inside the half width
        {{56, 150}, 90, 165},    // half way through the edge
        {{59.5f, 150}, 0, 10},   // at its end
        {{70, 150}, 0, 0},       // grass
        {{150, 150}, 0, 0},      // inside the bend, far from both legs
        {{50, 30}, 0, 0},        // before the start: the trail has ends
        {{270, 250}, 0, 0},
    };
    for (const auto& c : cases) {
        const int red = At(mask, area, c.p).r;
        EXPECT_GE(red, c.lo) << c.p.x << ", " << c.p.y;
        EXPECT_LE(red, c.hi) << c.p.x << ", " << c.p.y;
    }
    // Green: metres from the middle over the reach, for the ruts; beyond the reach it stays full.
    EXPECT_NEAR(At(mask, area, {53, 150}).g, 3.0f / kTrailMaskReach * 255, 3 / kTrailMaskReach * 255 * 0.35f);
    EXPECT_EQ(At(mask, area, {150, 150}).g, 255);
    // Row 0 is z = 0: a line along z = 250 shows near the far end of the rows.
    EXPECT_EQ(mask.At(100, mask.height * 250 / 300).r, 255);
    EXPECT_EQ(mask.At(100, mask.height - 1 - mask.height * 250 / 300).r, 0);
}

TEST(TrailMask, EachLineKeepsItsOwnWidthAndOddLinesDoNoHarm) {
    const glm::vec2 area{200, 200};
    const float nan = std::nanf("");
    const std::vector<TrailLine> lines{
        {{{20, 100}, {180, 100}}, 12.0f, 2.0f},  // a wide track
        {{{100, 20}, {100, 60}}, 2.0f, 1.0f},    // a footpath
        {{{150, 150}}, 6.0f, 2.0f},              // one point: a round patch
        {{}, 6.0f, 2.0f},                        // no points: nothing
        {{{nan, 10}, {40, 40}}, 6.0f, 2.0f},     // a segment without a place is skipped
        {{{-50, -50}, {-20, -20}}, 6.0f, 2.0f},  // wholly outside the terrain
    };
    const Image mask = BuildTrailMask(lines, area);
    ASSERT_FALSE(mask.IsEmpty());
    EXPECT_EQ(At(mask, area, {60, 105}).r, 255) << "inside the track's 6 m half width";
    EXPECT_EQ(At(mask, area, {105, 40}).r, 0) << "outside the footpath's 1 m half width and its edge";
    EXPECT_EQ(At(mask, area, {100, 40}).r, 255);
    EXPECT_EQ(At(mask, area, {151, 151}).r, 255);
    EXPECT_EQ(At(mask, area, {30, 30}).r, 0);
    EXPECT_EQ(At(mask, area, {1, 1}).r, 0);
}

TEST(TrailMask, AnAreaWithoutSizeGivesNoPicture) {
    const TrailLine line{{{0, 0}, {10, 10}}};
    for (glm::vec2 area :
         {glm::vec2(0, 100), glm::vec2(100, -1), glm::vec2(std::nanf(""), 10), glm::vec2(INFINITY, 10)})
        EXPECT_TRUE(BuildTrailMask(std::span(&line, 1), area).IsEmpty()) << area.x << " x " << area.y;
}

}  // namespace
}  // namespace tb
