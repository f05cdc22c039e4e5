// Every part runs once, the first on the calling thread, and all have finished on return.
#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/jobs/ParallelFor.h"

namespace tb {
namespace {

TEST(ParallelFor, RunsEachPartOnceAndWaitsForAll) {
    // With 0 parts the body must not run at all, as runs is empty; 40 is well above the 8 workers
    // allowed below.
    for (const int parts : {0, 1, 3, 8, 40}) {
        SCOPED_TRACE(parts);
        std::vector<std::atomic<int>> runs(static_cast<std::size_t>(parts));
        // Needs no atomic: only part 0 writes it, and it is read after ParallelFor has returned.
        std::thread::id first;
        const std::thread::id caller = std::this_thread::get_id();
        ParallelFor(parts, [&](int part) {
            if (part == 0) first = std::this_thread::get_id();
            // Gives other threads a turn before the count, so a return that doesn't wait is
            // likelier to show as a 0.
            std::this_thread::yield();
            runs[static_cast<std::size_t>(part)].fetch_add(1);
        });
        for (int i = 0; i < parts; ++i) EXPECT_EQ(runs[static_cast<std::size_t>(i)].load(), 1) << "part " << i;
        if (parts > 0) {
            EXPECT_EQ(first, caller);
        }
    }
}

TEST(ParallelFor, WorkerCountIsSmallAndPositive) {
    EXPECT_GE(WorkerCount(), 1);
    EXPECT_LE(WorkerCount(), 8);
}

}  // namespace
}  // namespace tb
