/*
 * Converts script words to Number and back. ParseNumber first checks the shape with WellFormed,
 * which also decides between integer and floating point, then lets from_chars compute the value
 * and reports one that does not fit. `out` is written only on Ok.
 */
#include "platform/scenario/Number.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include <fmt/format.h>

namespace tb::scenario {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Returns `i` unchanged when no digit is there, which WellFormed uses to reject `-`, `3.` and
// `1e`.
std::size_t SkipDigits(std::string_view s, std::size_t i) {
    while (i < s.size() && IsDigit(s[i])) ++i;
    return i;
}

// Checks the shape by hand: from_chars alone would take "inf", "nan" and ".5".
bool WellFormed(std::string_view s, bool& isInteger) {
    std::size_t i = (!s.empty() && s[0] == '-') ? 1 : 0;
    std::size_t digitsEnd = SkipDigits(s, i);
    if (digitsEnd == i) return false;
    i = digitsEnd;
    isInteger = true;
    if (i < s.size() && s[i] == '.') {
        std::size_t fracEnd = SkipDigits(s, i + 1);
        if (fracEnd == i + 1) return false;
        i = fracEnd;
        isInteger = false;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t expEnd = SkipDigits(s, i);
        if (expEnd == i) return false;
        i = expEnd;
        // An exponent rules out an integer even if the value is whole: `1e3` is 1000 but has
        // isInteger false.
        isInteger = false;
    }
    return i == s.size();
}

}  // namespace

NumberStatus ParseNumber(std::string_view word, Number& out) {
    bool isInteger = false;
    if (!WellFormed(word, isInteger)) return NumberStatus::Malformed;
    const char* first = word.data();
    const char* last = word.data() + word.size();
    if (isInteger) {
        // Read as 64 bits and then checked against int: with a 32-bit int, 2147483648 fits `v` but
        // is out of range, while a number too long for `v` itself is caught by `ec`.
        std::int64_t v = 0;
        auto [ptr, ec] = std::from_chars(first, last, v);
        if (ec != std::errc() || ptr != last || v < std::numeric_limits<int>::min() ||
            v > std::numeric_limits<int>::max())
            return NumberStatus::OutOfRange;
        out = Number{static_cast<double>(v), true};
        return NumberStatus::Ok;
    }
    double v = 0;
    auto [ptr, ec] = std::from_chars(first, last, v);
    // Too large and too small alike: a script has no use for 1e-400 either.
    if (ec != std::errc() || ptr != last || !std::isfinite(v)) return NumberStatus::OutOfRange;
    out = Number{v, false};
    return NumberStatus::Ok;
}

std::string ToString(const Number& number) {
    if (number.isInteger) return fmt::format("{}", number.AsInt());
    std::string text = fmt::format("{}", number.value);
    // 3.0 may print as `3`, which would read back as an integer, so `.0` is added; `1e+30` has an
    // e and stays as it is.
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

}  // namespace tb::scenario
