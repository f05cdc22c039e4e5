#pragma once
// Work split across threads, for the few load-time jobs that are plain arithmetic over many
// independent items (terrain samples, texture rows, heightfield triangles). Each part writes
// only its own items, so the result is the same however many threads ran.
#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace tb {

// How many parts to split such a job into on this machine.
inline int WorkerCount() {
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

// Runs body(part) for each part in 0..parts-1 and returns when all are done; part 0 runs on
// the calling thread, which also takes over any part no thread could be had for.
template <typename Body>
void ParallelFor(int parts, const Body& body) {
    std::vector<std::thread> workers;
    int next = 1;
    for (; next < parts; ++next) {
        try {
            workers.emplace_back([&body, next] { body(next); });
        } catch (const std::system_error&) {
            break;
        }
    }
    if (parts > 0) body(0);
    for (int part = next; part < parts; ++part) body(part);
    for (std::thread& t : workers) t.join();
}

}  // namespace tb
