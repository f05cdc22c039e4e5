#include "core/NumberFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace tb {
namespace {

struct FloatCase {
    float value;
    const char* text;
};

TEST(FormatFloat, SevenSignificantDigits) {
    const float inf = std::numeric_limits<float>::infinity();
    const FloatCase cases[] = {
        {0.5f, "0.5"},
        {100.0f, "100"},
        {0.1f, "0.1"},  // stored as 0.100000001
        {1234567.0f, "1234567"},
        {12345678.0f, "1.234568E+07"},
        {0.00001f, "1E-05"},  // stored as 9.99999975e-06
        {0.0001f, "0.0001"},
        {-0.0f, "0"},
        {0.0f, "0"},
        {-2.5f, "-2.5"},
        {1.0f / 3.0f, "0.3333333"},
        {2.0f / 3.0f, "0.6666667"},
        {9999999.0f, "9999999"},
        {10000000.0f, "1E+07"},
        {0.01f, "0.01"},  // stored as 0.00999999978: rounding carries into a new digit
        {99999992.0f, "9.999999E+07"},
        {12345675.0f, "1.234568E+07"},  // exact halves round away from zero,
        {12345665.0f, "1.234567E+07"},  // not to even
        {-12345675.0f, "-1.234568E+07"},
        {16777216.0f, "1.677722E+07"},
        {3.4028235e38f, "3.402823E+38"},
        {1.17549435e-38f, "1.175494E-38"},
        {1.4e-45f, "1.401298E-45"},
        {0.000123456789f, "0.0001234568"},
        {std::nanf(""), "NaN"},
        {inf, "Infinity"},
        {-inf, "-Infinity"},
    };
    for (const FloatCase& c : cases) EXPECT_EQ(c.text, FormatFloat(c.value)) << c.text;
}

struct DoubleCase {
    double value;
    const char* text;
};

TEST(FormatTwoDecimals, HashDotZeroZero) {
    const DoubleCase cases[] = {
        {83.456, "83.46"},   {0.5, ".50"},          {-0.01, "-.01"},        {0.0, ".00"},
        {-0.0, ".00"},       {100.0, "100.00"},     {0.125, ".13"},   // exact half, away from zero
        {-0.125, "-.13"},    {1.005, "1.01"},                         // stored just below the half
        {2.675, "2.68"},     {0.994, ".99"},        {0.995, "1.00"},  // rounding reaches the integer part
        {9.999, "10.00"},    {-0.004, ".00"},                         // rounds to zero: no sign
        {-0.005, "-.01"},    {0.004, ".00"},        {59.999999, "60.00"},   {1e20, "100000000000000000000.00"},
        {1234.5, "1234.50"}, {std::nan(""), "NaN"}, {HUGE_VAL, "Infinity"}, {-HUGE_VAL, "-Infinity"},
    };
    for (const DoubleCase& c : cases) EXPECT_EQ(c.text, FormatTwoDecimals(c.value)) << c.value;
}

TEST(FormatCountdown, TwoDecimalsAndOneSpace) {
    EXPECT_EQ("83.46 ", FormatCountdown(83.456));
    EXPECT_EQ(".50 ", FormatCountdown(0.5));
    EXPECT_EQ(".00 ", FormatCountdown(0.0));
    EXPECT_EQ("-.01 ", FormatCountdown(-0.01));
}

TEST(FormatLoadingPercent, WholePercentWithTwoDigits) {
    const FloatCase cases[] = {
        {0.0f, "00 % "},         {0.05f, "05 % "},         {0.5f, "50 % "},    {1.0f, "100 % "},
        {0.01f, "01 % "},        {0.1f, "10 % "},          {0.07f, "07 % "},  // 0.07f * 100 is 7.0000005
        {0.29f, "29 % "},                                                     // 0.29f * 100 is 28.9999995
        {0.57f, "57 % "},        {0.045f, "05 % "},                           // 4.5 (stored above the half)
        {0.055f, "06 % "},                                                    // 5.5 (stored below the half)
        {0.005f, "01 % "},       {0.004f, "00 % "},        {0.145f, "15 % "},  {0.155f, "16 % "},
        {0.995f, "100 % "},      {0.994f, "99 % "},        {0.0549f, "05 % "}, {0.9f / 0.9f, "100 % "},
        {0.45f / 0.9f, "50 % "}, {-0.2f, "00 % "},  // callers clamp; out-of-range input is clamped too
        {1.7f, "100 % "},        {std::nanf(""), "00 % "},
    };
    for (const FloatCase& c : cases) EXPECT_EQ(c.text, FormatLoadingPercent(c.value)) << c.value;
}

TEST(FormatLoadingPercent, EveryHalfPercentRoundsUp) {
    // A sweep over the whole bar: each p = (n + 0.5) / 100 shows n + 1, each n / 100 shows n.
    for (int n = 0; n < 100; ++n) {
        std::string whole = std::to_string(n), next = std::to_string(n + 1);
        if (whole.size() < 2) whole.insert(0, "0");
        if (next.size() < 2) next.insert(0, "0");
        EXPECT_EQ(whole + " % ", FormatLoadingPercent(static_cast<float>(n) / 100.0f)) << n;
        EXPECT_EQ(next + " % ", FormatLoadingPercent((static_cast<float>(n) + 0.5f) / 100.0f)) << n << ".5";
    }
}

}  // namespace
}  // namespace tb
