#include "platform/prefs/PrefDatabase.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "platform/log/Log.h"
#include "platform/prefs/Durable.h"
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

// One statement waits this long for a lock; RetryWhileBusy bounds a whole open or write.
constexpr std::chrono::milliseconds kStatementWait{100};

// Run in the transaction that finds the file still empty. A float NaN is kept as NULL: SQLite
// would turn a bound NaN into NULL anyway.
constexpr const char* kSchema =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL"
    " CHECK(kind IN (1, 2)), value) WITHOUT ROWID;"
    "PRAGMA application_id = 1413640294;"
    "PRAGMA user_version = 1;";
static_assert(kApplicationId == 1413640294);

enum class Health { Ours, Fresh, ReadOnly, Damaged, Unavailable };

struct Attempt {
    Health health = Health::Unavailable;
    std::string reason;
    sqlite::Database db;
    bool readOnly = false;
    bool busy = false;  // Unavailable for now only: another connection holds the file
};

Attempt Verdict(Health health, std::string reason) {
    Attempt a;
    a.health = health;
    a.reason = std::move(reason);
    return a;
}

Attempt FailFrom(const sqlite::Database& db) {
    Attempt a = Verdict(sqlite::IsDamage(db.LastCode()) ? Health::Damaged : Health::Unavailable, db.LastError());
    a.busy = sqlite::IsBusy(db.LastCode());
    return a;
}

