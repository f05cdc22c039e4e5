/*
 * Passes event names to the attached service and keeps a count for each in one process-wide state.
 * Counts outlast a change of service; only ResetCounts clears them. Nothing here locks, so calls
 * must not overlap across threads.
 */
#include "platform/analytics/Analytics.h"

#include <functional>
#include <string>
#include <unordered_map>

namespace tb {
namespace {

// is_transparent, together with equal_to<>, lets find take a string_view, so a std::string is
// built only for a name's first event.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

struct State {
    AnalyticsService* service = nullptr;
    std::unordered_map<std::string, std::size_t, NameHash, std::equal_to<>> counts;
};

// Built on first use, so it is ready even for a call made during static initialisation.
State& Facade() {
    static State state;
    return state;
}

}  // namespace

void Analytics::Use(AnalyticsService* service) {
    Facade().service = service;
}

AnalyticsService* Analytics::Service() {
    return Facade().service;
}

void Analytics::LogEvent(std::string_view name) {
    State& s = Facade();
    if (!s.service) return;
    auto it = s.counts.find(name);
    if (it == s.counts.end())
        s.counts.emplace(std::string(name), 1);
    else
        ++it->second;
    s.service->LogEvent(name);
}

std::size_t Analytics::CountOf(std::string_view name) {
    const auto& counts = Facade().counts;
    auto it = counts.find(name);
    return it == counts.end() ? 0 : it->second;
}

void Analytics::ResetCounts() {
    Facade().counts.clear();
}

}  // namespace tb
