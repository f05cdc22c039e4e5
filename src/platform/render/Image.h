#pragma once
// An RGBA8 picture, rows top to bottom (as a PNG or a screenshot reads).
#include <cstdint>
#include <vector>

#include <glm/vec4.hpp>

namespace tb {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 0) {}

    bool IsEmpty() const { return width <= 0 || height <= 0; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // Out-of-range reads give transparent black, so probes near an edge cannot overrun.
    glm::u8vec4 At(int x, int y) const;
    void Set(int x, int y, glm::u8vec4 c);
};

}  // namespace tb
