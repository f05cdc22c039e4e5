/*
 * Checks that callbacks posted to a bridge are handed out by Deliver, on the thread that calls it,
 * and that Deliver returns how many it ran. Posting may happen on other threads or inside a
 * running callback; the tests pin down what order and which pass each callback then gets. The
 * first two tests run with the constructor's flag both off and on and expect the same result from
 * either.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/ads/AdCallbackBridge.h"

namespace tb {
namespace {

// Many threads post while the main thread keeps delivering: every callback runs exactly once,
// on the main thread, and each poster's callbacks keep their order.
TEST(AdCallbackBridge, CallbacksFromManyThreadsRunOnceEachOnTheMainThreadInOrder) {
    for (bool fromThread : {false, true}) {
        AdCallbackBridge bridge(fromThread);
        constexpr int kThreads = 4, kPerThread = 5000;
        std::vector<std::vector<int>> seen(kThreads);
        std::atomic<int> offMain{0};
        const auto mainId = std::this_thread::get_id();
        std::atomic<int> finished{0};
        std::vector<std::thread> posters;
        for (int t = 0; t < kThreads; ++t)
            posters.emplace_back([&, t] {
                for (int i = 0; i < kPerThread; ++i)
                    bridge.Post([&, t, i] {
                        // offMain is atomic because a callback on a wrong thread would raise it
                        // from there. The seen lists need no lock as long as the rule under test
                        // holds and one thread fills them.
                        if (std::this_thread::get_id() != mainId) ++offMain;
                        seen[static_cast<std::size_t>(t)].push_back(i);
                    });
                // Raised after the thread's last Post, so when the loop below ends all 4 x 5000 =
                // 20000 callbacks have been posted and one more Deliver must bring the remainder.
                ++finished;
            });
        std::size_t delivered = 0;
        while (finished < kThreads) delivered += bridge.Deliver();
        for (auto& p : posters) p.join();
        delivered += bridge.Deliver();  // whatever came in after the last pass

        EXPECT_EQ(delivered, static_cast<std::size_t>(kThreads * kPerThread));
        EXPECT_EQ(offMain, 0);
        for (const auto& s : seen) {
            ASSERT_EQ(s.size(), static_cast<std::size_t>(kPerThread));
            for (int i = 0; i < kPerThread; ++i) ASSERT_EQ(s[static_cast<std::size_t>(i)], i);
        }
        EXPECT_EQ(bridge.Deliver(), 0u);
    }
}

TEST(AdCallbackBridge, CallbackPostedDuringDeliveryWaitsForTheNextPass) {
    for (bool fromThread : {false, true}) {
        AdCallbackBridge bridge(fromThread);
        std::vector<std::string> order;
        bridge.Post([&] {
            order.push_back("first");
            bridge.Post([&] { order.push_back("queued during delivery"); });
        });
        // The inner Post happens while this pass runs, yet the pass counts 1. A callback that
        // posts again each time therefore cannot keep Deliver from returning.
        EXPECT_EQ(bridge.Deliver(), 1u);
        EXPECT_EQ(order, std::vector<std::string>{"first"});
        EXPECT_EQ(bridge.Deliver(), 1u);
        EXPECT_EQ(order, (std::vector<std::string>{"first", "queued during delivery"}));
    }
}

TEST(AdCallbackBridge, AThrowingCallbackDoesNotStopTheOthers) {
    AdCallbackBridge bridge(true);
    int ran = 0;
    bridge.Post([] { throw std::runtime_error("boom"); });
    bridge.Post([&] { ++ran; });
    // The count includes the callback that threw: two delivered, one of them reaching its end.
    EXPECT_EQ(bridge.Deliver(), 2u);
    EXPECT_EQ(ran, 1);
}

}  // namespace
}  // namespace tb
