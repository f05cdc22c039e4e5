#pragma once
// The analytics backend that keeps events on this device: each event (name and UTC time)
// is appended to DATA_DIR/analytics.db. A file that cannot be opened or written costs one
// log line; events are then only counted by the facade for the rest of the run.
#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/analytics/AnalyticsService.h"

namespace tb {

class LocalAnalytics final : public AnalyticsService {
public:
    // Never throws.
    static std::unique_ptr<LocalAnalytics> Open(const std::filesystem::path& dataDir);
    ~LocalAnalytics() override;

    void LogEvent(std::string_view name) override;
    // False once the file could not be opened or written.
    bool Persistent() const;

private:
    struct File;
    explicit LocalAnalytics(std::unique_ptr<File> file);
    std::unique_ptr<File> m_file;
};

}  // namespace tb
