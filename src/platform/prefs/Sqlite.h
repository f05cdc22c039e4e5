#pragma once
// A thin RAII layer over the sqlite3 C API: a connection and prepared statements that reset
// themselves, with errors reported as codes and text instead of exceptions (a broken file must
// never stop the game).
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tb::sqlite {

// True for result codes that mean the file itself is bad (as opposed to the disk, the
// directory or another process being in the way).
bool IsDamage(int code);
// True for SQLITE_BUSY and SQLITE_LOCKED: another connection holds the file for now.
bool IsBusy(int code);

// Runs `attempt` again while it reports a busy file, waiting a little longer each time (from a
// few milliseconds up to a quarter second), until `budget` has passed. Returns the last code.
int RetryWhileBusy(std::chrono::milliseconds budget, const std::function<int()>& attempt);

class Statement {
public:
    Statement() = default;

    bool Valid() const { return m_stmt != nullptr; }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step();
    // Ready to be run again with new bindings.
    void Reset();

    void Bind(int index, std::string_view text);
    void Bind(int index, std::int64_t value);
    void Bind(int index, double value);
    void BindNull(int index);

    int ColumnType(int column) const;
    std::int64_t ColumnInt(int column) const;
    double ColumnDouble(int column) const;
    std::string ColumnText(int column) const;

private:
    friend class Database;
    struct Finalizer {
        void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
    };
    explicit Statement(sqlite3_stmt* stmt) : m_stmt(stmt) {}
    std::unique_ptr<sqlite3_stmt, Finalizer> m_stmt;
};

enum class OpenMode {
    ReadWrite,  // creates the file; falls back to reading when the file is write-protected
    ReadOnly,
    // Reading with no lock and no journal files: the only way into a WAL database whose
    // folder does not let us create the -shm file.
    Immutable,
};

class Database {
public:
    Database() = default;

    // On failure the result is not Valid() and `error` says why.
    static Database Open(const std::filesystem::path& file, std::string& error, OpenMode mode = OpenMode::ReadWrite);

    bool Valid() const { return m_db != nullptr; }
    bool ReadOnly() const;
    // How long one statement waits for a lock before it reports SQLITE_BUSY (2 s when opened).
    void SetBusyTimeout(std::chrono::milliseconds wait);
    int LastCode() const;
    std::string LastError() const;

    // Runs one or more statements that return no rows; returns the result code.
    int Exec(std::string_view sql);
    // Runs a statement and returns the first column of its first row (or nothing).
    int QueryText(std::string_view sql, std::string& out);
    int QueryInt(std::string_view sql, std::int64_t& out);
    // An invalid statement on failure (see LastError()).
    Statement Prepare(std::string_view sql);

private:
    struct Closer {
        void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
    };
    std::unique_ptr<sqlite3, Closer> m_db;
};

}  // namespace tb::sqlite
