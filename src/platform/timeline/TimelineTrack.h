#pragma once
// A timeline track: a component on a child object of a TimelinePlayer (or on the player's own
// object) that sets some state of the scene for a playback time. Tracks are pure functions of
// time, so a jump in either direction leaves the scene as plain playback would have; only
// signals (TimelineSignal) are events, and the player fires those.
#include "platform/scene/GameObject.h"

namespace tb {

class TimelineTrack : public Component {
public:
    // The time at which this track has nothing more to do.
    virtual double Duration() const = 0;
    // Playback starts: a track may note the state it will change.
    virtual void Begin() {}
    virtual void Evaluate(double time) = 0;
    // Playback stopped before its end (its object deactivated, say): a track whose state must
    // not outlast the timeline gives it back.
    virtual void Release() {}
};

// Linear interpolation over keys at ascending `times`; before the first key the first value,
// after the last the last value. `lerp(a, b, u)` mixes two values.
template <class T, class Lerp>
T SampleKeys(const std::vector<float>& times, const std::vector<T>& values, double time, Lerp lerp) {
    const std::size_t n = std::min(times.size(), values.size());
    if (n == 0) return T{};
    if (time <= times[0]) return values[0];
    for (std::size_t i = 1; i < n; ++i) {
        if (time < times[i]) {
            const double span = times[i] - times[i - 1];
            const float u = span > 0 ? static_cast<float>((time - times[i - 1]) / span) : 1.0f;
            return lerp(values[i - 1], values[i], u);
        }
    }
    return values[n - 1];
}

}  // namespace tb
