#include "platform/time/FramePacer.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace tb {
namespace {

using namespace std::chrono_literals;
using Clock = FramePacer::Clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Each frame's work in milliseconds, run back to back from the delays the pacer hands out;
// gives the times the frames start.
std::vector<double> FrameStarts(FramePacer& pacer, const std::vector<double>& workMs) {
    Clock::time_point now{};
    std::vector<double> starts;
    for (double work : workMs) {
        starts.push_back(Ms(now.time_since_epoch()));
        now += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(work));
        now += pacer.Delay(now);
    }
    return starts;
}

TEST(FramePacer, FramesStartOnePeriodApartWhateverTheyCost) {
    FramePacer pacer(50.0);
    // The first frame has no start to count from: the second begins as it ends.
    const std::vector<double> starts = FrameStarts(pacer, {3, 1, 19, 0, 12, 5});
    const std::vector<double> expected = {0, 3, 23, 43, 63, 83};
    ASSERT_EQ(starts.size(), expected.size());
    for (std::size_t i = 0; i < starts.size(); ++i) EXPECT_NEAR(starts[i], expected[i], 1e-3) << "frame " << i;
}

TEST(FramePacer, ALateFrameStartsTheNextAtOnceWithoutCatchingUp) {
    FramePacer pacer(100.0);
    // Frame 2 takes five periods; afterwards the frames are paced from its end, not squeezed
    // in to make up for the ones it lost.
    const std::vector<double> starts = FrameStarts(pacer, {1, 2, 50, 2, 2, 10, 2});
    const std::vector<double> expected = {0, 1, 11, 61, 71, 81, 91};
    ASSERT_EQ(starts.size(), expected.size());
    for (std::size_t i = 0; i < starts.size(); ++i) EXPECT_NEAR(starts[i], expected[i], 1e-3) << "frame " << i;
}

TEST(FramePacer, AFrameStartedAtOnceSetsTheBeatForTheNext) {
    FramePacer pacer(100.0);
    const Clock::time_point t0{};
    EXPECT_EQ(pacer.Delay(t0 + 2ms), Clock::duration::zero());  // frame 1 starts at 2 ms
    // Frame 1 shows nothing: instead of waiting until 12 ms, frame 2 starts as it ends.
    pacer.StartAt(t0 + 5ms);
    EXPECT_NEAR(Ms(pacer.Delay(t0 + 9ms)), 6.0, 1e-3) << "frame 3 starts a period after frame 2, at 15 ms";
    EXPECT_NEAR(Ms(pacer.Delay(t0 + 16ms)), 9.0, 1e-3) << "and frame 4 a period after that, at 25 ms";
}

TEST(FramePacer, AFrameStartsEarlyWhenSomethingFallsDueBeforeItsBeat) {
    FramePacer pacer(100.0);
    const Clock::time_point t0{};
    EXPECT_EQ(pacer.Delay(t0), Clock::duration::zero());  // frame 1 starts at 0
    // Frame 1 ends at 1 ms; something falls due at 4 ms, before the beat at 10 ms.
    EXPECT_NEAR(Ms(pacer.Delay(t0 + 1ms, t0 + 4ms)), 3.0, 1e-3);
    // The beat counts on from that early start: the next frame a period after it, at 14 ms.
    EXPECT_NEAR(Ms(pacer.Delay(t0 + 6ms, t0 + 50ms)), 8.0, 1e-3);
    // Due after the beat, or already past: the beat, or at once.
    EXPECT_NEAR(Ms(pacer.Delay(t0 + 15ms, t0 + 30ms)), 9.0, 1e-3) << "the beat at 24 ms comes first";
    EXPECT_EQ(pacer.Delay(t0 + 25ms, t0 + 20ms), Clock::duration::zero()) << "due already: at once";
    EXPECT_NEAR(Ms(pacer.Delay(t0 + 27ms)), 8.0, 1e-3) << "and paced from there, at 35 ms";
}

TEST(FramePacer, ARateThatIsNotAboveZeroPacesAtTheDefault) {
    struct Case {
        double hz;
        double periodMs;
    };
    const Case cases[] = {
        {144.0, 1000.0 / 144.0},
        {0.0, 1000.0 / FramePacer::kDefaultRate},
        {-30.0, 1000.0 / FramePacer::kDefaultRate},
        {std::numeric_limits<double>::quiet_NaN(), 1000.0 / FramePacer::kDefaultRate},
        {std::numeric_limits<double>::infinity(), 1000.0 / FramePacer::kDefaultRate},
    };
    for (const Case& c : cases) {
        FramePacer pacer(c.hz);
        EXPECT_NEAR(Ms(pacer.period()), c.periodMs, 1e-6) << "rate " << c.hz;
    }
}

TEST(FramePacer, ANewRateTakesEffectFromTheNextFrame) {
    FramePacer pacer(100.0);
    Clock::time_point now{};
    EXPECT_EQ(pacer.Delay(now), Clock::duration::zero());
    now += 2ms;
    EXPECT_EQ(pacer.Delay(now), 8ms);  // the second frame starts at 10 ms
    now += 8ms + 1ms;
    pacer.SetRate(20.0);
    EXPECT_EQ(pacer.Delay(now), 49ms);  // the third at 60 ms
}

TEST(FramePacer, WaitSleepsOutThePeriod) {
    FramePacer pacer(20.0);
    pacer.Wait();  // the first frame: nothing to wait for
    const Clock::time_point before = Clock::now();
    pacer.Wait();
    EXPECT_GE(Clock::now() - before, 40ms);
}

}  // namespace
}  // namespace tb
