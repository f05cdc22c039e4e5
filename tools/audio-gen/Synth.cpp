/*
 * Mixes enveloped harmonic tones into a shared float buffer, and supplies the noise, filtering and
 * levelling used around them. Notes are added to what the buffer already holds, so overlapping
 * ones sum and can pass full scale; levelling therefore belongs after the last note.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace tb::audiogen {
namespace {

// Level of a note `t` seconds after its start.
double Envelope(const Timbre& timbre, const Note& note, double t) {
    double level = timbre.attack > 0.0 ? std::min(1.0, t / timbre.attack) : 1.0;
    if (timbre.decay > 0.0) level *= std::exp(-t / timbre.decay);
    if (t > note.length) {
        // The release scales whatever level the decay has reached, along a half cosine from 1 to
        // 0, so halfway through it the factor is 0.5. A zero release cuts the note at once.
        const double r = timbre.release > 0.0 ? (t - note.length) / timbre.release : 1.0;
        level *= r >= 1.0 ? 0.0 : 0.5 + 0.5 * std::cos(r * kTau / 2.0);
    }
    return level;
}

double Partials(const Timbre& timbre, double phase, double nyquistHz, double hz) {
    double sum = 0.0;
    for (std::size_t k = 0; k < timbre.harmonics.size(); ++k) {
        const double multiple = static_cast<double>(k + 1);
        // Partials at or past the limit would fold back as false tones. With a limit of 9922.5 Hz,
        // a 2000 Hz note keeps four and drops the fifth at 10000.
        if (hz * multiple >= nyquistHz) break;
        sum += timbre.harmonics[k] * std::sin(multiple * phase);
    }
    return sum;
}

}  // namespace

double MidiHz(double note) {
    // Note 69 is 440 Hz and twelve steps double it, so 81 gives 880.
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

void AddNote(Buffer& out, int rate, const Timbre& timbre, const Note& note, bool wrap) {
    if (out.empty()) return;
    const double hz = MidiHz(note.midi);
    const double nyquist = 0.45 * rate;
    const auto first = static_cast<std::size_t>(std::lround(note.start * rate));
    const auto count = static_cast<std::size_t>((note.length + timbre.release) * rate);
    double phase = 0.0;
    double phase2 = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t index = first + i;
        if (!wrap && index >= out.size()) break;
        const double t = static_cast<double>(i) / rate;
        const double wobble = 1.0 + timbre.vibratoDepth * std::sin(kTau * timbre.vibratoHz * t);
        // Phase is accumulated step by step, so vibrato bends the pitch without a jump in the
        // waveform.
        phase += kTau * hz * wobble / rate;
        double sample = Partials(timbre, phase, nyquist, hz);
        if (timbre.detune > 0.0) {
            phase2 += kTau * hz * (1.0 + timbre.detune) * wobble / rate;
            sample = 0.5 * (sample + Partials(timbre, phase2, nyquist, hz));
        }
        const double level = Envelope(timbre, note, t) * note.gain;
        // When wrapping, index 1005 in a 1000-sample buffer lands on 5, adding the tail to the
        // loop's start.
        out[index % out.size()] += static_cast<float>(sample * level);
    }
}

Buffer Noise(std::size_t count, std::uint32_t seed) {
    // minstd_rand gives the same numbers on every standard library; the distributions do not,
    // so the mapping to -1..1 is done here.
    std::minstd_rand rng(seed);
    Buffer noise(count);
    const double span = static_cast<double>(std::minstd_rand::max() - std::minstd_rand::min());
    for (float& sample : noise) sample = static_cast<float>(2.0 * (rng() - std::minstd_rand::min()) / span - 1.0);
    return noise;
}

void LowPass(Buffer& buffer, int rate, double cutoffHz, bool circular) {
    if (buffer.empty()) return;
    // The fraction of the gap to the input closed per sample: 1800 Hz at a 22050 rate gives about
    // 0.40.
    const double a = 1.0 - std::exp(-kTau * cutoffHz / rate);
    const Buffer input = buffer;
    double state = 0.0;
    // The first lap only settles the filter's state at the wrap point.
    for (int lap = circular ? 0 : 1; lap < 2; ++lap) {
        for (std::size_t i = 0; i < input.size(); ++i) {
            state += a * (input[i] - state);
            if (lap == 1) buffer[i] = static_cast<float>(state);
        }
    }
}

void Normalize(Buffer& buffer, float peak) {
    float largest = 0.0f;
    for (float sample : buffer) largest = std::max(largest, std::fabs(sample));
    // Silence has no peak to scale by and stays as it is.
    if (largest <= 0.0f) return;
    for (float& sample : buffer) sample *= peak / largest;
}

}  // namespace tb::audiogen