// Takes over the verdict of `from`, keeping a's connection.
void Take(Attempt& a, Attempt from) {
    a.health = from.health;
    a.reason = std::move(from.reason);
    a.busy = from.busy;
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

Attempt Inspect(sqlite::Database& db) {
    std::string verdict;
    if (db.QueryText("PRAGMA quick_check", verdict) != SQLITE_OK) return FailFrom(db);
    if (verdict != "ok") return Verdict(Health::Damaged, "integrity check: " + verdict);
    return Identify(db);
}

Attempt Check(const fs::path& file, sqlite::OpenMode mode) {
    std::string error;
    if (mode == sqlite::OpenMode::ReadWrite && !EnsurePrivateFile(file, error))
        return Verdict(Health::Unavailable, error);
    sqlite::Database db = sqlite::Database::Open(file, error, mode);
    if (!db.Valid()) return Verdict(Health::Unavailable, error);
    db.SetBusyTimeout(kStatementWait);
    // One read transaction: another opener may create the table between two of the queries.
    Attempt a = db.Exec("BEGIN") == SQLITE_OK ? Inspect(db) : FailFrom(db);
    db.Exec("COMMIT");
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
void Load(Attempt& a, const fs::path& file, PrefValues& values) {
    sqlite::Statement rows = a.db.Prepare("SELECT key, kind, value FROM prefs");
    if (!rows.Valid()) {
        Attempt failed = FailFrom(a.db);
        if (!failed.busy) failed.health = Health::Damaged;  // Identify saw the table, yet it cannot be read
        return Take(a, std::move(failed));
    }
    int skipped = 0, code = 0;
    while ((code = rows.Step()) == SQLITE_ROW) {
        PrefValue value;
        if (ReadRow(rows, value))
            values[rows.ColumnText(0)] = value;
        else
            ++skipped;
    }
    if (code != SQLITE_DONE) return Take(a, FailFrom(a.db));
    if (skipped > 0)
        Log::Write("Preferences file " + file.string() + ": ignored " + std::to_string(skipped) +
                   " entries that are not a valid int or float");
}

// Journal mode and durability are per connection. A refused mode keeps the old one; only a
// busy file is worth another try.
void Configure(Attempt& a) {
    std::string mode;
    if (sqlite::IsBusy(a.db.QueryText(std::string("PRAGMA journal_mode = ") + JournalMode(), mode)) ||
        a.db.Exec("PRAGMA synchronous = FULL") != SQLITE_OK)
        Take(a, FailFrom(a.db));
}

// The table is made in the transaction that finds the file still empty: another opener may
// have made it since Check looked, and then it is taken as it is.
void CreateSchema(Attempt& a) {
    Attempt now = a.db.Exec("BEGIN IMMEDIATE") == SQLITE_OK ? Identify(a.db) : FailFrom(a.db);
    if (now.health == Health::Fresh) now = a.db.Exec(kSchema) == SQLITE_OK ? Verdict(Health::Ours, "") : FailFrom(a.db);
    if (now.health == Health::Ours && a.db.Exec("COMMIT") != SQLITE_OK) now = FailFrom(a.db);
    if (now.health != Health::Ours) a.db.Exec("ROLLBACK");  // after FailFrom: it clears the error
    Take(a, std::move(now));
}

std::string InMemoryNote() {
    return "; settings are kept in memory for this run only";
}

// One attempt at the file: Ours with a connection ready for writes, or why not.
Attempt TryOpen(const fs::path& file, PrefValues& values) {
    values.clear();  // a retry starts over
    Attempt a = Check(file, sqlite::OpenMode::ReadWrite);
    // A folder we may not write (so no journal files can be made) can still be read from.
    for (auto mode : {sqlite::OpenMode::ReadOnly, sqlite::OpenMode::Immutable}) {
        if (a.health != Health::Unavailable || a.busy || !fs::exists(file)) break;
        Attempt readOnly = Check(file, mode);
        if (readOnly.health == Health::Ours || readOnly.health == Health::Fresh) a = std::move(readOnly);
    }
    if (a.health != Health::Ours && a.health != Health::Fresh) return a;
    if (!a.readOnly) {
        Configure(a);
        if (a.health == Health::Fresh) CreateSchema(a);
    }
    if (a.health == Health::Ours) Load(a, file, values);
    if (a.health != Health::Ours && a.health != Health::Fresh) {
        values.clear();  // nothing half-read from a bad file
        return a;
    }
    if (a.readOnly) a.health = Health::ReadOnly;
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
        Attempt a;
        sqlite::RetryWhileBusy(kBusyBudget, [&] {
            a = TryOpen(file, values);
            return a.busy ? SQLITE_BUSY : SQLITE_OK;
        });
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
        if (health == Health::Unavailable && a.busy) {
            Log::Write("Preferences file " + file.string() + " is held by another program (" + error +
                       ") and could not be read in " + std::to_string(kBusyBudget.count() / 1000) + " s" +
                       InMemoryNote());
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

int PrefDatabase::WriteOnce(std::span<const Entry> entries, std::string& error) {
    const bool together = entries.size() > 1;
    int code = together ? m_db.Exec("BEGIN IMMEDIATE") : SQLITE_OK;
    for (auto it = entries.begin(); code == SQLITE_OK && it != entries.end(); ++it) {
        const auto& [key, value] = *it;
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
        code = m_upsert.Step();
        if (code == SQLITE_DONE) code = SQLITE_OK;
        if (code != SQLITE_OK) error = m_db.LastError();  // before Reset, which reports it again
        m_upsert.Reset();
    }
    if (together && code == SQLITE_OK) code = m_db.Exec("COMMIT");
    if (code != SQLITE_OK) {
        if (error.empty()) error = m_db.LastError();
        if (together) m_db.Exec("ROLLBACK");  // a failed COMMIT can leave the transaction open
    }
    return code;
}

PrefDatabase::WriteResult PrefDatabase::Write(std::span<const Entry> entries, std::chrono::milliseconds budget,
                                              std::string& error) {
    int code = sqlite::RetryWhileBusy(budget, [&] {
        error.clear();
        return WriteOnce(entries, error);
    });
    if (code == SQLITE_OK) return WriteResult::Saved;
    return sqlite::IsBusy(code) ? WriteResult::Busy : WriteResult::Failed;
}

}  // namespace tb
