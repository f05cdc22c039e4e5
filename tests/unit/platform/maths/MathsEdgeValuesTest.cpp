/*
 * Pins the maths functions at the inputs where a formula alone goes wrong: signed zeros,
 * infinities, NaN, subnormals, the ends of each domain and the points of overflow and underflow.
 * Tables pair arguments with the result C defines, and every row goes through one comparison that
 * works on bits. The last test uses the same comparison to hold the functions against each other,
 * where two ways of writing a call must agree exactly.
 */
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "platform/maths/Maths.h"

namespace tb::maths {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
// The smallest positive float, 2^-149.
constexpr float kMinSub = std::numeric_limits<float>::denorm_min();
// These angles are rounded once, from long double digits to float, so they are the nearest floats
// and can be compared bit for bit.
const float kPiF = static_cast<float>(3.14159265358979323846264338327950288L);
const float kHalfPiF = static_cast<float>(1.57079632679489661923132169163975144L);
const float kQuarterPiF = static_cast<float>(0.785398163397448309615660845819875721L);
const float kThreeQuarterPiF = static_cast<float>(2.35619449019234492884698253745962716L);

// Equal as C defines the result: the same NaN-ness, else the same bits (so -0 is not +0).
void ExpectSame(float got, float want, const char* what, float a, float b = 0.0f) {
    // NaN has many bit patterns, so any NaN will do where one is wanted.
    if (std::isnan(want)) {
        EXPECT_TRUE(std::isnan(got)) << what << "(" << a << ", " << b << ") = " << got;
        return;
    }
    // Comparing floats with == would let -0 pass for +0; as bits they are 0x80000000 and
    // 0x00000000. The arguments a and b serve only the message, and one-argument functions leave b
    // at 0.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(want))
        << what << "(" << a << ", " << b << ") = " << got << ", want " << want;
}

struct Case1 {
    const char* name;
    float (*f)(float);
    float x, want;
};

TEST(MathsEdgeValues, UnaryEdgesGiveTheResultsCDefines) {
    // Several rows sit just past a limit. exp overflows above about 88.72, so 89 gives infinity;
    // e^-104 is under 2^-150, half the smallest float, and rounds to 0, as does 2^-150.5.
    // 1.0000001f is the next float above 1 and already outside the domain of asin. For tiny x the
    // sine is x itself, sign included, so 1e-20 must come back unchanged.
    const std::vector<Case1> cases = {
        {"sin", Sin, 0.0f, 0.0f},         {"sin", Sin, -0.0f, -0.0f},        {"sin", Sin, kInf, kNan},
        {"sin", Sin, -kInf, kNan},        {"sin", Sin, kNan, kNan},          {"sin", Sin, kMinSub, kMinSub},
        {"sin", Sin, -kMinSub, -kMinSub}, {"sin", Sin, 1e-20f, 1e-20f},      {"cos", Cos, 0.0f, 1.0f},
        {"cos", Cos, -0.0f, 1.0f},        {"cos", Cos, kInf, kNan},          {"cos", Cos, kNan, kNan},
        {"cos", Cos, kMinSub, 1.0f},      {"tan", Tan, -0.0f, -0.0f},        {"tan", Tan, kInf, kNan},
        {"atan", Atan, -0.0f, -0.0f},     {"atan", Atan, kInf, kHalfPiF},    {"atan", Atan, -kInf, -kHalfPiF},
        {"atan", Atan, kNan, kNan},       {"atan", Atan, 1.0f, kQuarterPiF}, {"asin", Asin, 1.0f, kHalfPiF},
        {"asin", Asin, -1.0f, -kHalfPiF}, {"asin", Asin, -0.0f, -0.0f},      {"asin", Asin, 1.0000001f, kNan},
        {"asin", Asin, -2.0f, kNan},      {"asin", Asin, kInf, kNan},        {"asin", Asin, kNan, kNan},
        {"acos", Acos, 1.0f, 0.0f},       {"acos", Acos, -1.0f, kPiF},       {"acos", Acos, 0.0f, kHalfPiF},
        {"acos", Acos, -0.0f, kHalfPiF},  {"acos", Acos, -1.0000001f, kNan}, {"acos", Acos, -kInf, kNan},
        {"exp", Exp, 0.0f, 1.0f},         {"exp", Exp, -0.0f, 1.0f},         {"exp", Exp, kInf, kInf},
        {"exp", Exp, -kInf, 0.0f},        {"exp", Exp, kNan, kNan},          {"exp", Exp, 89.0f, kInf},
        {"exp", Exp, 1000.0f, kInf},      {"exp", Exp, -104.0f, 0.0f},       {"exp", Exp, -1000.0f, 0.0f},
        {"exp2", Exp2, 0.0f, 1.0f},       {"exp2", Exp2, 10.0f, 1024.0f},    {"exp2", Exp2, -149.0f, kMinSub},
        {"exp2", Exp2, 127.0f, 0x1p127f}, {"exp2", Exp2, 128.0f, kInf},      {"exp2", Exp2, -150.5f, 0.0f},
        {"exp2", Exp2, -kInf, 0.0f},      {"exp2", Exp2, kNan, kNan},        {"log", Log, 1.0f, 0.0f},
        {"log", Log, 0.0f, -kInf},        {"log", Log, -0.0f, -kInf},        {"log", Log, -1.0f, kNan},
        {"log", Log, -kMinSub, kNan},     {"log", Log, kInf, kInf},          {"log", Log, -kInf, kNan},
        {"log", Log, kNan, kNan},         {"log2", Log2, 1.0f, 0.0f},        {"log2", Log2, 1024.0f, 10.0f},
        {"log2", Log2, 0.125f, -3.0f},    {"log2", Log2, kMinSub, -149.0f},  {"log2", Log2, 0x1p127f, 127.0f},
        {"log2", Log2, 0.0f, -kInf},      {"log2", Log2, -2.0f, kNan},
    };
    for (const Case1& c : cases) ExpectSame(c.f(c.x), c.want, c.name, c.x);
}

// The arguments stand in call order: y then x for atan2, but x then y for pow.
struct Case2 {
    float a, b, want;
};

TEST(MathsEdgeValues, Atan2SignedZerosInfinitiesAndQuadrants) {
    // The result takes the sign of y even when y is a zero, and the sign of x chooses between 0
    // and pi: (0, -0) gives pi and (-0, -0) gives -pi. A finite y over an infinite x follows the
    // same rule, so (-1, inf) is -0 and not 0.
    const std::vector<Case2> cases = {
        // y, x: the signs of zeros pick the side.
        {0.0f, 0.0f, 0.0f},
        {-0.0f, 0.0f, -0.0f},
        {0.0f, -0.0f, kPiF},
        {-0.0f, -0.0f, -kPiF},
        {0.0f, -1.0f, kPiF},
        {-0.0f, -1.0f, -kPiF},
        {0.0f, 1.0f, 0.0f},
        {-0.0f, 1.0f, -0.0f},
        {1.0f, 0.0f, kHalfPiF},
        {-1.0f, -0.0f, -kHalfPiF},
        // Infinities.
        {kInf, kInf, kQuarterPiF},
        {kInf, -kInf, kThreeQuarterPiF},
        {-kInf, kInf, -kQuarterPiF},
        {-kInf, -kInf, -kThreeQuarterPiF},
        {1.0f, kInf, 0.0f},
        {-1.0f, kInf, -0.0f},
        {1.0f, -kInf, kPiF},
        {-1.0f, -kInf, -kPiF},
        {kInf, 1.0f, kHalfPiF},
        {-kInf, -1.0f, -kHalfPiF},
        // One per quadrant, and NaNs.
        {1.0f, 1.0f, kQuarterPiF},
        {1.0f, -1.0f, kThreeQuarterPiF},
        {-1.0f, -1.0f, -kThreeQuarterPiF},
        {-1.0f, 1.0f, -kQuarterPiF},
        {kNan, 1.0f, kNan},
        {1.0f, kNan, kNan},
    };
    for (const Case2& c : cases) ExpectSame(Atan2(c.a, c.b), c.want, "atan2", c.a, c.b);
}

TEST(MathsEdgeValues, PowFollowsCsTable) {
    // An exponent of 0 or a base of 1 gives 1 even against NaN. A negative finite base needs an
    // integer exponent, so (-8, 1/3) is NaN and not -2. Only odd integers keep the sign of the
    // base: (-0, -1) is -inf, but (-0, -0.5) is +inf. Likewise 10^39 is past the largest float,
    // about 3.4e38, and 39 is odd, so -10 gives -inf. In the last row the true square is 1 + 2^-11
    // + 2^-24, halfway between two floats, so pow must break the tie as the multiplication does.
    const std::vector<Case2> cases = {
        // x, y
        {kNan, 0.0f, 1.0f},
        {kNan, -0.0f, 1.0f},
        {1.0f, kNan, 1.0f},
        {-1.0f, kInf, 1.0f},
        {-1.0f, -kInf, 1.0f},
        {kNan, 1.0f, kNan},
        {2.0f, kNan, kNan},
        {-8.0f, 1.0f / 3.0f, kNan},
        {-2.0f, 3.0f, -8.0f},
        {-2.0f, 2.0f, 4.0f},
        {-2.0f, -1.0f, -0.5f},
        {-3.0f, 0x1p25f, kInf},  // huge exponents are even
        {0.0f, -1.0f, kInf},
        {-0.0f, -1.0f, -kInf},
        {-0.0f, -2.0f, kInf},
        {-0.0f, -0.5f, kInf},
        {-0.0f, 3.0f, -0.0f},
        {-0.0f, 2.0f, 0.0f},
        {0.0f, 0.5f, 0.0f},
        {0.5f, -kInf, kInf},
        {2.0f, -kInf, 0.0f},
        {0.5f, kInf, 0.0f},
        {2.0f, kInf, kInf},
        {-kInf, -3.0f, -0.0f},
        {-kInf, -2.0f, 0.0f},
        {-kInf, 3.0f, -kInf},
        {-kInf, 2.0f, kInf},
        {-kInf, 0.5f, kInf},
        {kInf, -1.0f, 0.0f},
        {kInf, 0.5f, kInf},
        // Overflow and underflow keep the sign of an odd power.
        {10.0f, 39.0f, kInf},
        {-10.0f, 39.0f, -kInf},
        {10.0f, -46.0f, 0.0f},
        {-10.0f, -47.0f, -0.0f},
        // Exact results stay exact.
        {3.0f, 4.0f, 81.0f},
        {2.0f, -149.0f, kMinSub},
        {4.0f, 0.5f, 2.0f},
        {0.25f, -1.5f, 8.0f},
        {1.0f + 0x1p-12f, 2.0f, (1.0f + 0x1p-12f) * (1.0f + 0x1p-12f)},
    };
    for (const Case2& c : cases) ExpectSame(Pow(c.a, c.b), c.want, "pow", c.a, c.b);
}

// The compilers rewrite calls where they can: a sin and a cos of one argument into one sincos,
// sin(-x) into -sin(x), pow(2, y) into exp2(y), pow(x, 2) into x * x. One build may rewrite where
// the other does not (the optimisation levels differ), so each rewrite must give the same bits.
TEST(MathsEdgeValues, CompilerRewritesGiveTheSameBits) {
    // The picked values include both zeros, where 1 / x is an infinity of either sign, and 1e38,
    // whose square overflows. The loop adds an even run from -13 to about 14.4, roughly two full
    // turns either side of zero.
    std::vector<float> xs = {0.0f, -0.0f, 0.5f, 1.0f, 2.0f, 3.14159f, 1e-7f, 100.0f, 12345.678f, 3e7f, 1e38f, -0.75f};
    for (int i = 0; i < 2000; ++i) xs.push_back(static_cast<float>(i) * 0.0137f - 13.0f);
    for (float x : xs) {
        float s = 0.0f, c = 0.0f;
        SinCos(x, &s, &c);
        ExpectSame(s, Sin(x), "sincos.sin", x);
        ExpectSame(c, Cos(x), "sincos.cos", x);
        // Sine, tangent and arctangent are odd and cosine is even. At x = 0 this also checks that
        // the sign of zero survives: Sin(-0) must be -0.
        ExpectSame(Sin(-x), -Sin(x), "sin(-x)", x);
        ExpectSame(Cos(-x), Cos(x), "cos(-x)", x);
        ExpectSame(Tan(-x), -Tan(x), "tan(-x)", x);
        ExpectSame(Atan(-x), -Atan(x), "atan(-x)", x);
        // Scaled down so that more exponents stay under 128, where 2^y overflows: 12345.678
        // becomes about 123.5 and is still finite, while 3e7 becomes 3e5 and both sides must give
        // infinity.
        const float y = x * 0.01f;
        ExpectSame(Pow(2.0f, y), Exp2(y), "pow(2, y)", y);
        ExpectSame(Pow(x, 2.0f), x * x, "pow(x, 2)", x);
        ExpectSame(Pow(x, -1.0f), 1.0f / x, "pow(x, -1)", x);
        ExpectSame(Pow(x, 1.0f), x, "pow(x, 1)", x);
    }
}

}  // namespace
}  // namespace tb::maths
