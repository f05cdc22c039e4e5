// Mipmap levels made on the CPU: sizes as GL gives them and the driver's rounding.
#include <gtest/gtest.h>

#include "platform/render/MipChain.h"

namespace tb {
namespace {

Image Filled(int w, int h, glm::u8vec4 c) {
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.Set(x, y, c);
    return image;
}

TEST(MipChain, LevelSizesHalveRoundingDownToOne) {
    struct Case {
        int w, h, halfW, halfH;
    };
    for (const Case& c :
         {Case{256, 256, 128, 128}, Case{5, 3, 2, 1}, Case{1, 4, 1, 2}, Case{7, 1, 3, 1}, Case{1, 1, 1, 1}}) {
        const Image half = HalfSize(Filled(c.w, c.h, {10, 20, 30, 255}));
        EXPECT_EQ(half.width, c.halfW) << c.w << " x " << c.h;
        EXPECT_EQ(half.height, c.halfH) << c.w << " x " << c.h;
        EXPECT_EQ(half.At(half.width - 1, half.height - 1), glm::u8vec4(10, 20, 30, 255)) << c.w << " x " << c.h;
    }
    EXPECT_TRUE(HalfSize(Image{}).IsEmpty());
}

TEST(MipChain, AveragesAcrossThenDownRoundingHalfUp) {
    // One 2 x 2 block per channel: (198 255 / 140 100) gives 174 (227 across, 120, then down),
    // where the plain mean of four would give 173.
    Image image(2, 2);
    image.Set(0, 0, {198, 0, 1, 255});
    image.Set(1, 0, {255, 0, 0, 255});
    image.Set(0, 1, {140, 0, 0, 255});
    image.Set(1, 1, {100, 1, 0, 0});
    const Image half = HalfSize(image);
    ASSERT_EQ(half.width, 1);
    EXPECT_EQ(half.At(0, 0), glm::u8vec4(174, 1, 1, 192));
}

TEST(MipChain, EachPixelCoversItsOwnBlock) {
    // A 4 x 2 picture of two columns of colour: the halves stay apart, and an odd last column
    // of a 5-wide picture is left out as GL leaves it out.
    Image image = Filled(5, 2, {0, 0, 0, 255});
    for (int y = 0; y < 2; ++y) {
        image.Set(2, y, {200, 100, 50, 255});
        image.Set(3, y, {200, 100, 50, 255});
        image.Set(4, y, {255, 255, 255, 255});
    }
    const Image half = HalfSize(image);
    ASSERT_EQ(half.width, 2);
    EXPECT_EQ(half.At(0, 0), glm::u8vec4(0, 0, 0, 255));
    EXPECT_EQ(half.At(1, 0), glm::u8vec4(200, 100, 50, 255));
}

TEST(MipChain, ASideOfOneRepeatsItsPixel) {
    Image column(1, 2);
    column.Set(0, 0, {100, 0, 0, 255});
    column.Set(0, 1, {201, 0, 0, 255});
    EXPECT_EQ(HalfSize(column).At(0, 0), glm::u8vec4(151, 0, 0, 255));
}

}  // namespace
}  // namespace tb
