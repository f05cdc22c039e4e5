#pragma once
// A small drum kit for the soundtracks. Each hit is added into a looping buffer: a tail that runs
// past the end wraps round to the start, like the notes in Synth.h.
#include <cstdint>

#include "Synth.h"

namespace tb::audiogen {

// A pitch-swept sine: the thump under each beat.
void AddKick(Buffer& out, int rate, double start, float gain);
// A short tone with a burst of bright noise.
void AddSnare(Buffer& out, int rate, double start, float gain, std::uint32_t seed);
// High-passed noise, the part of the mix that reaches past 8 kHz; `open` rings longer.
void AddHat(Buffer& out, int rate, double start, float gain, bool open, std::uint32_t seed);

// Two-pole high-pass over the whole buffer, from silence before its start.
void HighPass(Buffer& buffer, int rate, double cutoffHz);

}  // namespace tb::audiogen
