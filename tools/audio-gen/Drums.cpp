#include "Drums.h"

#include <algorithm>
#include <cmath>

namespace tb::audiogen {
namespace {

void AddWrapped(Buffer& out, int rate, double start, const Buffer& hit) {
    if (out.empty()) return;
    const auto first = static_cast<std::size_t>(std::lround(start * rate));
    for (std::size_t i = 0; i < hit.size(); ++i) out[(first + i) % out.size()] += hit[i];
}

// A 0.3 ms ramp in, so a hit starts without a step.
double Onset(double t) {
    return std::min(1.0, t / 0.0003);
}

}  // namespace

void HighPass(Buffer& buffer, int rate, double cutoffHz) {
    // The usual two-pole (Butterworth) biquad: a one-pole high-pass this close to the Nyquist
    // frequency would take most of the top octave away with the bottom.
    const double w = kTau * cutoffHz / rate;
    const double alpha = std::sin(w) / std::sqrt(2.0);
    const double c = std::cos(w);
    const double a0 = 1.0 + alpha;
    const double b0 = (1.0 + c) / 2.0 / a0, b1 = -(1.0 + c) / a0, b2 = b0;
    const double a1 = -2.0 * c / a0, a2 = (1.0 - alpha) / a0;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    for (float& sample : buffer) {
        const double x = sample;
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        sample = static_cast<float>(y);
    }
}

void AddKick(Buffer& out, int rate, double start, float gain) {
    const auto count = static_cast<std::size_t>(0.45 * rate);
    Buffer hit(count);
    double phase = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        phase += kTau * (48.0 + 110.0 * std::exp(-t / 0.035)) / rate;
        // Ends at a zero of both the tone and the envelope, so the tail needs no fade.
        const double fade = 1.0 - static_cast<double>(i) / count;
        hit[i] = static_cast<float>(gain * Onset(t) * std::sin(phase) * std::exp(-t / 0.16) * fade);
    }
    AddWrapped(out, rate, start, hit);
}

void AddSnare(Buffer& out, int rate, double start, float gain, std::uint32_t seed) {
    const auto count = static_cast<std::size_t>(0.3 * rate);
    Buffer noise = Noise(count, seed);
    HighPass(noise, rate, 1800.0);
    Buffer hit(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double fade = 1.0 - static_cast<double>(i) / count;
        const double body = 0.55 * std::sin(kTau * 190.0 * t) * std::exp(-t / 0.05);
        const double rattle = 0.9 * noise[i] * std::exp(-t / 0.07);
        hit[i] = static_cast<float>(gain * Onset(t) * (body + rattle) * fade);
    }
    AddWrapped(out, rate, start, hit);
}

void AddHat(Buffer& out, int rate, double start, float gain, bool open, std::uint32_t seed) {
    const double decay = open ? 0.12 : 0.025;
    const auto count = static_cast<std::size_t>(decay * 6.0 * rate);
    Buffer noise = Noise(count, seed);
    // Twice, for a steeper slope: a hat is all sizzle and no hiss below it.
    HighPass(noise, rate, 6500.0);
    HighPass(noise, rate, 6500.0);
    Buffer hit(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double fade = 1.0 - static_cast<double>(i) / count;
        hit[i] = static_cast<float>(gain * Onset(t) * noise[i] * std::exp(-t / decay) * fade);
    }
    AddWrapped(out, rate, start, hit);
}

}  // namespace tb::audiogen
