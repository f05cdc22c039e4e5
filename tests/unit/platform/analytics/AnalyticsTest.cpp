/*
 * Checks the static Analytics facade, which counts event names and passes them to the attached
 * service, and LocalAnalytics, which stores them in an SQLite file. The facade tests attach a
 * service that only records names. The storage tests work in a temporary folder of their own and
 * read analytics.db back over a separate connection. The attached service and the counts are
 * shared by the whole process, so tests must detach and reset them.
 */
#include "platform/analytics/Analytics.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "platform/analytics/LocalAnalytics.h"
#include "platform/log/Log.h"

namespace tb {
namespace {

namespace fs = std::filesystem;

class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (fs::temp_directory_path() / "tb-analytics-XXXXXX").string();
        // mkdtemp creates the folder and writes its unique name over the X's in the buffer itself,
        // so it needs the string's writable data.
        if (::mkdtemp(pattern.data())) m_path = pattern;
    }
    ~ScratchDir() {
        // The overload with an error code reports a failed clean-up there instead of throwing out
        // of a destructor.
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

// (name, time) rows of the events table, in insertion order.
std::vector<std::pair<std::string, std::string>> StoredEvents(const fs::path& file) {
    std::vector<std::pair<std::string, std::string>> rows;
    sqlite3* db = nullptr;
    // Opening read-only does not create a missing file. No database therefore gives no rows, and
    // the caller's check on the row count fails.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_exec(
            db, "SELECT name, time FROM events ORDER BY id",
            [](void* out, int, char** v, char**) {
                // SQLite takes a plain function pointer, so the lambda cannot capture and the rows
                // travel through the void pointer. Returning 0 asks for the next row; any other
                // value would stop the query.
                static_cast<decltype(rows)*>(out)->emplace_back(v[0], v[1]);
                return 0;
            },
            &rows, nullptr);
    }
    // Needed after a failed open too, since SQLite normally hands out a handle even then. Closing
    // null does nothing.
    sqlite3_close(db);
    return rows;
}

// Records what reaches the service, to tell counting apart from delivery.
class RecordingService final : public AnalyticsService {
public:
    // Stores a copy of the text, as a string_view may not outlive the call.
    void LogEvent(std::string_view name) override { names.emplace_back(name); }
    std::vector<std::string> names;
};

class AnalyticsFacade : public ::testing::Test {
protected:
    void SetUp() override { Analytics::ResetCounts(); }
    void TearDown() override {
        // The services are locals of the test bodies and are gone by now, so the facade must not
        // carry the pointer into the next test.
        Analytics::Use(nullptr);
        Analytics::ResetCounts();
    }
};

TEST_F(AnalyticsFacade, NothingAttachedIsANoOp) {
    Analytics::Use(nullptr);
    Analytics::LogEvent("level_0_started");
    // Without a service the name is not even counted: counting depends on one being attached.
    EXPECT_EQ(0u, Analytics::CountOf("level_0_started"));
    EXPECT_EQ(nullptr, Analytics::Service());
}

TEST_F(AnalyticsFacade, CountsExactNamesAndForwardsInOrder) {
    RecordingService service;
    Analytics::Use(&service);
    for (const char* name : {"Level_No_1_Selected", "level_1_started", "Level_No_1_Selected", "Level_1_Completed",
                             "Level_1_Completed", "Level_1_Completed"})
        Analytics::LogEvent(name);
    EXPECT_EQ(2u, Analytics::CountOf("Level_No_1_Selected"));
    EXPECT_EQ(1u, Analytics::CountOf("level_1_started"));
    EXPECT_EQ(3u, Analytics::CountOf("Level_1_Completed"));
    EXPECT_EQ(0u, Analytics::CountOf("level_1_Completed")) << "names are case-sensitive";
    EXPECT_EQ(0u, Analytics::CountOf("Level_1_Complete"));
    EXPECT_EQ(6u, service.names.size());
    EXPECT_EQ("level_1_started", service.names[1]);

    Analytics::ResetCounts();
    EXPECT_EQ(0u, Analytics::CountOf("Level_1_Completed"));
    // The reset clears the counts but leaves the service attached, or this event would not be
    // counted.
    Analytics::LogEvent("Level_1_Completed");
    EXPECT_EQ(1u, Analytics::CountOf("Level_1_Completed"));
}

