#include "core/DecimalDigits.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace tb {

DecimalDigits DecimalDigits::Of(double value, int significant) {
    significant = std::clamp(significant, 1, 120);
    char text[160];
    std::snprintf(text, sizeof text, "%.*e", significant - 1, value);  // -d.ddde+XX
    DecimalDigits d;
    const char* p = text;
    if (*p == '-') {
        d.negative = true;
        ++p;
    }
    for (; *p && *p != 'e'; ++p)
        if (*p != '.') d.digits += *p;
    if (*p == 'e') d.exponent = std::atoi(p + 1);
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
