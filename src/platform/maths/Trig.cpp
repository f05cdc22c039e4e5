// sin, cos and tan: the argument reduced to r in [-pi/4, pi/4] and a quadrant, then Taylor
// series in double, whose truncation error at pi/4 is below 2^-53.
#include <cstdint>

#include "platform/maths/Maths.h"
#include "platform/maths/detail/Bits.h"

namespace tb::maths {

namespace {

using detail::kHalfPi;

__extension__ typedef unsigned __int128 U128;  // NOLINT(modernize-use-using): the form pedantic accepts

struct Reduced {
    double r;    // x - n * pi/2
    unsigned n;  // the quadrant, n mod 4
};

// Bits of 2/pi after the binary point, 32 to a word, behind one word of zeros so that the
// window of a small exponent may start before the point.
constexpr std::uint32_t kTwoOverPi[] = {0x00000000, 0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0,
                                        0xDB629599, 0x3C439041, 0xFE5163AB, 0xDEBBC561};

// 64 bits of 2/pi from bit position `pos` of kTwoOverPi.
std::uint64_t TwoOverPiBits(int pos) {
    const int word = pos / 32, shift = pos % 32;
    const std::uint64_t hi = (static_cast<std::uint64_t>(kTwoOverPi[word]) << 32) | kTwoOverPi[word + 1];
    if (shift == 0) {
        return hi;
    }
    return (hi << shift) | (kTwoOverPi[word + 2] >> (32 - shift));
}

// |x| < 2^20: Cody and Waite, pi/2 in three parts of which the first two have 33 bits, so
// n * part is exact and x - n * part1 is exact too (the two are within a factor of two).
Reduced ReduceMedium(double x) {
    constexpr double kTwoOverPiD = 0x1.45f306dc9c883p-1;
    constexpr double kP1 = 0x1.921fb54400000p+0;
    constexpr double kP2 = 0x1.0b4611a600000p-34;
    constexpr double kP3 = 0x1.3198a2e037073p-69;
    const double n = detail::RoundToInt(x * kTwoOverPiD);
    const double r = ((x - n * kP1) - n * kP2) - n * kP3;
    return {r, static_cast<unsigned>(static_cast<std::int64_t>(n)) & 3u};
}

// |x| >= 2^20 (finite): Payne and Hanek. x = m * 2^e with a 24-bit integer m; only the bits
// of 2/pi worth less than 4 * 2^-e matter mod 4, so a 128-bit window of them times m, taken
// mod 2^128, is x * 2/pi mod 4 in units of 2^-126, good to 2^-102.
Reduced ReduceHuge(float ax) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(ax);
    const int e = static_cast<int>(bits >> 23) - 127 - 23;
    const std::uint64_t m = (bits & 0x7fffffu) | 0x800000u;
    const int pos = e + 30;  // the window starts at 2/pi's bit e - 1, behind the word of zeros
    const U128 window = (static_cast<U128>(TwoOverPiBits(pos)) << 64) | TwoOverPiBits(pos + 64);
    const U128 q = window * m;
    unsigned n = static_cast<unsigned>(q >> 126);
    // The fraction as 128 fixed-point bits; past a half it counts from the next quadrant.
    U128 frac = q << 2;
    const bool past = (frac >> 127) != 0;
    if (past) {
        n += 1;
        frac = ~frac + 1;  // 1 - f
    }
    if (frac == 0) {
        return {0.0, n & 3u};
    }
    // To a double, rounded once: 63 leading bits and a sticky bit for the rest.
    const std::uint64_t hi = static_cast<std::uint64_t>(frac >> 64), lo = static_cast<std::uint64_t>(frac);
    const int lead = hi != 0 ? __builtin_clzll(hi) : 64 + __builtin_clzll(lo);
    const U128 norm = frac << lead;
    const U128 restMask = (static_cast<U128>(1) << 65) - 1;
    const std::uint64_t top = static_cast<std::uint64_t>(norm >> 65) | ((norm & restMask) != 0 ? 1u : 0u);
    double f = static_cast<double>(static_cast<std::int64_t>(top)) * detail::Pow2(-63 - lead);
    if (past) {
        f = -f;
    }
    return {f * kHalfPi, n & 3u};
}

Reduced Reduce(float x) {
    const float ax = detail::Abs(x);
    if (ax <= 0x1.921fb4p-1f) {  // below pi/4: nothing to reduce
        return {static_cast<double>(x), 0};
    }
    if (ax < 0x1p20f) {
        return ReduceMedium(static_cast<double>(x));
    }
    Reduced red = ReduceHuge(ax);
    if (detail::SignBit(x)) {
        red.r = -red.r;
        red.n = (4u - red.n) & 3u;
    }
    return red;
}

// sin r and cos r for |r| <= pi/4 (a hair over, after reduction).
double SinKernel(double r) {
    if (r == 0.0) {
        return r;  // keeps the sign of zero, which r + r * z * p would lose
    }
    const double z = r * r;
    constexpr double c3 = -1.0 / 6, c5 = 1.0 / 120, c7 = -1.0 / 5040, c9 = 1.0 / 362880, c11 = -1.0 / 39916800,
                     c13 = 1.0 / 6227020800, c15 = -1.0 / 1307674368000, c17 = 1.0 / 355687428096000;
    const double p = c3 + z * (c5 + z * (c7 + z * (c9 + z * (c11 + z * (c13 + z * (c15 + z * c17))))));
    return r + r * z * p;
}

double CosKernel(double r) {
    const double z = r * r;
    constexpr double c2 = -1.0 / 2, c4 = 1.0 / 24, c6 = -1.0 / 720, c8 = 1.0 / 40320, c10 = -1.0 / 3628800,
                     c12 = 1.0 / 479001600, c14 = -1.0 / 87178291200, c16 = 1.0 / 20922789888000,
                     c18 = -1.0 / 6402373705728000;
    const double p = c2 + z * (c4 + z * (c6 + z * (c8 + z * (c10 + z * (c12 + z * (c14 + z * (c16 + z * c18)))))));
    return 1.0 + z * p;
}

// sin and cos of x from its reduction, quadrant by quadrant.
void SinCosD(const Reduced& red, double* s, double* c) {
    const double sr = SinKernel(red.r), cr = CosKernel(red.r);
    switch (red.n) {
        case 0:
            *s = sr, *c = cr;
            break;
        case 1:
            *s = cr, *c = -sr;
            break;
        case 2:
            *s = -sr, *c = -cr;
            break;
        default:
            *s = -cr, *c = sr;
            break;
    }
}

bool NotFinite(float x) {
    return detail::IsNan(x) || detail::Abs(x) == detail::kInfF;
}

}  // namespace

