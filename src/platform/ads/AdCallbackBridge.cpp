#include "platform/ads/AdCallbackBridge.h"

#include <exception>
#include <string>

#include "platform/jobs/Background.h"
#include "platform/log/Log.h"

namespace tb {

AdCallbackBridge::AdCallbackBridge(bool fromThread) {
    // Without threads (the browser build) every callback is posted straight to the main thread.
    if (fromThread && kThreadsAvailable) m_worker = std::thread([this] { WorkerLoop(); });
}

AdCallbackBridge::~AdCallbackBridge() {
    if (!m_worker.joinable()) return;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wakeWorker.notify_all();
    m_worker.join();
}

void AdCallbackBridge::Post(std::function<void()> callback) {
    {
        std::lock_guard lock(m_mutex);
        ++m_posted;
        if (m_worker.joinable()) {
            m_inbox.push_back(std::move(callback));
        } else {
            m_arrived.push_back(std::move(callback));
            ++m_forwarded;
        }
    }
    m_wakeWorker.notify_one();
}

void AdCallbackBridge::WorkerLoop() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wakeWorker.wait(lock, [this] { return m_stop || !m_inbox.empty(); });
        if (m_stop) return;
        // One at a time, letting go of the lock between items, so posters and the main thread
        // really interleave with the hand-off.
        std::function<void()> next = std::move(m_inbox.front());
        m_inbox.pop_front();
        lock.unlock();
        lock.lock();
        m_arrived.push_back(std::move(next));
        ++m_forwarded;
        m_forwardedOne.notify_all();
    }
}

std::size_t AdCallbackBridge::Deliver() {
    std::vector<std::function<void()>> batch;
    {
        std::unique_lock lock(m_mutex);
        const std::uint64_t target = m_posted;
        m_forwardedOne.wait(lock, [&] { return m_forwarded >= target; });
        batch.swap(m_arrived);
    }
    for (auto& callback : batch) {
        try {
            callback();
        } catch (const std::exception& e) {
            Log::Write(std::string("Exception in an ad SDK callback: ") + e.what());
        }
    }
    return batch.size();
}

}  // namespace tb
