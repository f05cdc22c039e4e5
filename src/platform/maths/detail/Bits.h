#pragma once

#include <bit>
#include <cstdint>
#include <limits>

// Bit-level helpers and the double kernels the float functions share. Everything is plain
// IEEE double arithmetic: the same bits on x86-64 (SSE2) and WebAssembly.
namespace tb::maths::detail {

inline constexpr double kPi = 0x1.921fb54442d18p+1;
inline constexpr double kHalfPi = 0x1.921fb54442d18p+0;
inline constexpr double kQuarterPi = 0x1.921fb54442d18p-1;
inline constexpr double kLn2 = 0x1.62e42fefa39efp-1;
// ln 2 split so that k * kLn2Hi is exact for every |k| < 2^9.
inline constexpr double kLn2Hi = 0x1.62e42fefa3800p-1;
inline constexpr double kLn2Lo = 0x1.ef35793c76730p-45;
inline constexpr double kInvLn2 = 0x1.71547652b82fep+0;

inline constexpr float kInfF = std::numeric_limits<float>::infinity();
// Every NaN result is this one: a NaN's payload and sign would otherwise depend on which operand
// the compiler put first, and a sign prints ("-nan").
inline constexpr float kNanF = std::numeric_limits<float>::quiet_NaN();

inline bool IsNan(float x) {
    return x != x;  // NOLINT(misc-redundant-expression): true only for a NaN
}

inline bool SignBit(float x) {
    return (std::bit_cast<std::uint32_t>(x) >> 31) != 0;
}

inline float CopySign(float magnitude, bool negative) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(magnitude) & 0x7fffffffu;
    return std::bit_cast<float>(bits | (negative ? 0x80000000u : 0u));
}

inline float Abs(float x) {
    return std::bit_cast<float>(std::bit_cast<std::uint32_t>(x) & 0x7fffffffu);
}

// 2^k for -1022 <= k <= 1023, exactly.
inline double Pow2(int k) {
    return std::bit_cast<double>(static_cast<std::uint64_t>(k + 1023) << 52);
}

// The nearest integer (ties to even) for |v| < 2^51, without a libm call.
inline double RoundToInt(double v) {
    constexpr double kShift = 0x1.8p52;
    return (v + kShift) - kShift;
}

inline double Sqrt(double v) {
    return __builtin_sqrt(v);  // one IEEE instruction on both targets (built with -fno-math-errno)
}

// exp(t) for |t| <= 104 (the range where a float result is neither 0 nor infinite and a bit).
double ExpKernel(double t);
// ln(v) for a positive, finite, normal double v.
double LogKernel(double v);
// atan(t) for t >= 0, t may be infinite.
double AtanKernel(double t);

}  // namespace tb::maths::detail