float Sin(float x) {
    if (NotFinite(x)) {
        return detail::kNanF;
    }
    const Reduced red = Reduce(x);
    switch (red.n) {
        case 0:
            return static_cast<float>(SinKernel(red.r));
        case 1:
            return static_cast<float>(CosKernel(red.r));
        case 2:
            return static_cast<float>(-SinKernel(red.r));
        default:
            return static_cast<float>(-CosKernel(red.r));
    }
}

float Cos(float x) {
    if (NotFinite(x)) {
        return detail::kNanF;
    }
    const Reduced red = Reduce(x);
    switch (red.n) {
        case 0:
            return static_cast<float>(CosKernel(red.r));
        case 1:
            return static_cast<float>(-SinKernel(red.r));
        case 2:
            return static_cast<float>(-CosKernel(red.r));
        default:
            return static_cast<float>(SinKernel(red.r));
    }
}

void SinCos(float x, float* s, float* c) {
    if (x == 0.0f) {
        // What the kernels give for a zero, sign kept, without them: the zero angles of an
        // Euler rotation are the commonest arguments of all.
        *s = x;
        *c = 1.0f;
        return;
    }
    if (NotFinite(x)) {
        *s = *c = detail::kNanF;
        return;
    }
    double sd = 0.0, cd = 0.0;
    SinCosD(Reduce(x), &sd, &cd);
    *s = static_cast<float>(sd);
    *c = static_cast<float>(cd);
}

float Tan(float x) {
    if (NotFinite(x)) {
        return detail::kNanF;
    }
    double sd = 0.0, cd = 0.0;
    SinCosD(Reduce(x), &sd, &cd);
    return static_cast<float>(sd / cd);  // cd is never 0: no float is a multiple of pi/2
}

}  // namespace tb::maths
