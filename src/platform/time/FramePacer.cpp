/*
 * Works out each frame's wait from one stored start time, which every Delay call moves on.
 */
#include "platform/time/FramePacer.h"

#include <algorithm>
#include <cmath>

namespace tb {

void FramePacer::SetRate(double hz) {
    if (!std::isfinite(hz) || hz <= 0) hz = kDefaultRate;
    m_period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / hz));
}

FramePacer::Clock::duration FramePacer::Delay(Clock::time_point now) {
    // At 60 Hz, a call 10 ms after m_start waits about 6.7 ms; one 20 ms after it returns zero and
    // restarts from now.
    if (!m_start || now - *m_start >= m_period) {
        m_start = now;
        return Clock::duration::zero();
    }
    *m_start += m_period;
    return *m_start - now;
}

FramePacer::Clock::duration FramePacer::Delay(Clock::time_point now, Clock::time_point by) {
    const Clock::duration paced = Delay(now);
    if (now + paced <= by) return paced;
    m_start = std::max(now, by);
    return *m_start - now;
}

}  // namespace tb
