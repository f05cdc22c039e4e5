#pragma once
// Work off the main thread where the platform has threads: a scene build, an SDK's callback
// hand-off. The browser build runs without threads (no SharedArrayBuffer needed to serve it),
// so there the same work runs at once on the calling thread and its future is ready on return.
#include <exception>
#include <future>
#include <thread>
#include <type_traits>
#include <utility>

namespace tb {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kThreadsAvailable = false;
#else
inline constexpr bool kThreadsAvailable = true;
#endif

template <typename Work>
std::future<std::invoke_result_t<Work>> RunInBackground(Work work) {
    if constexpr (kThreadsAvailable) {
        return std::async(std::launch::async, std::move(work));
    } else {
        using Result = std::invoke_result_t<Work>;
        std::promise<Result> done;
        try {
            if constexpr (std::is_void_v<Result>) {
                work();
                done.set_value();
            } else {
                done.set_value(work());
            }
        } catch (...) {
            done.set_exception(std::current_exception());
        }
        return done.get_future();
    }
}

}  // namespace tb
