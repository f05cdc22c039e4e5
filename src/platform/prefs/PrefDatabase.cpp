#include "platform/prefs/PrefDatabase.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "platform/log/Log.h"
#include "platform/prefs/MoveAside.h"
#include "platform/prefs/PrivateFiles.h"

namespace fs = std::filesystem;

namespace tb {
namespace {

// "TBpf": tells our file apart from any other SQLite database that lands under the name.
constexpr std::int64_t kApplicationId = 0x54427066;
constexpr std::int64_t kFormatVersion = 1;
constexpr int kDamagedCopiesKept = 3;
constexpr int kIntKind = 1;
constexpr int kFloatKind = 2;

// A float NaN is kept as NULL: SQLite would turn a bound NaN into NULL anyway.
constexpr const char* kSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL"
    " CHECK(kind IN (1, 2)), value) WITHOUT ROWID;"
    "PRAGMA application_id = 1413640294;"
    "PRAGMA user_version = 1;"
    "COMMIT;";
static_assert(kApplicationId == 1413640294);

enum class Health { Ours, Fresh, ReadOnly, Damaged, Unavailable };

struct Attempt {
    Health health = Health::Unavailable;
    std::string reason;
    sqlite::Database db;
    bool readOnly = false;
};

Attempt Verdict(Health health, std::string reason) {
    Attempt a;
    a.health = health;
    a.reason = std::move(reason);
    return a;
}

Attempt FailFrom(const sqlite::Database& db) {
    return Verdict(sqlite::IsDamage(db.LastCode()) ? Health::Damaged : Health::Unavailable, db.LastError());
}

// Ours, Fresh (an empty file we may take over) or Damaged with the reason it is not ours.
Attempt Identify(sqlite::Database& db) {
    std::int64_t appId = 0, version = 0, objects = 0, columns = 0;
    if (db.QueryInt("PRAGMA application_id", appId) != SQLITE_OK ||
        db.QueryInt("PRAGMA user_version", version) != SQLITE_OK ||
        db.QueryInt("SELECT count(*) FROM sqlite_schema", objects) != SQLITE_OK ||
        db.QueryInt("SELECT count(*) FROM pragma_table_info('prefs') WHERE (name, type) IN"
                    " (VALUES ('key', 'TEXT'), ('kind', 'INTEGER'), ('value', ''))",
                    columns) != SQLITE_OK)
        return FailFrom(db);
    if (appId == 0 && version == 0 && objects == 0) return Verdict(Health::Fresh, "");
    if (appId != kApplicationId) return Verdict(Health::Damaged, "it is another application's database");
    if (version != kFormatVersion)
        return Verdict(Health::Damaged, "it has unknown format version " + std::to_string(version));
    if (columns != 3) return Verdict(Health::Damaged, "its prefs table is not the expected one");
    return Verdict(Health::Ours, "");
}

Attempt Check(const fs::path& file, sqlite::OpenMode mode) {
    std::string error;
    if (mode == sqlite::OpenMode::ReadWrite && !EnsurePrivateFile(file, error))
        return Verdict(Health::Unavailable, error);
    sqlite::Database db = sqlite::Database::Open(file, error, mode);
    if (!db.Valid()) return Verdict(Health::Unavailable, error);
    std::string verdict;
    if (db.QueryText("PRAGMA quick_check", verdict) != SQLITE_OK) return FailFrom(db);
    if (verdict != "ok") return Verdict(Health::Damaged, "integrity check: " + verdict);
    Attempt a = Identify(db);
    if (a.health != Health::Ours && a.health != Health::Fresh) return a;
    a.readOnly = mode != sqlite::OpenMode::ReadWrite || db.ReadOnly();
    a.db = std::move(db);
    return a;
}

bool ReadRow(const sqlite::Statement& row, PrefValue& value) {
    std::int64_t kind = row.ColumnInt(1);
    int type = row.ColumnType(2);
    if (kind == kIntKind && type == SQLITE_INTEGER) {
        std::int64_t v = row.ColumnInt(2);
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) return false;
        value = {PrefKind::Int, static_cast<std::int32_t>(v), 0.0f};
        return true;
    }
    bool number = type == SQLITE_FLOAT || type == SQLITE_INTEGER || type == SQLITE_NULL;
    if (kind == kFloatKind && number) {
        float v =
            type == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN() : static_cast<float>(row.ColumnDouble(2));
        value = {PrefKind::Float, 0, v};
        return true;
    }
    return false;
}

// Damaged when the rows cannot be read; rows of a wrong shape are skipped with one log line.
Health Load(sqlite::Database& db, const fs::path& file, PrefValues& values, std::string& reason) {
    sqlite::Statement rows = db.Prepare("SELECT key, kind, value FROM prefs");
    if (!rows.Valid()) {
        reason = db.LastError();
        return Health::Damaged;
    }
    int skipped = 0, code = 0;
    while ((code = rows.Step()) == SQLITE_ROW) {
        PrefValue value;
        if (ReadRow(rows, value))
            values[rows.ColumnText(0)] = value;
        else
            ++skipped;
    }
    if (code != SQLITE_DONE) {
        reason = db.LastError();
        return sqlite::IsDamage(db.LastCode()) ? Health::Damaged : Health::Unavailable;
    }
    if (skipped > 0)
        Log::Write("Preferences file " + file.string() + ": ignored " + std::to_string(skipped) +
                   " entries that are not a valid int or float");
    return Health::Ours;
}

// Journal mode and durability are per connection; the schema is created once, atomically.
Health Prepare(Attempt& a, std::string& reason) {
    std::string mode;
    a.db.QueryText("PRAGMA journal_mode = WAL", mode);  // keeps the old mode if WAL is refused
    if (a.db.Exec("PRAGMA synchronous = FULL") != SQLITE_OK ||
        (a.health == Health::Fresh && a.db.Exec(kSchema) != SQLITE_OK)) {
        reason = a.db.LastError();
        int code = a.db.LastCode();
        a.db.Exec("ROLLBACK");
        return sqlite::IsDamage(code) ? Health::Damaged : Health::Unavailable;
    }
    return Health::Ours;
}

std::string InMemoryNote() {
    return "; settings are kept in memory for this run only";
}

// One attempt at the file: Ours with a connection ready for writes, or why not.
Attempt TryOpen(const fs::path& file, PrefValues& values) {
    Attempt a = Check(file, sqlite::OpenMode::ReadWrite);
    // A folder we may not write (so no journal files can be made) can still be read from.
    for (auto mode : {sqlite::OpenMode::ReadOnly, sqlite::OpenMode::Immutable}) {
        if (a.health != Health::Unavailable || !fs::exists(file)) break;
        Attempt readOnly = Check(file, mode);
        if (readOnly.health == Health::Ours || readOnly.health == Health::Fresh) a = std::move(readOnly);
    }
    if (a.health == Health::Ours) {
        a.health = Load(a.db, file, values, a.reason);
        if (a.health != Health::Ours) values.clear();  // nothing half-read from a bad file
    }
    if (a.health != Health::Ours && a.health != Health::Fresh) return a;
    if (a.readOnly) {
        a.health = Health::ReadOnly;
        return a;
    }
    a.health = Prepare(a, a.reason);
    return a;
}

}  // namespace

