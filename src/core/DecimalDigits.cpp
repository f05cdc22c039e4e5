#include "core/DecimalDigits.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

namespace tb {

namespace {

int DigitCount(std::uint64_t n) {
    int count = 1;
    for (; n >= 10; n /= 10) ++count;
    return count;
}

// The exact digits of a finite float that lies exactly halfway between two values of
// `significant` digits (its expansion is one digit longer and ends in 5), else nullopt.
struct ExactDigits {
    std::uint64_t digits;
    int exponent;  // of the first digit
};
std::optional<ExactDigits> ExactHalf(float value, int significant) {
    int binaryExponent = 0;
    const float fraction = std::frexp(std::abs(value), &binaryExponent);
    // |value| = mantissa * 2^shift exactly, with an odd mantissa.
    auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 24));
    if (mantissa == 0) return std::nullopt;
    int shift = binaryExponent - 24;
    while ((mantissa & 1) == 0) {
        mantissa >>= 1;
        ++shift;
    }
    std::uint64_t digits = mantissa;
    int exponent = 0;
    if (shift >= 0) {
        // Ending in 5 after its zeros takes 5^(shift + 1) dividing the mantissa, and 5^11 is
        // past every 24-bit one.
        if (shift > 10) return std::nullopt;
        digits <<= shift;
        while (digits % 10 == 0) {
            digits /= 10;
            ++exponent;
        }
    } else {
        // mantissa / 2^k = mantissa * 5^k / 10^k, and mantissa * 5^k has no trailing zero.
        std::uint64_t limit = 1;
        for (int i = 0; i <= significant; ++i) limit *= 10;
        for (int k = shift; k < 0; ++k) {
            digits *= 5;
            if (digits >= limit) return std::nullopt;
        }
        exponent = shift;
    }
    if (DigitCount(digits) != significant + 1 || digits % 10 != 5) return std::nullopt;
    return ExactDigits{digits, exponent + significant};
}

}  // namespace

DecimalDigits DecimalDigits::Of(double value, int significant) {
    significant = std::clamp(significant, 1, 120);
    char text[160];
    // Shortest-exact printing, as printf's "%.*e" rounds: half to even on the exact value.
    const auto printed = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, significant - 1);
    DecimalDigits d;
    const char* p = text;
    if (p != printed.ptr && *p == '-') {
        d.negative = true;
        ++p;
    }
    for (; p != printed.ptr && *p != 'e'; ++p)
        if (*p != '.') d.digits += *p;
    if (p != printed.ptr) std::from_chars(p + (p[1] == '+' ? 2 : 1), printed.ptr, d.exponent);
    d.Trim();
    return d;
}

DecimalDigits DecimalDigits::OfFloat(float value, int significant) {
    significant = std::clamp(significant, 1, 9);
    DecimalDigits d = Of(value, significant);
    if (d.IsZero() || !std::isfinite(value)) return d;
    // Of rounds an exact half to even; ours goes away from zero.
    const std::optional<ExactDigits> exact = ExactHalf(value, significant);
    if (!exact) return d;
    d.digits = std::to_string(exact->digits / 10 + 1);
    d.exponent = exact->exponent;
    if (static_cast<int>(d.digits.size()) > significant) ++d.exponent;  // 99.5 -> 100
    d.Trim();
    return d;
}

void DecimalDigits::RoundSignificant(int count) {
    if (count < 0 || digits.size() <= static_cast<std::size_t>(count)) return;
    bool up = digits[static_cast<std::size_t>(count)] >= '5';
    digits.resize(static_cast<std::size_t>(count));
    if (up) Increment();
    Trim();
}

void DecimalDigits::RoundDecimals(int decimals) {
    int keep = exponent + 1 + decimals;
    if (IsZero() || keep >= static_cast<int>(digits.size())) return;
    if (keep < 0) {
        digits.clear();
        return;
    }
    bool up = digits[static_cast<std::size_t>(keep)] >= '5';
    digits.resize(static_cast<std::size_t>(keep));
    if (up && keep == 0) {
        digits.assign(1, '1');  // 0.5 at the last place kept becomes one unit of that place
        exponent = -decimals;
    } else if (up) {
        Increment();
    }
    Trim();
}

std::string DecimalDigits::IntegerPart() const {
    if (IsZero() || exponent < 0) return "";
    std::string part = digits.substr(0, static_cast<std::size_t>(exponent) + 1);
    part.resize(static_cast<std::size_t>(exponent) + 1, '0');
    return part;
}

std::string DecimalDigits::FractionPart() const {
    if (IsZero()) return "";
    if (exponent < 0) return std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    std::size_t whole = static_cast<std::size_t>(exponent) + 1;
    return whole < digits.size() ? digits.substr(whole) : "";
}

void DecimalDigits::Increment() {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');  // 999 -> 1000: one more digit before the point
    ++exponent;
}

void DecimalDigits::Trim() {
    std::size_t last = digits.find_last_not_of('0');
    digits.resize(last == std::string::npos ? 0 : last + 1);
    if (digits.empty()) exponent = 0;
}

}  // namespace tb
