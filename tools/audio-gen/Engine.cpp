#include <array>
#include <cmath>

#include "Clips.h"

namespace tb::audiogen {
namespace {

constexpr double kFiringHz = 60.0;
// Half a second holds a whole number of cycles of every partial, so the loop has no seam.
constexpr double kLoopSeconds = 0.5;

constexpr std::array<double, 10> kHarmonics{1.0, 0.7, 0.5, 0.45, 0.3, 0.2, 0.15, 0.1, 0.08, 0.05};
constexpr std::array<double, 10> kPhases{0.0, 1.3, 2.1, 0.4, 2.8, 1.7, 0.9, 2.4, 0.2, 1.1};

// Combustion roar: noise gated by each firing and softened.
Buffer Roar(std::size_t count, int rate) {
    Buffer roar = Noise(count, 11);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        roar[i] *= static_cast<float>(std::pow(0.5 + 0.5 * std::cos(kTau * kFiringHz * t), 6.0));
    }
    // Twice, for a steeper slope: the roar should rumble, not hiss.
    LowPass(roar, rate, 700.0, true);
    LowPass(roar, rate, 700.0, true);
    return roar;
}

}  // namespace

Clip MakeEngine() {
    Clip clip;
    const auto count = static_cast<std::size_t>(kLoopSeconds * clip.rate);
    const Buffer roar = Roar(count, clip.rate);
    clip.samples.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / clip.rate;
        double s = 0.25 * std::sin(kTau * kFiringHz / 2.0 * t);  // uneven cylinders
        for (std::size_t k = 0; k < kHarmonics.size(); ++k)
            s += kHarmonics[k] * std::sin(kTau * kFiringHz * double(k + 1) * t + kPhases[k]);
        s = s / 3.0 + 2.0 * roar[i];
        clip.samples[i] = static_cast<float>(std::tanh(1.5 * s));
    }
    Normalize(clip.samples, 0.7f);
    return clip;
}

}  // namespace tb::audiogen