std::unique_ptr<PrefDatabase> PrefDatabase::Open(const fs::path& dataDir, PrefValues& values) {
    std::string error;
    if (!EnsurePrivateDir(dataDir, error)) {
        Log::Write("Cannot use the preferences folder: " + error + InMemoryNote());
        return nullptr;
    }
    const fs::path file = dataDir / "prefs.db";
    for (int attempt = 0; attempt < 2; ++attempt) {
        Attempt a = TryOpen(file, values);
        Health health = a.health;
        error = a.reason;
        sqlite::Database& db = a.db;
        if (health == Health::Ours) {
            sqlite::Statement upsert = db.Prepare("INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)");
            if (upsert.Valid())
                return std::unique_ptr<PrefDatabase>(new PrefDatabase(file, std::move(db), std::move(upsert)));
            error = db.LastError();
            health = Health::Unavailable;
        }
        if (health == Health::ReadOnly) {
            Log::Write("Preferences file " + file.string() +
                       " cannot be written (read-only file or folder); its values are read and" +
                       " changes are kept in memory for this run only");
            return nullptr;
        }
        if (health == Health::Unavailable) {
            Log::Write("Cannot open preferences file " + file.string() + " (" + error + ")" + InMemoryNote());
            return nullptr;
        }
        MoveAsideResult moved = MoveAside(file, kDamagedCopiesKept);
        if (!moved.moved) {
            Log::Write("Preferences file " + file.string() + " is damaged (" + error +
                       ") and could not be moved aside (" + moved.error + ")" + InMemoryNote());
            return nullptr;
        }
        Log::Write("Preferences file " + file.string() + " is damaged or not ours (" + error + "); moved it to " +
                   moved.copy.string() + " and started with fresh settings");
    }
    Log::Write("Preferences file " + file.string() + " is still unusable after starting afresh" + InMemoryNote());
    return nullptr;
}

bool PrefDatabase::Write(std::string_view key, const PrefValue& value, std::string& error) {
    m_upsert.Bind(1, key);
    if (value.kind == PrefKind::Int) {
        m_upsert.Bind(2, std::int64_t{kIntKind});
        m_upsert.Bind(3, std::int64_t{value.intValue});
    } else {
        m_upsert.Bind(2, std::int64_t{kFloatKind});
        if (std::isnan(value.floatValue))
            m_upsert.BindNull(3);
        else
            m_upsert.Bind(3, static_cast<double>(value.floatValue));
    }
    int code = m_upsert.Step();
    if (code != SQLITE_DONE) error = m_db.LastError();
    m_upsert.Reset();
    return code == SQLITE_DONE;
}

}  // namespace tb
