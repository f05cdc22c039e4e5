#pragma once
// What the full-screen ad's corner shows at a moment of its countdown, and whether its close
// button may be pressed. Interstitial and app-open ads can be closed once the countdown has
// run out; a rewarded ad can always be closed, but only an ad watched to its end pays, and its
// button says so.
#include <string>

#include "platform/ads/AdTypes.h"

namespace tb {

struct AdCloseState {
    std::string countdown;   // "Reward in 4", "Close in 2", "Reward earned"; empty: none shown
    std::string closeLabel;  // "Close (no reward)", "Collect reward", "Close"
    bool closeEnabled = false;
    bool paysOnClose = false;  // a rewarded ad watched to its end
};

// `remaining`: countdown seconds left (0 when watched); whole seconds are shown rounded up,
// so "Reward in 1" lasts until the countdown has really run out.
AdCloseState CloseStateFor(AdFormat format, double remaining);

}  // namespace tb
