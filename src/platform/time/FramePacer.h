#pragma once
// Paces an interactive loop when the buffer swap does not wait for the display (no vsync, or a
// driver that takes the swap interval and ignores it): frames start one period apart and the
// loop sleeps out the rest of each period instead of spinning. A late frame lets the next one
// start at once and counts on from there, so a stall never turns into a burst of quick frames.
#include <chrono>
#include <optional>

namespace tb {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr double kDefaultRate = 60.0;

    // Frames a second; anything not above zero (an unknown display rate) paces at the default.
    explicit FramePacer(double hz = kDefaultRate) { SetRate(hz); }
    void SetRate(double hz);
    Clock::duration period() const { return m_period; }

    // How long to wait from `now`, when this frame's work and swap are done, before the next
    // frame starts.
    Clock::duration Delay(Clock::time_point now);
    // The same, but the next frame starts no later than `by` (a timed event falls due then,
    // and a frame would only see it a period late); the ones after it are paced from it.
    Clock::duration Delay(Clock::time_point now, Clock::time_point by);
    // Sleeps that long.
    void Wait() { Wait(Clock::time_point::max()); }
    void Wait(Clock::time_point by);
    // Instead of a wait: the next frame starts at `now`, at once, and the ones after it are
    // paced from it. For a frame that showed nothing new while the next one will (a scene
    // switched in at its end): waiting out the period would only delay that picture.
    void StartAt(Clock::time_point now) { m_start = now; }

private:
    Clock::duration m_period{};
    std::optional<Clock::time_point> m_start;  // when the latest frame began, or the coming one will
};

}  // namespace tb
