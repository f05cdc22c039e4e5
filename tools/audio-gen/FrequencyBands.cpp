/*
 * Measures what share of a clip's spectral energy lies at or above a given frequency. The samples
 * are cut into half-overlapping frames; each is tapered by a window, transformed in place, and its
 * squared magnitudes are added to running sums. One division at the end gives the share, so loud
 * frames weigh more than quiet ones.
 */
#include "FrequencyBands.h"

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace tb::audiogen {
namespace {

constexpr std::size_t kFrame = 2048;

// In-place iterative radix-2 transform; `a.size()` is a power of two.
void Fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    // Bit-reversal reordering: j counts up with its bits mirrored, and i < j makes each pair swap
    // once. For n = 8, i = 1 swaps with j = 4.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2.0 * std::numbers::pi / double(len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w = 1.0;
            for (std::size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> u = a[i + k];
                const std::complex<double> v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

}  // namespace

double EnergyShareAbove(std::span<const float> samples, int rate, double hz) {
    if (samples.size() < kFrame || rate <= 0) return 0.0;
    std::vector<double> window(kFrame);
    for (std::size_t i = 0; i < kFrame; ++i)
        window[i] = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * double(i) / double(kFrame - 1));
    // Rounded up so a bin centred below hz is not counted: 2500 Hz at a 22050 rate gives 232.2, so
    // bin 233.
    const auto firstBin = static_cast<std::size_t>(std::ceil(hz * double(kFrame) / rate));
    double above = 0.0;
    double total = 0.0;
    std::vector<std::complex<double>> frame(kFrame);
    for (std::size_t start = 0; start + kFrame <= samples.size(); start += kFrame / 2) {
        for (std::size_t i = 0; i < kFrame; ++i) frame[i] = samples[start + i] * window[i];
        Fft(frame);
        // Bin 0 is the offset, not sound.
        for (std::size_t k = 1; k <= kFrame / 2; ++k) {
            const double e = std::norm(frame[k]);
            total += e;
            if (k >= firstBin) above += e;
        }
    }
    return total > 0.0 ? above / total : 0.0;
}

}  // namespace tb::audiogen
