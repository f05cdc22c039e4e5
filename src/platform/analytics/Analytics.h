#pragma once
// The analytics facade the game calls. It also counts every event it hands to a service, per
// exact name, so scenario scripts can ask how often an event was logged.
#include <cstddef>
#include <string_view>

#include "platform/analytics/AnalyticsService.h"

namespace tb {

class Analytics {
public:
    static void Use(AnalyticsService* service);  // not owned; nullptr detaches
    static AnalyticsService* Service();

    // A no-op (and not counted) while no service is attached.
    static void LogEvent(std::string_view name);

    static std::size_t CountOf(std::string_view name);
    // Forgets the counts (a new scenario run or a test starts from zero).
    static void ResetCounts();
};

}  // namespace tb
