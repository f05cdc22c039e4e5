// The digits are worked out without printf's long forms; they must match what printf's exact
// digits give, value for value: the floats nearest to every kind of edge, the exact halves
// (where rounding rules differ) and a large spread of arbitrary bit patterns.
#include "core/DecimalDigits.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/NumberFormat.h"

namespace tb {
namespace {

// printf's digits, correctly rounded (half to even) at `significant` digits.
DecimalDigits PrintfDigits(double value, int significant) {
    // The longest text asked for here is 120 digits of a double: sign, point, digits and an
    // exponent such as e+308 come to 127 characters and the terminator.
    char text[160];
    // The precision of %e counts the digits after the point, and one more stands before it, hence
    // the minus 1.
    std::snprintf(text, sizeof text, "%.*e", significant - 1, value);
    DecimalDigits d;
    const char* p = text;
    if (*p == '-') {
        d.negative = true;
        ++p;
    }
    for (; *p && *p != 'e'; ++p)
        if (*p != '.') d.digits += *p;
    // The exponent belongs to the first digit: 12.5 prints as 1.25e+01 and gives digits "125" with
    // exponent 1.
    if (*p == 'e') d.exponent = std::atoi(p + 1);
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    // Zero is held as no digits and exponent 0. The sign read above is kept, so 0.0 and -0.0 still
    // differ in Show.
    if (d.digits.empty()) d.exponent = 0;
    return d;
}

// %a writes the value exactly, so a reported mismatch can be reproduced bit for bit.
std::string Hex(double x) {
    char text[64];
    std::snprintf(text, sizeof text, "%a", x);
    return text;
}

// Puts the point before the first digit, which is why the exponent goes up by one: 2.5 rounded to
// one digit has digits "3" and exponent 0, and shows as 0.3e1.
std::string Show(const DecimalDigits& d) {
    return (d.negative ? "-0." : "0.") + d.digits + "e" + std::to_string(d.exponent + 1);
}

// The float text as it was made from all 120 exact digits.
std::string FloatTextFromExactDigits(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    // No float needs more than 112 significant digits, so printf rounds nothing here and the next
    // line does the only rounding.
    DecimalDigits d = PrintfDigits(value, 120);
    // Rounding has to come before the layout is chosen, because a carry can move the exponent.
    // 0.0001f is stored as 9.99999975e-05, exponent -5, which would select the E form; rounded to
    // 7 digits it becomes 1 with exponent -4 and prints as 0.0001.
    d.RoundSignificant(7);
    // Tested before the sign is used, so -0.0 gives "0".
    if (d.IsZero()) return "0";
    const std::string sign = d.negative ? "-" : "";
    // 9999999 has exponent 6 and is written out in full; 10000000 has exponent 7 and becomes
    // 1E+07.
    if (d.exponent <= -5 || d.exponent >= 7) {
        std::string text(1, d.digits[0]);
        if (d.digits.size() > 1) text += "." + d.digits.substr(1);
        const int e = std::abs(d.exponent);
        text += d.exponent < 0 ? "E-" : "E+";
        if (e < 10) text += '0';
        return sign + text + std::to_string(e);
    }
    const std::string whole = d.IntegerPart();
    const std::string fraction = d.FractionPart();
    return sign + (whole.empty() ? "0" : whole) + (fraction.empty() ? "" : "." + fraction);
}

std::vector<float> EdgeFloats() {
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> v = {0.0f,
                            -0.0f,
                            std::nanf(""),
                            -std::nanf(""),
                            inf,
                            -inf,
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::lowest(),
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::denorm_min(),
                            -std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::epsilon(),
                            0.5f,
                            1.5f,
                            2.5f,
                            -2.5f,
                            9.5f,
                            99.5f,
                            0.125f,
                            0.375f,
                            123456.25f,
                            1234567.5f,
                            12345675.0f,
                            12345665.0f,
                            16777215.0f,
                            16777216.0f,
                            9999999.0f,
                            10000000.0f,
                            0.00001f,
                            0.0001f,
                            0.1f,
                            0.01f,
                            1.0f / 3.0f,
                            100.0f,
                            1e10f,
                            1e-10f,
                            1e30f,
                            1e-30f};
    // Both neighbours of every power of ten, where the layout switches and digits carry.
    for (int e = -45; e <= 38; ++e) {
        // The range spans what a float can hold: 1e-45 lands on the smallest denormal, whose lower
        // neighbour is 0, and 1e38 is the last power of ten below the maximum.
        const float p = std::pow(10.0f, static_cast<float>(e));
        for (float x : {p, std::nextafter(p, 0.0f), std::nextafter(p, inf)}) {
            v.push_back(x);
            v.push_back(-x);
        }
    }
    return v;
}

// Dyadic values m / 2^j have short expansions, and the odd ones one digit past the kept
// digits are exact halves: where "half away from zero" and printf's "half to even" part.
std::vector<float> ShortExpansions() {
    std::vector<float> v;
    for (int j = 0; j <= 12; ++j)
        for (std::uint32_t m = 1; m < (1u << 24); m += 7919) {
            // Exact, since m stays below 2^24 and scaling by a power of two loses nothing. With j
            // = 1, m = 31677 gives 15838.5, which at 5 digits is 15839 away from zero but 15838 to
            // even.
            const float x = std::ldexp(static_cast<float>(m), -j);
            v.push_back(x);
            v.push_back(-x);
        }
    for (std::uint32_t m = 1; m < 2000; ++m) v.push_back(std::ldexp(static_cast<float>(m), 20));  // big integers
    return v;
}

std::vector<float> ArbitraryFloats(int count) {
    std::mt19937 bits(20261225);
    std::vector<float> v;
    // Raw bit patterns bring in NaNs, infinities and denormals too. The cast is needed because the
    // generator's result type may be wider than 32 bits, and bit_cast demands equal sizes.
    for (int i = 0; i < count; ++i) v.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(bits())));
    return v;
}

