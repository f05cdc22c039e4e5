#pragma once
// Where analytics events go: a named event, logged as it happens. Backends decide what they
// keep; game code reaches them only through the Analytics facade.
#include <string_view>

namespace tb {

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    virtual void LogEvent(std::string_view name) = 0;
};

}  // namespace tb
