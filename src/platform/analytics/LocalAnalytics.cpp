/*
 * Stores events as rows in an SQLite file and gives up on the file at the first failure. Open
 * prepares the directory, database, schema and one INSERT statement, which LogEvent then binds,
 * steps and resets for each event. Holding a File is the sign that storage works: a null m_file
 * makes LogEvent return at once and Persistent answer false.
 */
#include "platform/analytics/LocalAnalytics.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <utility>

#include "platform/log/Log.h"
#include "platform/prefs/Durable.h"
#include "platform/prefs/PrivateFiles.h"
#include "platform/prefs/Sqlite.h"

namespace fs = std::filesystem;

namespace tb {

namespace {

// "TBan": tells our file apart from another SQLite database under the same name.
constexpr std::int64_t kApplicationId = 0x5442616E;

// One transaction, so the table and the application id appear together or not at all.
constexpr const char* kSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE events(id INTEGER PRIMARY KEY, name TEXT NOT NULL, time TEXT NOT NULL);"
    "PRAGMA application_id = 1413636462;"
    "COMMIT;";
// The schema text has to spell the id out in decimal; this stops the build if the two ever differ.
static_assert(kApplicationId == 1413636462);

// 2026-12-22T21:15:00.123Z
std::string UtcNow() {
    auto now = std::chrono::system_clock::now();
    // Only the part below a second, 0 to 999; the whole seconds are formatted separately.
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    // Continues where strftime stopped: 19 characters, then 5 more and the terminator, well within
    // 40.
    std::snprintf(text + n, sizeof text - n, ".%03dZ", static_cast<int>(ms.count()));
    return text;
}

// Events are worth less than saved progress: a commit need not wait for the disk (WAL with
// synchronous NORMAL still survives the app being killed).
bool PrepareSchema(sqlite::Database& db, std::string& error) {
    std::string mode;
    std::int64_t appId = 0, objects = 0;
    // The chain stops at the first failure, so LastError still describes that step.
    if (db.QueryText(std::string("PRAGMA journal_mode = ") + JournalMode(), mode) != SQLITE_OK ||
        db.Exec("PRAGMA synchronous = NORMAL") != SQLITE_OK ||
        db.QueryInt("PRAGMA application_id", appId) != SQLITE_OK ||
        db.QueryInt("SELECT count(*) FROM sqlite_schema", objects) != SQLITE_OK) {
        error = db.LastError();
        return false;
    }
    // Only a database with no id and no objects counts as new, so tables are never added to a file
    // that already has some.
    if (appId == 0 && objects == 0 && db.Exec(kSchema) != SQLITE_OK) {
        error = db.LastError();
        // A failure part way leaves the transaction open. The error is copied first because this
        // call can replace it.
        db.Exec("ROLLBACK");
        return false;
    }
    // appId was read before the schema was made, so a new file still has 0 here and passes.
    if (appId != 0 && appId != kApplicationId) {
        error = "it is another application's database";
        return false;
    }
    return true;
}

}  // namespace

struct LocalAnalytics::File {
    fs::path path;
    sqlite::Database db;
    sqlite::Statement insert;  // after db: finalized before the connection closes

    static std::unique_ptr<File> Open(const fs::path& dataDir, std::string& error);
};

std::unique_ptr<LocalAnalytics::File> LocalAnalytics::File::Open(const fs::path& dataDir, std::string& error) {
    auto file = std::make_unique<File>();
    file->path = dataDir / "analytics.db";
    // Before SQLite opens the path, so the file already exists as a private one when data goes in.
    if (!EnsurePrivateDir(dataDir, error) || !EnsurePrivateFile(file->path, error)) return nullptr;
    file->db = sqlite::Database::Open(file->path, error);
    if (!file->db.Valid() || !PrepareSchema(file->db, error)) return nullptr;
    file->insert = file->db.Prepare("INSERT INTO events(name, time) VALUES(?1, ?2)");
    if (!file->insert.Valid()) {
        error = file->db.LastError();
        return nullptr;
    }
    return file;
}

std::unique_ptr<LocalAnalytics> LocalAnalytics::Open(const fs::path& dataDir) {
    std::string error;
    std::unique_ptr<File> file = File::Open(dataDir, error);
    if (!file)
        Log::Write("Cannot use the analytics file " + (dataDir / "analytics.db").string() + " (" + error +
                   "); events are only counted for this run");
    // The constructor is private, out of make_unique's reach.
    return std::unique_ptr<LocalAnalytics>(new LocalAnalytics(std::move(file)));
}

LocalAnalytics::LocalAnalytics(std::unique_ptr<File> file) : m_file(std::move(file)) {}

// Defined here because destroying the unique_ptr needs the complete File.
LocalAnalytics::~LocalAnalytics() = default;

bool LocalAnalytics::Persistent() const {
    return m_file != nullptr;
}

void LocalAnalytics::LogEvent(std::string_view name) {
    if (!m_file) return;
    m_file->insert.Bind(1, name);
    m_file->insert.Bind(2, UtcNow());
    int code = m_file->insert.Step();
    // Copied before Reset and before m_file goes, as both the connection and its message are lost
    // with it.
    std::string error = code == SQLITE_DONE ? "" : m_file->db.LastError();
    m_file->insert.Reset();
    if (code == SQLITE_DONE) return;
    Log::Write("Cannot write the analytics file " + m_file->path.string() + " (" + error +
               "); events are only counted for this run");
    // Ends storage for this run, so a failing disk costs one log line, not one per event.
    m_file.reset();
}

}  // namespace tb
