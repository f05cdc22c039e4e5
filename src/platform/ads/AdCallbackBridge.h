#pragma once
// Carries SDK callbacks to the main thread. Callbacks may be posted from any thread. With
// `fromThread`, each one first passes through a worker thread, the way a phone SDK's bridge
// hands them over, so the hand-off is exercised on every run and not only on a device.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tb {

class AdCallbackBridge {
public:
    explicit AdCallbackBridge(bool fromThread);
    ~AdCallbackBridge();
    AdCallbackBridge(const AdCallbackBridge&) = delete;
    AdCallbackBridge& operator=(const AdCallbackBridge&) = delete;

    bool fromThread() const { return m_worker.joinable(); }

    // Any thread.
    void Post(std::function<void()> callback);

    // Main thread: waits until the worker has passed on everything posted before this call
    // (so a frame sees the same events on every run), then runs the callbacks that have
    // arrived, in order, each exactly once. Callbacks posted while these run wait for the
    // next call. Returns how many ran.
    std::size_t Deliver();

private:
    void WorkerLoop();

    std::mutex m_mutex;
    std::condition_variable m_wakeWorker, m_forwardedOne;
    std::deque<std::function<void()>> m_inbox;     // waiting for the worker
    std::vector<std::function<void()>> m_arrived;  // waiting for the main thread
    std::uint64_t m_posted = 0, m_forwarded = 0;
    bool m_stop = false;
    std::thread m_worker;
};

}  // namespace tb
