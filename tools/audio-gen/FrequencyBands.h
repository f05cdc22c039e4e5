#pragma once
// How a sound's energy spreads over frequency, for checking that a mix is not muffled. Used by
// the generator's report and by the tests that listen to rendered output.
#include <span>

namespace tb::audiogen {

// Share (0..1) of the energy of `samples` (mono, `rate` Hz) at or above `hz`, from Hann-windowed
// 2048-sample frames; 0 for silence or a clip shorter than one frame.
double EnergyShareAbove(std::span<const float> samples, int rate, double hz);

}  // namespace tb::audiogen
