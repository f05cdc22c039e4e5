/*
 * Reads a window size from text, refusing a bad one instead of clamping it.
 */
#include "platform/render/Window.h"

#include <charconv>

namespace tb {

std::optional<glm::ivec2> ParseWindowSize(std::string_view text) {
    std::size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) {
        return std::nullopt;
    }
    glm::ivec2 size{0};
    auto w = std::from_chars(text.data(), text.data() + x, size.x);
    auto h = std::from_chars(text.data() + x + 1, text.data() + text.size(), size.y);
    // from_chars stops at the first character that is no digit, so both halves must be used up:
    // "1280x720p" and "1x2x3" fail here.
    bool whole = w.ptr == text.data() + x && h.ptr == text.data() + text.size();
    if (w.ec != std::errc() || h.ec != std::errc() || !whole || size.x < 1 || size.y < 1 || size.x > 16384 ||
        size.y > 16384) {
        return std::nullopt;
    }
    return size;
}

}  // namespace tb
