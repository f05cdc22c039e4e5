// atan, atan2, asin and acos, all from one double atan: past 1 it reflects to pi/2 - atan(1/t),
// then two halvings (atan t = 2 atan(t / (1 + sqrt(1 + t^2)))) bring the argument under
// tan(pi/16) ~ 0.2, where its Taylor series to t^23 is exact to double precision.
#include "platform/maths/Maths.h"
#include "platform/maths/detail/Bits.h"

namespace tb::maths {

namespace detail {

namespace {

double AtanSeries(double t) {
    const double z = t * t;
    constexpr double c3 = -1.0 / 3, c5 = 1.0 / 5, c7 = -1.0 / 7, c9 = 1.0 / 9, c11 = -1.0 / 11, c13 = 1.0 / 13,
                     c15 = -1.0 / 15, c17 = 1.0 / 17, c19 = -1.0 / 19, c21 = 1.0 / 21, c23 = -1.0 / 23;
    const double p =
        c3 +
        z * (c5 +
             z * (c7 + z * (c9 + z * (c11 + z * (c13 + z * (c15 + z * (c17 + z * (c19 + z * (c21 + z * c23)))))))));
    return t + t * z * p;
}

double Halve(double t) {
    return t / (1.0 + Sqrt(1.0 + t * t));
}

}  // namespace

double AtanKernel(double t) {
    if (t > 1.0) {
        return kHalfPi - AtanKernel(1.0 / t);
    }
    return 4.0 * AtanSeries(Halve(Halve(t)));
}

}  // namespace detail

namespace {

float Signed(double magnitude, bool negative) {
    return static_cast<float>(negative ? -magnitude : magnitude);
}

}  // namespace

float Atan(float x) {
    if (detail::IsNan(x)) {
        return detail::kNanF;
    }
    return Signed(detail::AtanKernel(static_cast<double>(detail::Abs(x))), detail::SignBit(x));
}

float Atan2(float y, float x) {
    using detail::kHalfPi, detail::kPi, detail::kQuarterPi, detail::kInfF;
    if (detail::IsNan(x) || detail::IsNan(y)) {
        return detail::kNanF;
    }
    const bool yNeg = detail::SignBit(y), xNeg = detail::SignBit(x);
    const float ax = detail::Abs(x), ay = detail::Abs(y);
    if (ay == 0.0f) {  // the sign of zero picks the side
        return xNeg ? Signed(kPi, yNeg) : y;
    }
    if (ax == 0.0f) {
        return Signed(kHalfPi, yNeg);
    }
    if (ay == kInfF) {
        if (ax == kInfF) {
            return Signed(xNeg ? 3.0 * kQuarterPi : kQuarterPi, yNeg);
        }
        return Signed(kHalfPi, yNeg);
    }
    if (ax == kInfF) {
        return xNeg ? Signed(kPi, yNeg) : detail::CopySign(0.0f, yNeg);
    }
    // Every quotient of two finite floats is a normal double: no overflow, no underflow.
    const double a = detail::AtanKernel(static_cast<double>(ay) / static_cast<double>(ax));
    return Signed(xNeg ? kPi - a : a, yNeg);
}

float Asin(float x) {
    const float ax = detail::Abs(x);
    if (detail::IsNan(x)) {
        return detail::kNanF;
    }
    if (ax > 1.0f) {
        return detail::kNanF;
    }
    // asin x = atan(x / sqrt(1 - x^2)); x^2 is exact in double, and at 1 the quotient is
    // infinite and atan gives pi/2.
    const double d = static_cast<double>(ax);
    return Signed(detail::AtanKernel(d / detail::Sqrt(1.0 - d * d)), detail::SignBit(x));
}

float Acos(float x) {
    if (detail::IsNan(x)) {
        return detail::kNanF;
    }
    if (detail::Abs(x) > 1.0f) {
        return detail::kNanF;
    }
    // acos x = 2 atan(sqrt((1 - x) / (1 + x))): both sums are exact in double, so the result
    // keeps its relative precision near x = 1 where it is small.
    const double d = static_cast<double>(x);
    return static_cast<float>(2.0 * detail::AtanKernel(detail::Sqrt((1.0 - d) / (1.0 + d))));
}

}  // namespace tb::maths
