/*
 * Works out the corner text and close button of a full-screen ad from its format and the seconds
 * left. A rewarded ad can be closed early at the cost of its reward; other formats have to wait.
 */
#include "platform/adview/AdCloseState.h"

#include <cmath>

#include <fmt/format.h>

namespace tb {

AdCloseState CloseStateFor(AdFormat format, double remaining) {
    const bool counting = remaining > 0;
    // 2.1 seconds left reads as 3, and exactly 2 reads as 2.
    const int seconds = counting ? static_cast<int>(std::ceil(remaining)) : 0;
    AdCloseState s;
    if (format == AdFormat::Rewarded) {
        s.countdown = counting ? fmt::format("Reward in {}", seconds) : "Reward earned";
        s.closeLabel = counting ? "Close (no reward)" : "Collect reward";
        s.closeEnabled = true;
        s.paysOnClose = !counting;
        return s;
    }
    if (counting) s.countdown = fmt::format("Close in {}", seconds);
    s.closeLabel = "Close";
    s.closeEnabled = !counting;
    return s;
}

}  // namespace tb