TEST_F(AnalyticsFacade, DetachingStopsCountingAndDelivery) {
    RecordingService service;
    Analytics::Use(&service);
    Analytics::LogEvent("a");
    Analytics::Use(nullptr);
    Analytics::LogEvent("a");
    EXPECT_EQ(1u, Analytics::CountOf("a"));
    EXPECT_EQ(1u, service.names.size());
}

// Reads up to the whole seconds and ignores the fraction and the Z after them. timegm takes the
// fields as UTC, where mktime would apply the local time zone. Text that does not parse gives 0,
// which falls outside the range the caller checks.
std::time_t ParseUtc(const std::string& text) {
    std::tm tm{};
    if (!strptime(text.c_str(), "%Y-%m-%dT%H:%M:%S", &tm)) return 0;
    return timegm(&tm);
}

TEST(LocalAnalytics, AppendsNameAndUtcTimeAcrossRuns) {
    ScratchDir dir;
    const std::time_t before = std::time(nullptr);
    // This service is a temporary that is destroyed at the end of the statement, so the next Open
    // meets an existing file, as a second run would.
    LocalAnalytics::Open(dir.Path())->LogEvent("level_0_started");
    {
        auto service = LocalAnalytics::Open(dir.Path());
        EXPECT_TRUE(service->Persistent());
        service->LogEvent("Level_No_3_Selected");
        // The quote would end an SQL string if the name were pasted into the statement. Its row
        // has to come back letter for letter, with the table still there.
        service->LogEvent("x'); DROP TABLE events; --");
    }
    const std::time_t after = std::time(nullptr);
    auto rows = StoredEvents(dir.Path() / "analytics.db");
    ASSERT_EQ(3u, rows.size());
    EXPECT_EQ("level_0_started", rows[0].first);
    EXPECT_EQ("Level_No_3_Selected", rows[1].first);
    EXPECT_EQ("x'); DROP TABLE events; --", rows[2].first);
    const std::regex utc(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
    for (const auto& [name, time] : rows) {
        EXPECT_TRUE(std::regex_match(time, utc)) << time;
        std::time_t t = ParseUtc(time);
        // Both bounds and the parsed time are cut to whole seconds, so an event 0.9 s into the
        // starting second still equals the lower bound.
        EXPECT_TRUE(t >= before && t <= after) << time << " is not now in UTC";
    }
    struct stat st {};
    ASSERT_EQ(0, ::stat((dir.Path() / "analytics.db").c_str(), &st));
    // Only the file's owner may read or write it.
    EXPECT_EQ(0600u, st.st_mode & 0777);
}

TEST(LocalAnalytics, UnusableFileWritesOneLineAndTheFacadeStillCounts) {
    ScratchDir dir;
    std::ofstream(dir.Path() / "blocker") << "a file, not a folder";
    // A folder cannot be made beneath a regular file, so opening the store fails whatever the
    // user's rights are.
    const fs::path dataDir = dir.Path() / "blocker" / "data";
    auto service = LocalAnalytics::Open(dataDir);
    EXPECT_FALSE(service->Persistent());
    Analytics::ResetCounts();
    Analytics::Use(service.get());
    for (int i = 0; i < 10; ++i) Analytics::LogEvent("Level_2_Failed");
    Analytics::Use(nullptr);
    EXPECT_EQ(10u, Analytics::CountOf("Level_2_Failed"));
    // Ten events but one line about the failure. The path contains the unique scratch name, so
    // lines from other tests cannot add to the count.
    EXPECT_EQ(1u, Log::CountContaining(dataDir.string()));
    Analytics::ResetCounts();
}

TEST(LocalAnalytics, AnotherAppsDatabaseIsLeftAlone) {
    ScratchDir dir;
    const fs::path file = dir.Path() / "analytics.db";
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    // The foreign application_id and the foreign table mark the file as belonging to another
    // program.
    sqlite3_exec(db, "PRAGMA application_id = 7; CREATE TABLE t(x); INSERT INTO t VALUES (1);", nullptr, nullptr,
                 nullptr);
    sqlite3_close(db);
    auto service = LocalAnalytics::Open(dir.Path());
    EXPECT_FALSE(service->Persistent());
    // Logging to a service that could not take its file must still be harmless, and must not add a
    // second line to the log.
    service->LogEvent("level_0_started");
    EXPECT_EQ(1u, Log::CountContaining(file.string()));
    EXPECT_EQ(1u, Log::CountContaining("another application"));
}

}  // namespace
}  // namespace tb
