#include "platform/render/MipChain.h"

#include <algorithm>
#include <cstddef>

namespace tb {
namespace {

// Across, then down, each rounded half up: the order and rounding of Mesa's own levels, so a
// picture looks as it did with glGenerateMipmap.
int Mean(int a, int b) {
    return (a + b + 1) / 2;
}

}  // namespace

Image HalfSize(const Image& image) {
    if (image.IsEmpty()) return {};
    Image out(std::max(1, image.width / 2), std::max(1, image.height / 2));
    // Rounding down keeps 2x + 1 inside an odd side; a side of 1 repeats its only pixel.
    const int dx = image.width > 1 ? 1 : 0;
    const int dy = image.height > 1 ? 1 : 0;
    const auto at = [&image](int x, int y) {
        return &image.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                            static_cast<std::size_t>(x)) *
                           4];
    };
    std::uint8_t* dst = out.rgba.data();
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            const std::uint8_t* a = at(2 * x, 2 * y);
            const std::uint8_t* b = at(2 * x + dx, 2 * y);
            const std::uint8_t* c = at(2 * x, 2 * y + dy);
            const std::uint8_t* d = at(2 * x + dx, 2 * y + dy);
            for (int i = 0; i < 4; ++i) *dst++ = static_cast<std::uint8_t>(Mean(Mean(a[i], b[i]), Mean(c[i], d[i])));
        }
    }
    return out;
}

}  // namespace tb
