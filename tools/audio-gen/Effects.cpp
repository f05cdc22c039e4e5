#include <algorithm>
#include <cmath>

#include "Clips.h"
#include "Drums.h"

namespace tb::audiogen {
namespace {

// Half a second: every frequency below is a whole number of cycles of it, so the loop has no seam.
constexpr double kSkidLoopSeconds = 0.5;

// A ramp in and out, so a one-shot neither starts nor ends with a step.
double Edges(double t, double length) {
    return std::min(1.0, t / 0.001) * std::clamp((length - t) / 0.01, 0.0, 1.0);
}

Clip Chime(std::initializer_list<double> notes, double spacing, double ring) {
    Clip clip;
    clip.rate = 22050;
    const double length = spacing * double(notes.size() - 1) + ring;
    clip.samples.assign(static_cast<std::size_t>(length * clip.rate), 0.0f);
    // Bell-like: a bright partial set that dies away fast.
    const Timbre bell{{1.0f, 0.0f, 0.35f, 0.0f, 0.2f, 0.1f}, 0.002, ring / 3.0, 0.02, 0.0, 0.0, 0.0};
    double start = 0.0;
    for (double midi : notes) {
        AddNote(clip.samples, clip.rate, bell, {start, ring - 0.02, midi, 0.5f}, false);
        start += spacing;
    }
    for (std::size_t i = 0; i < clip.samples.size(); ++i)
        clip.samples[i] *= static_cast<float>(Edges(double(i) / clip.rate, length));
    Normalize(clip.samples, 0.8f);
    return clip;
}

}  // namespace

Clip MakeSkid() {
    Clip clip;
    const auto count = static_cast<std::size_t>(kSkidLoopSeconds * clip.rate);
    Buffer hiss = Noise(count, 31);
    LowPass(hiss, clip.rate, 3000.0, true);
    clip.samples.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / clip.rate;
        // The squeal wavers as the rubber grips and lets go.
        const double wobble = 14.0 * std::sin(kTau * 6.0 * t) + 5.0 * std::sin(kTau * 14.0 * t);
        const double phase = kTau * 1040.0 * t + wobble / 6.0;
        const double squeal = std::sin(phase) + 0.45 * std::sin(2.0 * phase) + 0.2 * std::sin(3.0 * phase);
        const double grip = 0.75 + 0.25 * std::sin(kTau * 4.0 * t);
        clip.samples[i] = static_cast<float>(0.5 * squeal * grip + 1.2 * hiss[i]);
    }
    Normalize(clip.samples, 0.7f);
    return clip;
}

Clip MakeImpact() {
    Clip clip;
    const double length = 0.4;
    const auto count = static_cast<std::size_t>(length * clip.rate);
    Buffer crunch = Noise(count, 41);
    LowPass(crunch, clip.rate, 1800.0, false);
    Buffer rattle = Noise(count, 43);
    HighPass(rattle, clip.rate, 2500.0);
    clip.samples.resize(count);
    double phase = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / clip.rate;
        phase += kTau * (55.0 + 60.0 * std::exp(-t / 0.03)) / clip.rate;
        const double thud = std::sin(phase) * std::exp(-t / 0.09);
        const double s = thud + 1.6 * crunch[i] * std::exp(-t / 0.05) + 0.5 * rattle[i] * std::exp(-t / 0.02);
        clip.samples[i] = static_cast<float>(s * Edges(t, length));
    }
    Normalize(clip.samples, 0.85f);
    return clip;
}

Clip MakeCoin() {
    return Chime({83.0, 88.0}, 0.07, 0.3);  // B5 then E6
}

Clip MakeTimeBonus() {
    return Chime({72.0, 76.0, 79.0, 84.0}, 0.06, 0.35);  // a rising C major arpeggio
}

}  // namespace tb::audiogen
