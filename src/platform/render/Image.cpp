/*
 * Reads and writes single pixels at four bytes each: in a picture 10 wide, (3, 2) starts at byte
 * (2 x 10 + 3) x 4 = 92. Writes outside are dropped.
 */
#include "platform/render/Image.h"

namespace tb {

glm::u8vec4 Image::At(int x, int y) const {
    if (!Contains(x, y)) {
        return {0, 0, 0, 0};
    }
    const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Image::Set(int x, int y, glm::u8vec4 c) {
    if (!Contains(x, y)) {
        return;
    }
    std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

}  // namespace tb
