#pragma once
// An SDK event: handlers subscribe, the SDK raises it. The SDK raises its events only on the
// main thread (see AdSdk::Pump), so handlers may touch scene objects and saved state.
#include <cstddef>
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ads/AdTypes.h"
#include "platform/log/Log.h"

namespace tb {

template <class... Args>
class AdEvent {
public:
    using Handler = std::function<void(const Args&...)>;

    int Subscribe(Handler handler) {
        m_handlers.emplace_back(++m_nextId, std::move(handler));
        return m_nextId;
    }
    void Unsubscribe(int id) {
        std::erase_if(m_handlers, [id](const auto& entry) { return entry.first == id; });
    }
    std::size_t handlerCount() const { return m_handlers.size(); }

    void Raise(const Args&... args) const {
        // A handler may subscribe or unsubscribe while we iterate: go over a copy.
        const auto handlers = m_handlers;
        for (const auto& [id, handler] : handlers) {
            try {
                handler(args...);
            } catch (const std::exception& e) {
                Log::Write(std::string("Exception in an ad event handler: ") + e.what());
            }
        }
    }

private:
    std::vector<std::pair<int, Handler>> m_handlers;
    int m_nextId = 0;
};

// The events of one ad format; banner and medium rectangle use a subset, and only the
// rewarded format raises rewardReceived.
struct AdFormatEvents {
    AdEvent<std::string, AdInfo> loaded;
    AdEvent<std::string, AdError> loadFailed;
    AdEvent<std::string, AdInfo> displayed;
    AdEvent<std::string, AdError, AdInfo> displayFailed;
    AdEvent<std::string, AdInfo> clicked;
    AdEvent<std::string, AdInfo> hidden;
    AdEvent<std::string, AdReward, AdInfo> rewardReceived;
    AdEvent<std::string, AdInfo> revenuePaid;
};

}  // namespace tb
