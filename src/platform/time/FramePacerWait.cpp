/*
 * Sleeps until the start Delay picked, reading the clock once so both share one now.
 */
#include "platform/time/FramePacer.h"

#include <thread>

namespace tb {

void FramePacer::Wait(Clock::time_point by) {
    const Clock::time_point now = Clock::now();
    const Clock::duration delay = Delay(now, by);
    if (delay > Clock::duration::zero()) std::this_thread::sleep_until(now + delay);
}

}  // namespace tb
