#pragma once
// The game's number-to-text formats. Rounding is half away from zero on the decimal digits a
// player would expect to see (0.055 of a bar is 5.5 %, however the float stores it).
#include <string>

namespace tb {

// The default float text: up to seven significant digits, trailing zeros dropped, exponent
// form (1.234568E+07, 1E-05) outside 1E-05 < |v| < 1E+07. -0 gives "0"; NaN and infinities
// give "NaN", "Infinity", "-Infinity".
std::string FormatFloat(float value);

// Two decimals, no leading zero: 83.456 -> "83.46", 0.5 -> ".50", -0.01 -> "-.01". A value
// that rounds to zero has no sign (".00").
std::string FormatTwoDecimals(double value);

// A countdown label: FormatTwoDecimals plus one trailing space ("83.46 ").
std::string FormatCountdown(double seconds);

// The loading label for progress 0..1 (clamped; NaN reads as 0): the whole percentage with at
// least two digits, then " % " ("00 % ", "05 % ", "100 % ").
std::string FormatLoadingPercent(float progress);

}  // namespace tb
