/*
 * Checks the arithmetic that places banner and medium rectangle views and the controls of a
 * full-screen ad, from nothing but a screen size in pixels. View sizes are fixed in dp and
 * multiplied by DpScale. Exact edges are compared where they are known, and two small helpers test
 * the rest for staying on screen and apart.
 */
#include <gtest/gtest.h>

#include "platform/adview/AdViewLayout.h"

namespace tb {
namespace {

bool Inside(const UiRect& r, glm::vec2 screen) {
    // A thousandth of a pixel allows for float rounding where a scaled edge meets the screen's
    // edge.
    const float e = 1e-3f;
    return r.x >= -e && r.y >= -e && r.x + r.width <= screen.x + e && r.y + r.height <= screen.y + e;
}

bool Overlap(const UiRect& a, const UiRect& b) {
    // The comparisons are strict, so rectangles that merely share an edge do not overlap.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// At 1280x720 the scale is 720/411, about 1.752, which makes the banner about 561 by 88 pixels.
// For 320x240 the quotient would fall below 1, but the expected scale is 1. The rectangle is then
// 250 high on a screen of 240, and its y is held at 0 instead of -5.
TEST(AdViewLayout, BannerAtTopCentreAndMediumRectangleAtTheLeftEdgesCentreInDp) {
    const struct {
        glm::vec2 screen;
        float dp;
    } screens[] = {{{1280, 720}, 720.0f / 411}, {{2400, 1080}, 1080.0f / 411}, {{320, 240}, 1.0f}};
    for (const auto& s : screens) {
        SCOPED_TRACE(std::to_string(s.screen.x) + "x" + std::to_string(s.screen.y));
        EXPECT_FLOAT_EQ(DpScale(s.screen), s.dp);
        const UiRect banner = ViewRect(AdFormat::Banner, AdViewPosition::TopCenter, s.screen);
        EXPECT_FLOAT_EQ(banner.width, 320 * s.dp);
        EXPECT_FLOAT_EQ(banner.height, 50 * s.dp);
        EXPECT_FLOAT_EQ(banner.y, 0);
        EXPECT_FLOAT_EQ(banner.x + banner.width / 2, s.screen.x / 2);
        const UiRect mrec = ViewRect(AdFormat::MRec, AdViewPosition::CenterLeft, s.screen);
        EXPECT_FLOAT_EQ(mrec.width, 300 * s.dp);
        EXPECT_FLOAT_EQ(mrec.height, 250 * s.dp);
        EXPECT_FLOAT_EQ(mrec.x, 0);
        // A screen smaller than the view keeps its top-left corner on screen.
        EXPECT_FLOAT_EQ(mrec.y, std::max(0.0f, (s.screen.y - mrec.height) / 2));
    }
}

TEST(AdViewLayout, EveryPositionKeepsTheViewOnScreen) {
    const glm::vec2 screen{1280, 720};
    // Walks the enum by number up to BottomRight, so a position declared after that one would go
    // unchecked.
    for (int p = 0; p <= static_cast<int>(AdViewPosition::BottomRight); ++p)
        for (AdFormat f : {AdFormat::Banner, AdFormat::MRec})
            EXPECT_TRUE(Inside(ViewRect(f, static_cast<AdViewPosition>(p), screen), screen)) << p;
    // Being on screen would also hold for a view stuck in one corner, so the far corner is checked
    // exactly.
    const UiRect br = ViewRect(AdFormat::Banner, AdViewPosition::BottomRight, screen);
    EXPECT_FLOAT_EQ(br.x + br.width, 1280);
    EXPECT_FLOAT_EQ(br.y + br.height, 720);
}

TEST(AdViewLayout, FullScreenControlsAreOnScreenAndApartFromDesktopToPhone) {
    for (glm::vec2 screen :
         {glm::vec2(1280, 720), glm::vec2(2400, 1080), glm::vec2(1024, 768), glm::vec2(1920, 1080)}) {
        SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y));
        const FullScreenAdLayout l = FullScreenLayout(screen);
        const UiRect parts[] = {l.badge, l.countdown, l.close, l.bar, l.icon, l.action};
        for (const UiRect& r : parts) EXPECT_TRUE(Inside(r, screen));
        EXPECT_FALSE(Overlap(l.badge, l.countdown));
        EXPECT_FALSE(Overlap(l.countdown, l.close));
        EXPECT_FALSE(Overlap(l.icon, l.action));
        EXPECT_FALSE(Overlap(l.close, l.bar));
        // The least height grows with the screen: 44 pixels at 720 high, 66 at 1080.
        EXPECT_GE(l.close.height, 44 * screen.y / 720);  // a thumb's worth at any size
    }
}

}  // namespace
}  // namespace tb
