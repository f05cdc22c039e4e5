#pragma once
// Building blocks for our sounds. Everything renders into a fixed-length buffer; a looping
// sound wraps note tails past its end round to its start, so the loop point has no seam.
#include <array>
#include <cstdint>
#include <vector>

namespace tb::audiogen {

constexpr double kTau = 6.283185307179586476925;

using Buffer = std::vector<float>;

double MidiHz(double note);

// A tone colour: harmonic amplitudes, an envelope and a little vibrato.
struct Timbre {
    std::array<float, 6> harmonics{1.0f};
    double attack = 0.01;  // seconds to full level
    double decay = 0.0;    // seconds for an exponential fall to 1/e; 0 holds the level
    double release = 0.1;  // seconds to fade after the note's length
    double vibratoHz = 0.0;
    double vibratoDepth = 0.0;  // fraction of the frequency
    double detune = 0.0;        // a second oscillator this fraction sharp, for width
};

struct Note {
    double start = 0.0;   // seconds
    double length = 0.0;  // seconds before the release starts
    double midi = 60.0;
    float gain = 1.0f;
};

void AddNote(Buffer& out, int rate, const Timbre& timbre, const Note& note, bool wrap);

// Deterministic white noise in -1..1 (a fixed generator, so every run writes the same bytes).
Buffer Noise(std::size_t count, std::uint32_t seed);
// One-pole low-pass; `circular` runs it round the buffer until the start matches the end.
void LowPass(Buffer& buffer, int rate, double cutoffHz, bool circular);
void Normalize(Buffer& buffer, float peak);

}  // namespace tb::audiogen
