#pragma once
// A label's text for a number, made again only when the number changes: the HUDs show their
// counters every frame, and most frames the counters hold still.
#include <cstring>
#include <string>
#include <type_traits>

namespace tb {

template <class T>
class NumberText {
    static_assert(std::is_arithmetic_v<T>);

public:
    // `format(value)`, or the text made last time when `value` is the same bit for bit (so
    // -0 after 0, or one NaN after another, is made again: the format may tell them apart).
    template <class Format>
    const std::string& Get(T value, Format&& format) {
        if (!m_made || std::memcmp(&value, &m_value, sizeof value) != 0) {
            m_text = format(value);
            m_value = value;
            m_made = true;
        }
        return m_text;
    }

private:
    T m_value{};
    std::string m_text;
    bool m_made = false;
};

}  // namespace tb
