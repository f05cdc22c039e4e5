#include "core/NumberFormat.h"

#include <cmath>
#include <cstdlib>

#include "core/DecimalDigits.h"

namespace tb {
namespace {

// Float digits beyond the seventh are storage noise; the seventh is rounded from the true
// value, and a true half rounds away from zero.
constexpr int kFloatDigits = 7;
// Doubles are shown from their first 15 digits, so 1.005 (stored as 1.00499999...) shows as
// 1.01, as a player reading "1.005" would round it.
constexpr int kDoubleDigits = 15;

const char* NonFinite(double value) {
    if (std::isnan(value)) return "NaN";
    return value < 0 ? "-Infinity" : "Infinity";
}

std::string ExponentForm(const DecimalDigits& d) {
    std::string text(1, d.digits[0]);
    if (d.digits.size() > 1) text += "." + d.digits.substr(1);
    int e = std::abs(d.exponent);
    text += d.exponent < 0 ? "E-" : "E+";
    if (e < 10) text += '0';
    return text + std::to_string(e);
}

}  // namespace

std::string FormatFloat(float value) {
    if (!std::isfinite(value)) return NonFinite(value);
    const DecimalDigits d = DecimalDigits::OfFloat(value, kFloatDigits);
    if (d.IsZero()) return "0";
    std::string sign = d.negative ? "-" : "";
    if (d.exponent <= -5 || d.exponent >= kFloatDigits) return sign + ExponentForm(d);
    std::string whole = d.IntegerPart();
    std::string fraction = d.FractionPart();
    return sign + (whole.empty() ? "0" : whole) + (fraction.empty() ? "" : "." + fraction);
}

std::string FormatTwoDecimals(double value) {
    if (!std::isfinite(value)) return NonFinite(value);
    DecimalDigits d = DecimalDigits::Of(value, kDoubleDigits);
    d.RoundDecimals(2);
    std::string fraction = d.FractionPart();
    fraction.resize(2, '0');
    return (d.negative && !d.IsZero() ? "-" : "") + d.IntegerPart() + "." + fraction;
}

std::string FormatCountdown(double seconds) {
    return FormatTwoDecimals(seconds) + " ";
}

std::string FormatLoadingPercent(float progress) {
    if (!(progress > 0.0f)) progress = 0.0f;  // also NaN
    if (progress > 1.0f) progress = 1.0f;
    // The product is taken to float precision first: 0.055f is 0.0549999997, and the bar at
    // 5.5 % must read 06 like any other half.
    DecimalDigits d = DecimalDigits::Of(static_cast<double>(progress) * 100.0, kFloatDigits);
    d.RoundDecimals(0);
    std::string whole = d.IntegerPart();
    if (whole.size() < 2) whole.insert(0, 2 - whole.size(), '0');
    return whole + " % ";
}

}  // namespace tb
