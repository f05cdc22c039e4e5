/*
 * Checks, as a table, the step from an ad's format and the seconds left on its countdown to what
 * the close control shows and does. Each row makes one call to CloseStateFor and compares all four
 * fields of the result, so no clock, network or drawing takes part.
 */
#include <gtest/gtest.h>

#include "platform/adview/AdCloseState.h"

namespace tb {
namespace {

// The seconds shown are rounded up: 4.01 still reads 5, exactly 4.0 reads 4, and 0.001 reads 1.
// The texts and flags for a finished countdown are therefore expected at 0.0 and not a moment
// before.
TEST(AdCloseState, CountdownLabelsAndWhenCloseMayBePressed) {
    const struct {
        AdFormat format;
        double remaining;
        const char* countdown;
        const char* label;
        bool enabled, pays;
    } cases[] = {
        // Rewarded: closing is always allowed, but only the end of the countdown pays.
        {AdFormat::Rewarded, 5.0, "Reward in 5", "Close (no reward)", true, false},
        {AdFormat::Rewarded, 4.01, "Reward in 5", "Close (no reward)", true, false},
        {AdFormat::Rewarded, 4.0, "Reward in 4", "Close (no reward)", true, false},
        {AdFormat::Rewarded, 0.001, "Reward in 1", "Close (no reward)", true, false},
        {AdFormat::Rewarded, 0.0, "Reward earned", "Collect reward", true, true},
        // Interstitial and app-open: the close button waits for the countdown.
        {AdFormat::Interstitial, 5.0, "Close in 5", "Close", false, false},
        {AdFormat::Interstitial, 1.5, "Close in 2", "Close", false, false},
        {AdFormat::Interstitial, 0.001, "Close in 1", "Close", false, false},
        {AdFormat::Interstitial, 0.0, "", "Close", true, false},
        {AdFormat::AppOpen, 2.0, "Close in 2", "Close", false, false},
        {AdFormat::AppOpen, 0.0, "", "Close", true, false},
    };
    for (const auto& c : cases) {
        // Names the format and the time in a failure, since every row fails on the same lines.
        SCOPED_TRACE(std::string(AdFormatName(c.format)) + " at " + std::to_string(c.remaining));
        const AdCloseState s = CloseStateFor(c.format, c.remaining);
        EXPECT_EQ(s.countdown, c.countdown);
        EXPECT_EQ(s.closeLabel, c.label);
        EXPECT_EQ(s.closeEnabled, c.enabled);
        EXPECT_EQ(s.paysOnClose, c.pays);
    }
}

}  // namespace
}  // namespace tb
