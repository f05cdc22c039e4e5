// The garage's bars follow the vehicles' figures: a faster, stronger or grippier vehicle shows a
// longer bar, and figures out of range still give a bar that fits its track.
#include <gtest/gtest.h>

#include <limits>

#include "frontend/VehicleStats.h"

namespace tb::test {
namespace {

void Set(VehicleStats& s, float top, float torque, float grip, bool awd) {
    s.topSpeed = top;
    s.engineTorque = torque;
    s.forwardGrip = s.sidewaysGrip = s.rearSidewaysGrip = grip;
    s.allWheelDrive = awd;
}

TEST(VehicleStats, BarsGrowWithTheFiguresAndStayOnTheirTrack) {
    VehicleStats slow, fast, rear, awd;
    Set(slow, 24, 2900, 1.0f, false);
    Set(fast, 34, 9500, 1.25f, true);
    EXPECT_LT(slow.SpeedShare(), fast.SpeedShare());
    EXPECT_LT(slow.PowerShare(), fast.PowerShare());
    EXPECT_LT(slow.GripShare(), fast.GripShare());
    Set(rear, 30, 5000, 1.0f, false);
    Set(awd, 30, 5000, 1.0f, true);
    EXPECT_LT(rear.GripShare(), awd.GripShare());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float odd[][3] = {{0, 0, 0}, {900, 1e6f, 9}, {nan, nan, nan}, {-5, -1, -1}};
    for (const auto& figures : odd) {
        VehicleStats s;
        Set(s, figures[0], figures[1], figures[2], false);
        for (const float share : {s.SpeedShare(), s.PowerShare(), s.GripShare()}) {
            EXPECT_GE(share, 0.08f) << figures[0];
            EXPECT_LE(share, 1.0f) << figures[0];
        }
    }
}

}  // namespace
}  // namespace tb::test
