#include <algorithm>
#include <cmath>

#include "Clips.h"

namespace tb::audiogen {

Clip MakeClick() {
    Clip clip;
    clip.rate = 44100;
    const auto count = static_cast<std::size_t>(0.04 * clip.rate);
    const Buffer noise = Noise(count, 7);
    clip.samples.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / clip.rate;
        // Two damped partials for the tick's tone and a very short burst for its edge.
        double s = 0.7 * std::sin(kTau * 2000.0 * t) * std::exp(-t / 0.004) +
                   0.3 * std::sin(kTau * 3300.0 * t) * std::exp(-t / 0.0025) + 0.25 * noise[i] * std::exp(-t / 0.0008);
        // A 0.2 ms ramp in and a 5 ms ramp out keep the ends from popping.
        s *= std::min(1.0, t / 0.0002) * std::min(1.0, (0.04 - t) / 0.005);
        clip.samples[i] = static_cast<float>(s);
    }
    Normalize(clip.samples, 0.9f);
    return clip;
}

}  // namespace tb::audiogen
