// exp, exp2, log, log2 and pow. exp: t = k ln 2 + r with |r| <= ln2 / 2, Taylor to r^13, then
// an exact scale by 2^k. log: v = 2^e m with m in [sqrt(1/2), sqrt(2)), ln m = 2 atanh s with
// s = (m - 1) / (m + 1), |s| < 0.172, series to s^21. pow goes through both in double, where
// the error of y ln x stays below 2^-45 over the whole float range.
#include <cstdint>

#include "platform/maths/Maths.h"
#include "platform/maths/detail/Bits.h"

namespace tb::maths {

namespace detail {

namespace {

// Past these a float result is infinite or rounds to zero.
constexpr double kExpOverflow = 89.0;
constexpr double kExpUnderflow = -104.0;

double ExpTaylor(double r) {
    constexpr double c2 = 1.0 / 2, c3 = 1.0 / 6, c4 = 1.0 / 24, c5 = 1.0 / 120, c6 = 1.0 / 720, c7 = 1.0 / 5040,
                     c8 = 1.0 / 40320, c9 = 1.0 / 362880, c10 = 1.0 / 3628800, c11 = 1.0 / 39916800,
                     c12 = 1.0 / 479001600, c13 = 1.0 / 6227020800;
    const double p =
        c2 +
        r * (c3 +
             r * (c4 +
                  r * (c5 + r * (c6 + r * (c7 + r * (c8 + r * (c9 + r * (c10 + r * (c11 + r * (c12 + r * c13))))))))));
    return 1.0 + r * (1.0 + r * p);
}

// ln m for m in [sqrt(1/2), sqrt(2)).
double LogMantissa(double m) {
    const double s = (m - 1.0) / (m + 1.0);  // m - 1 is exact
    const double z = s * s;
    constexpr double c3 = 1.0 / 3, c5 = 1.0 / 5, c7 = 1.0 / 7, c9 = 1.0 / 9, c11 = 1.0 / 11, c13 = 1.0 / 13,
                     c15 = 1.0 / 15, c17 = 1.0 / 17, c19 = 1.0 / 19, c21 = 1.0 / 21;
    const double p =
        c3 + z * (c5 + z * (c7 + z * (c9 + z * (c11 + z * (c13 + z * (c15 + z * (c17 + z * (c19 + z * c21))))))));
    return 2.0 * (s + s * z * p);
}

// v = 2^e m, m in [sqrt(1/2), sqrt(2)), for a positive normal double v.
double Split(double v, int* e) {
    constexpr double kSqrt2 = 0x1.6a09e667f3bcdp+0;
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
    *e = static_cast<int>(bits >> 52) - 1023;
    double m = std::bit_cast<double>((bits & 0x000fffffffffffffull) | 0x3ff0000000000000ull);
    if (m >= kSqrt2) {
        m *= 0.5;
        *e += 1;
    }
    return m;
}

}  // namespace

double ExpKernel(double t) {
    const double k = RoundToInt(t * kInvLn2);
    const double r = (t - k * kLn2Hi) - k * kLn2Lo;  // the first difference is exact
    return ExpTaylor(r) * Pow2(static_cast<int>(k));
}

double LogKernel(double v) {
    int e = 0;
    const double m = Split(v, &e);
    const double ed = static_cast<double>(e);
    return ed * kLn2Hi + (ed * kLn2Lo + LogMantissa(m));
}

}  // namespace detail

namespace {

using detail::kInfF;

// A float result from exp(t) in double, 0 or infinity past the float range.
float FromExp(double t) {
    if (t > detail::kExpOverflow) {
        return kInfF;
    }
    if (t < detail::kExpUnderflow) {
        return 0.0f;
    }
    return static_cast<float>(detail::ExpKernel(t));
}

// NaN for a negative argument or a NaN, -infinity for zero, +infinity for +infinity;
// false when x is a positive finite number that needs the series.
bool LogSpecial(float x, float* out) {
    if (detail::IsNan(x) || x == kInfF) {
        *out = x == kInfF ? kInfF : detail::kNanF;
        return true;
    }
    if (x == 0.0f) {
        *out = -kInfF;
        return true;
    }
    if (x < 0.0f) {
        *out = detail::kNanF;
        return true;
    }
    return false;
}

// Whether the finite float y is an integer, and an odd one.
void IntegerKind(float y, bool* isInt, bool* isOdd) {
    if (detail::Abs(y) >= 0x1p24f) {  // every float this large is an even integer
        *isInt = true;
        *isOdd = false;
        return;
    }
    const auto i = static_cast<std::int32_t>(y);
    *isInt = static_cast<float>(i) == y;
    *isOdd = *isInt && (i & 1) != 0;
}

// pow for the arguments C defines by table: zeros, infinities, NaNs, 1 and -1. False for the
// rest, which need the series.
bool PowSpecial(float x, float y, float* out) {
    if (y == 0.0f || x == 1.0f) {
        *out = 1.0f;  // even for a NaN in the other argument
        return true;
    }
    if (detail::IsNan(x) || detail::IsNan(y)) {
        *out = detail::kNanF;
        return true;
    }
    const float ax = detail::Abs(x);
    if (detail::Abs(y) == kInfF) {
        if (ax == 1.0f) {
            *out = 1.0f;
        } else {
            *out = (ax < 1.0f) == (y > 0.0f) ? 0.0f : kInfF;
        }
        return true;
    }
    bool isInt = false, isOdd = false;
    IntegerKind(y, &isInt, &isOdd);
    const bool negOdd = detail::SignBit(x) && isOdd;  // an odd power keeps the sign of x
    if (ax == 0.0f || ax == kInfF) {
        const bool big = (ax == kInfF) == (y > 0.0f);
        *out = detail::CopySign(big ? kInfF : 0.0f, negOdd);
        return true;
    }
    if (x < 0.0f && !isInt) {
        *out = detail::kNanF;
        return true;
    }
    return false;
}

}  // namespace

float Exp(float x) {
    if (detail::IsNan(x)) {
        return detail::kNanF;
    }
    return FromExp(static_cast<double>(x));
}

float Exp2(float x) {
    if (detail::IsNan(x)) {
        return detail::kNanF;
    }
    if (x > 129.0f) {
        return kInfF;
    }
    if (x < -151.0f) {
        return 0.0f;
    }
    // x = k + f exactly, so whole powers come out exact.
    const double d = static_cast<double>(x);
    const double k = detail::RoundToInt(d);
    return static_cast<float>(detail::ExpKernel((d - k) * detail::kLn2) * detail::Pow2(static_cast<int>(k)));
}

float Log(float x) {
    float special = 0.0f;
    if (LogSpecial(x, &special)) {
        return special;
    }
    return static_cast<float>(detail::LogKernel(static_cast<double>(x)));
}

float Log2(float x) {
    float special = 0.0f;
    if (LogSpecial(x, &special)) {
        return special;
    }
    int e = 0;
    const double m = detail::Split(static_cast<double>(x), &e);
    return static_cast<float>(static_cast<double>(e) + detail::LogMantissa(m) * detail::kInvLn2);
}

float Pow(float x, float y) {
    float special = 0.0f;
    if (PowSpecial(x, y, &special)) {
        return special;
    }
    // The compilers rewrite pow(x, 2), pow(x, 1), pow(x, -1) and pow(2, y) into these where they
    // see the constant; giving the same bits here keeps folded and called results equal.
    if (y == 2.0f) {
        return x * x;
    }
    if (y == 1.0f) {
        return x;
    }
    if (y == -1.0f) {
        return 1.0f / x;
    }
    if (x == 2.0f) {
        return Exp2(y);
    }
    const float ax = detail::Abs(x);
    const float r = FromExp(static_cast<double>(y) * detail::LogKernel(static_cast<double>(ax)));
    if (x < 0.0f) {  // PowSpecial let a negative x through only for an integer y
        bool isInt = false, isOdd = false;
        IntegerKind(y, &isInt, &isOdd);
        return isOdd ? -r : r;
    }
    return r;
}

}  // namespace tb::maths
