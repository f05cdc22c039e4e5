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

struct EngineVoice {
    double roarCutoffHz;  // how bright the combustion noise is
    double roarGain;
    double harmonicTilt;  // each harmonic's level is raised by tilt^k
    double drive;         // how hard the sum is saturated
};

// Combustion roar: noise gated by each firing and softened.
Buffer Roar(std::size_t count, int rate, double cutoffHz) {
    Buffer roar = Noise(count, 11);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        roar[i] *= static_cast<float>(std::pow(0.5 + 0.5 * std::cos(kTau * kFiringHz * t), 6.0));
    }
    // Twice, for a steeper slope: the roar should rumble, not hiss.
    LowPass(roar, rate, cutoffHz, true);
    LowPass(roar, rate, cutoffHz, true);
    return roar;
}

Clip Render(const EngineVoice& voice) {
    Clip clip;
    const auto count = static_cast<std::size_t>(kLoopSeconds * clip.rate);
    const Buffer roar = Roar(count, clip.rate, voice.roarCutoffHz);
    clip.samples.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / clip.rate;
        double s = 0.25 * std::sin(kTau * kFiringHz / 2.0 * t);  // uneven cylinders
        for (std::size_t k = 0; k < kHarmonics.size(); ++k)
            s += kHarmonics[k] * std::pow(voice.harmonicTilt, double(k)) *
                 std::sin(kTau * kFiringHz * double(k + 1) * t + kPhases[k]);
        s = s / 3.0 + voice.roarGain * roar[i];
        clip.samples[i] = static_cast<float>(std::tanh(voice.drive * s));
    }
    // The saturation is lopsided; an offset would thump each time the loop starts or stops.
    double mean = 0.0;
    for (float v : clip.samples) mean += v;
    mean /= static_cast<double>(count);
    for (float& v : clip.samples) v -= static_cast<float>(mean);
    Normalize(clip.samples, 0.7f);
    return clip;
}

}  // namespace

Clip MakeEngine() {
    return Render({700.0, 2.0, 1.0, 1.5});
}

Clip MakeEngineLoad() {
    return Render({1800.0, 3.0, 1.12, 2.6});
}

}  // namespace tb::audiogen
