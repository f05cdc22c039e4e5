#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/maths/Maths.h"

namespace tb::maths {
namespace {

// Error of `got` against the long double `want` in units of the float ulp at `want`.
double UlpError(float got, long double want) {
    const long double mag = std::fabs(want);
    int exp = 0;
    std::frexp(static_cast<double>(mag), &exp);  // mag = f * 2^exp, f in [0.5, 1)
    const int ulpExp = std::max(exp - 1, -126) - 23;
    return static_cast<double>(std::fabs(static_cast<long double>(got) - want) / std::ldexp(1.0L, ulpExp));
}

float FromBits(std::uint32_t b) {
    return std::bit_cast<float>(b);
}

// Floats over every binade from 2^lo to 2^hi, both signs unless `positive`, and the edges of
// each binade; a fixed seed keeps the table the same every run.
std::vector<float> Sweep(int lo, int hi, bool positive, int perBinade = 300) {
    std::mt19937 rng(20261225);
    std::uniform_int_distribution<std::uint32_t> mant(0, 0x7fffff);
    std::vector<float> xs;
    for (int e = lo; e <= hi; ++e) {
        const std::uint32_t base = static_cast<std::uint32_t>(e + 127) << 23;
        for (int i = 0; i < perBinade; ++i) xs.push_back(FromBits(base | mant(rng)));
        xs.push_back(FromBits(base));
        xs.push_back(FromBits(base | 0x7fffff));
    }
    const std::size_t n = xs.size();
    if (!positive) {
        for (std::size_t i = 0; i < n; ++i) xs.push_back(-xs[i]);
    }
    return xs;
}

std::vector<float> Subnormals(bool positive) {
    std::vector<float> xs = {FromBits(1), FromBits(2), FromBits(0x3ff), FromBits(0x400000), FromBits(0x7fffff)};
    if (!positive) {
        for (float x : std::vector<float>(xs)) xs.push_back(-x);
    }
    return xs;
}

// Dense runs through a range, where a reduction or a branch changes over.
std::vector<float> Dense(float lo, float hi, int count) {
    std::vector<float> xs;
    for (int i = 0; i <= count; ++i) xs.push_back(lo + (hi - lo) * static_cast<float>(i) / static_cast<float>(count));
    return xs;
}

std::vector<float> Join(std::initializer_list<std::vector<float>> parts) {
    std::vector<float> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Floats next to multiples of pi/2, where reduction cancels most: the worst cases of sin and
// cos.
std::vector<float> NearHalfPiMultiples() {
    std::vector<float> xs;
    for (long k = 1; k < 2000000; k = k * 3 + 1) {
        const float x = static_cast<float>(static_cast<long double>(k) * 1.5707963267948966192313216916397514L);
        for (float y : {x, std::nextafter(x, 0.0f), std::nextafter(x, 1e30f)}) {
            xs.push_back(y);
            xs.push_back(-y);
        }
    }
    // The floats below 2^20 nearest a multiple of pi/2 (r / x about 1e-13, found by a search over
    // every float): here the third part of pi/2 decides the last bits.
    for (std::uint32_t b : {0x4882665eu, 0x4902665eu, 0x4943998du, 0x474d246fu, 0x47cd246fu, 0x484d246fu, 0x48cd246fu,
                            0x494d246fu, 0x497b41dau, 0x490bf140u, 0x48ba0eabu, 0x493a0eabu}) {
        xs.push_back(FromBits(b));
        xs.push_back(-FromBits(b));
    }
    // Either side of the switch to Payne and Hanek at 2^20, and the largest float.
    for (std::uint32_t b : {0x497fffffu, 0x49800000u, 0x49800001u, 0x7f7fffffu}) {
        xs.push_back(FromBits(b));
        xs.push_back(-FromBits(b));
    }
    return xs;
}

struct Unary {
    const char* name;
    float (*ours)(float);
    long double (*truth)(long double);
    std::vector<float> inputs;
};

float SinOfCos(float x) {
    float s = 0.0f, c = 0.0f;
    SinCos(x, &s, &c);
    return c;
}
float SinOfSin(float x) {
    float s = 0.0f, c = 0.0f;
    SinCos(x, &s, &c);
    return s;
}

std::vector<Unary> UnaryCases() {
    const auto trig =
        Join({Sweep(-126, 127, false, 150), Subnormals(false), Dense(-10.0f, 10.0f, 20000), NearHalfPiMultiples()});
    const auto all = Join({Sweep(-126, 127, false), Subnormals(false)});
    const auto unit = Join({Sweep(-126, -1, false),
                            Subnormals(false),
                            Dense(-1.0f, 1.0f, 20000),
                            {1.0f, -1.0f, std::nextafter(1.0f, 0.0f), -std::nextafter(1.0f, 0.0f)}});
    const auto expIn = Join(
        {Sweep(-126, 6, false), Subnormals(false), Dense(-103.9f, 88.7f, 40000), {88.72283f, -87.33654f, -103.2789f}});
    const auto exp2In = Join({Sweep(-126, 6, false), Dense(-149.9f, 127.9f, 40000)});
    const auto positive = Join({Sweep(-126, 127, true), Subnormals(true), Dense(0.5f, 2.0f, 40000)});
    return {
        {"sin", Sin, [](long double v) { return std::sin(v); }, trig},
        {"cos", Cos, [](long double v) { return std::cos(v); }, trig},
        {"sincos(sin)", SinOfSin, [](long double v) { return std::sin(v); }, trig},
        {"sincos(cos)", SinOfCos, [](long double v) { return std::cos(v); }, trig},
        {"tan", Tan, [](long double v) { return std::tan(v); }, trig},
        {"atan", Atan, [](long double v) { return std::atan(v); }, all},
        {"asin", Asin, [](long double v) { return std::asin(v); }, unit},
        {"acos", Acos, [](long double v) { return std::acos(v); }, unit},
        {"exp", Exp, [](long double v) { return std::exp(v); }, expIn},
        {"exp2", Exp2, [](long double v) { return std::exp2(v); }, exp2In},
        {"log", Log, [](long double v) { return std::log(v); }, positive},
        {"log2", Log2, [](long double v) { return std::log2(v); }, positive},
    };
}

struct Worst {
    double ulp = 0.0;
    std::string where;
    int misrounded = 0;  // results that are not the correctly rounded float
};

void Note(Worst& w, float got, long double want, const std::string& where) {
    const double err = UlpError(got, want);
    if (err > w.ulp) {
        w.ulp = err;
        w.where = where;
    }
    if (got != static_cast<float>(want)) ++w.misrounded;
}

// The contract is one ulp; evaluated in double and rounded once, the functions should come out
// within a hair of half an ulp, so a wrong coefficient or a lost bit in reduction shows here long
// before it breaks the contract.
void ExpectAccurate(const char* name, const Worst& w, std::size_t count) {
    std::printf("%-12s max %.6f ulp over %zu arguments (%d not correctly rounded), at %s\n", name, w.ulp, count,
                w.misrounded, w.where.c_str());
    EXPECT_LT(w.ulp, 1.0) << name << " at " << w.where;
    EXPECT_LT(w.ulp, 0.501) << name << " at " << w.where;
}

std::string Arg(float x) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%a", static_cast<double>(x));
    return buf;
}

TEST(MathsAccuracy, UnaryFunctionsWithinAnUlpOverTheirRange) {
    for (const Unary& u : UnaryCases()) {
        Worst w;
        for (float x : u.inputs) {
            const long double want = u.truth(static_cast<long double>(x));
            if (std::isnan(want) || std::fabs(want) > std::numeric_limits<float>::max()) continue;
            Note(w, u.ours(x), want, Arg(x));
        }
        ExpectAccurate(u.name, w, u.inputs.size());
    }
}

TEST(MathsAccuracy, Atan2InEveryQuadrantAndRatio) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<std::uint32_t> bits(0, 0x7f7fffff);
    std::vector<std::pair<float, float>> args;
    for (int i = 0; i < 60000; ++i) args.emplace_back(FromBits(bits(rng)), FromBits(bits(rng)));
    // Ratios near 1, 0 and infinity, where the reflection and the halvings change over.
    for (float r : Dense(0.0f, 4.0f, 8000)) args.emplace_back(r, 1.0f);
    for (float t : {1e-45f, 1e-38f, 3e38f, 1.0f}) args.emplace_back(t, 3e38f), args.emplace_back(3e38f, t);
    Worst w;
    for (auto [y0, x0] : args) {
        for (float sy : {1.0f, -1.0f}) {
            for (float sx : {1.0f, -1.0f}) {
                const float y = sy * y0, x = sx * x0;
                if (y == 0.0f) continue;  // the signed zeros are in the table of special cases
                Note(w, Atan2(y, x), std::atan2(static_cast<long double>(y), static_cast<long double>(x)),
                     Arg(y) + ", " + Arg(x));
            }
        }
    }
    ExpectAccurate("atan2", w, args.size() * 4);
}

TEST(MathsAccuracy, PowOverBasesAndExponents) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> base(0.0f, 4.0f), expo(-30.0f, 30.0f), unit(-1.0f, 1.0f);
    std::vector<std::pair<float, float>> args;
    for (int i = 0; i < 40000; ++i) args.emplace_back(base(rng), expo(rng));
    for (int i = 0; i < 20000; ++i)
        args.emplace_back(std::ldexp(1.0f + unit(rng) * 0.5f, i % 200 - 100), unit(rng) * 3.0f);
    // Near 1, large exponents: where y ln x needs all its bits.
    for (int i = 0; i < 10000; ++i) args.emplace_back(1.0f + unit(rng) * 1e-3f, expo(rng) * 3000.0f);
    // Negative bases with integer exponents, and exact powers.
    for (int i = -20; i <= 20; ++i)
        args.emplace_back(-1.5f, static_cast<float>(i)), args.emplace_back(3.0f, static_cast<float>(i));
    Worst w;
    std::size_t count = 0;
    for (auto [x, y] : args) {
        const long double want = std::pow(static_cast<long double>(x), static_cast<long double>(y));
        if (std::isnan(want) || std::fabs(want) > std::numeric_limits<float>::max()) continue;
        ++count;
        Note(w, Pow(x, y), want, Arg(x) + ", " + Arg(y));
    }
    ExpectAccurate("pow", w, count);
}

}  // namespace
}  // namespace tb::maths
