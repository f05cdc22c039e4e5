// TB_BENCH_SMOKE=1 (the test run sets it): each benchmark runs a handful of iterations, enough
// to show that it still builds its game and measures, not enough to measure anything.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include <benchmark/benchmark.h>

namespace tb::bench {

inline bool Smoke() {
    const char* value = std::getenv("TB_BENCH_SMOKE");
    return value != nullptr && *value != '\0' && std::string_view(value) != "0";
}

inline benchmark::IterationCount Iterations(benchmark::IterationCount n) {
    return Smoke() ? std::min<benchmark::IterationCount>(n, 2) : n;
}

inline double MinTime(double seconds) {
    return Smoke() ? 0.01 : seconds;
}

}  // namespace tb::bench
