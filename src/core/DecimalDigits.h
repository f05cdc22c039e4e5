#pragma once
// A finite number as its decimal digits, for the game's own rounding and layout rules:
// value = (negative ? -1 : 1) * 0.d0 d1 d2 ... * 10^(exponent + 1), i.e. d0 is the digit at
// 10^exponent. No leading zeros; no digits at all means zero.
#include <string>

namespace tb {

struct DecimalDigits {
    bool negative = false;
    std::string digits;
    int exponent = 0;

    // The value correctly rounded to `significant` digits (up to 120, which is exact for
    // every float).
    static DecimalDigits Of(double value, int significant);
    // A float rounded half away from zero on its exact value, to `significant` digits (1 to
    // 9): what Of(value, 120) and RoundSignificant(significant) give, without the 120 digits.
    static DecimalDigits OfFloat(float value, int significant);

    // Half away from zero, keeping at most `count` significant digits.
    void RoundSignificant(int count);
    // Half away from zero at 10^-decimals.
    void RoundDecimals(int decimals);

    bool IsZero() const { return digits.empty(); }
    // Digits before the point ("" below 1) and after it (as many as the value has).
    std::string IntegerPart() const;
    std::string FractionPart() const;

private:
    void Increment();  // adds one unit in the last digit kept
    void Trim();
};

}  // namespace tb