void ExpectSameAsExactDigits(const std::vector<float>& values, const char* set) {
    int mismatches = 0;
    for (float x : values) {
        const std::string text = FormatFloat(x);
        // The count goes up on each mismatch but only the first ten, shared with the digit check
        // below, are printed; the total still fails the test at the end.
        if (text != FloatTextFromExactDigits(x) && ++mismatches <= 10)
            ADD_FAILURE() << set << ": " << Hex(x) << " gives " << text << ", was " << FloatTextFromExactDigits(x);
        // NaN and the infinities have a text but no digits to compare.
        if (!std::isfinite(x)) continue;
        const DecimalDigits exact = PrintfDigits(x, 120);
        for (int significant = 1; significant <= 9; ++significant) {
            // RoundSignificant changes the object it is called on, so each length starts from a
            // fresh copy; otherwise the digits cut at length 1 would be missing at length 2.
            DecimalDigits want = exact;
            want.RoundSignificant(significant);
            const DecimalDigits got = DecimalDigits::OfFloat(x, significant);
            if (Show(got) != Show(want) && ++mismatches <= 10)
                ADD_FAILURE() << set << ": " << Hex(x) << " at " << significant << " digits gives " << Show(got)
                              << ", was " << Show(want);
        }
    }
    EXPECT_EQ(mismatches, 0) << set;
}

TEST(FloatDigits, MatchTheExactDigitsRoundedHalfAwayFromZero) {
    ExpectSameAsExactDigits(EdgeFloats(), "edges");
    ExpectSameAsExactDigits(ShortExpansions(), "short expansions");
    ExpectSameAsExactDigits(ArbitraryFloats(40000), "arbitrary");
}

// Expected values are in the form Show writes. 99.5 at two digits carries from 99 to 100, leaving
// the single digit 1 with exponent 2, shown as 0.1e3.
TEST(FloatDigits, HalvesGoAwayFromZeroAndCarry) {
    struct Case {
        float value;
        int significant;
        const char* digits;
    };
    const Case cases[] = {
        {2.5f, 1, "0.3e1"},
        {-2.5f, 1, "-0.3e1"},
        {9.5f, 1, "0.1e2"},
        {99.5f, 2, "0.1e3"},
        {0.125f, 2, "0.13e0"},
        {123456.25f, 7, "0.1234563e6"},
        {12345665.0f, 7, "0.1234567e8"},
        {-12345665.0f, 7, "-0.1234567e8"},
        {0.0f, 7, "0.e1"},
    };
    for (const Case& c : cases) EXPECT_EQ(Show(DecimalDigits::OfFloat(c.value, c.significant)), c.digits) << c.value;
}

// Doubles at the lengths the formats use, and at the longest.
TEST(DecimalDigits, MatchPrintfAtEveryLength) {
    std::mt19937_64 bits(77);
    std::uniform_real_distribution<double> human(-2000.0, 2000.0);
    std::vector<double> values = {0.0, -0.0,          0.125, -0.125,  1.005,  0.5,
                                  2.5, 0.055 * 100.0, 1e300, -1e-300, 5e-324, std::numeric_limits<double>::max()};
    for (int i = 0; i < 4000; ++i) values.push_back(human(bits));
    for (int i = 0; i < 4000; ++i) {
        const double x = std::bit_cast<double>(bits());
        // Bit patterns with all exponent bits set are NaN or infinity, for which printf gives no
        // digits.
        if (std::isfinite(x)) values.push_back(x);
    }
    for (float f : EdgeFloats())
        if (std::isfinite(f)) values.push_back(f);
    int mismatches = 0;
    for (double x : values)
        for (int significant : {1, 2, 3, 7, 15, 17, 40, 120}) {
            // Unlike OfFloat above, Of is held to printf's own rounding, where exact halves go to
            // even: 0.125 at two digits is 0.12 here, while OfFloat gives 0.13.
            const DecimalDigits got = DecimalDigits::Of(x, significant);
            const DecimalDigits want = PrintfDigits(x, significant);
            if (Show(got) != Show(want) && ++mismatches <= 10)
                ADD_FAILURE() << Hex(x) << " at " << significant << " digits gives " << Show(got) << ", printf "
                              << Show(want);
        }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace tb
