/*
 * Wraps SQLite connections and statements so that failures come back as codes or text. A Database
 * is opened first and prepares Statements; each is bound (parameters count from 1), stepped, and
 * read by column (from 0) while a row is current. Closing uses sqlite3_close_v2, which keeps the
 * connection alive until its last Statement is finalized, so the two may be destroyed in either
 * order.
 */
#include "platform/prefs/Sqlite.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <thread>

namespace tb::sqlite {

bool IsDamage(int code) {
    // Extended codes keep the primary code in the low byte: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
    // 0xff is 5, SQLITE_BUSY.
    int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

bool IsBusy(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Makes at least one attempt, even with a zero budget. Pauses run 2, 4, 8 up to 128, then 250 ms,
// and the last is cut to end at the deadline, so one final attempt follows it. A running attempt
// is not interrupted: the connection's own busy timeout can stretch the total past the budget.
int RetryWhileBusy(std::chrono::milliseconds budget, const std::function<int()>& attempt) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + budget;
    auto pause = std::chrono::milliseconds(2);
    for (;;) {
        int code = attempt();
        const auto now = Clock::now();
        if (!IsBusy(code) || now >= deadline) return code;
        std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds(250));
    }
}

int Statement::Step() {
    return m_stmt ? sqlite3_step(m_stmt.get()) : SQLITE_MISUSE;
}

void Statement::Reset() {
    if (!m_stmt) return;
    sqlite3_reset(m_stmt.get());
    // sqlite3_reset keeps the bindings; clearing them makes a parameter left unbound next time
    // NULL instead of the previous run's value.
    sqlite3_clear_bindings(m_stmt.get());
}

void Statement::Bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT: the caller's buffer may go away before the statement runs.
    sqlite3_bind_text64(m_stmt.get(), index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void Statement::Bind(int index, std::int64_t value) {
    sqlite3_bind_int64(m_stmt.get(), index, value);
}

void Statement::Bind(int index, double value) {
    sqlite3_bind_double(m_stmt.get(), index, value);
}

void Statement::BindNull(int index) {
    sqlite3_bind_null(m_stmt.get(), index);
}

int Statement::ColumnType(int column) const {
    return sqlite3_column_type(m_stmt.get(), column);
}

std::int64_t Statement::ColumnInt(int column) const {
    return sqlite3_column_int64(m_stmt.get(), column);
}

double Statement::ColumnDouble(int column) const {
    return sqlite3_column_double(m_stmt.get(), column);
}

std::string Statement::ColumnText(int column) const {
    const auto* text = sqlite3_column_text(m_stmt.get(), column);
    // Asked after sqlite3_column_text, which may convert the value, so the size is that of the
    // UTF-8 form. Using it keeps embedded zero bytes; a NULL column gives an empty string.
    int size = sqlite3_column_bytes(m_stmt.get(), column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size)) : std::string();
}

namespace {

std::string ImmutableUri(const std::filesystem::path& file) {
    static const char hex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    // A '?' or '#' in the path would end it early in a URI, so other bytes are escaped: a space
    // (32) gives 32 >> 4 = 2 and 32 & 15 = 0, "%20". The unsigned type keeps both indexes within
    // the table.
    for (unsigned char c : std::filesystem::absolute(file).string()) {
        if (std::isalnum(c) || std::strchr("/-._~", c)) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri + "?immutable=1";
}

}  // namespace

Database Database::Open(const std::filesystem::path& file, std::string& error, OpenMode mode) {
    sqlite3* raw = nullptr;
    // Without SQLite's own mutex, one connection and its statements must not be used by two
    // threads at once.
    int flags = SQLITE_OPEN_NOMUTEX;
    std::string name = file.string();
    if (mode == OpenMode::ReadWrite)
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    else
        flags |= SQLITE_OPEN_READONLY;
    if (mode == OpenMode::Immutable) {
        flags |= SQLITE_OPEN_URI;
        name = ImmutableUri(file);
    }
    int code = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
    Database db;
    db.m_db.reset(raw);  // sqlite hands out a handle even on failure; it must still be closed
    if (code != SQLITE_OK) {
        error = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(code);
        db.m_db.reset();
        return db;
    }
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, 2000);
    return db;
}

void Database::SetBusyTimeout(std::chrono::milliseconds wait) {
    if (m_db) sqlite3_busy_timeout(m_db.get(), static_cast<int>(wait.count()));
}

bool Database::ReadOnly() const {
    return m_db && sqlite3_db_readonly(m_db.get(), "main") == 1;
}

int Database::LastCode() const {
    return m_db ? sqlite3_extended_errcode(m_db.get()) : SQLITE_MISUSE;
}

std::string Database::LastError() const {
    return m_db ? sqlite3_errmsg(m_db.get()) : "database is not open";
}

// The copy supplies the terminating zero that sqlite3_exec needs and a string_view may lack.
// Execution stops at the first statement that fails.
int Database::Exec(std::string_view sql) {
    return sqlite3_exec(m_db.get(), std::string(sql).c_str(), nullptr, nullptr, nullptr);
}

Statement Database::Prepare(std::string_view sql) {
    sqlite3_stmt* stmt = nullptr;
    int code = sqlite3_prepare_v2(m_db.get(), sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
    if (code != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return Statement();
    }
    return Statement(stmt);
}

// A query without rows returns SQLITE_OK and leaves `out` untouched, so the caller sets its
// default beforehand.
int Database::QueryText(std::string_view sql, std::string& out) {
    Statement stmt = Prepare(sql);
    if (!stmt.Valid()) return LastCode();
    int code = stmt.Step();
    if (code == SQLITE_ROW) {
        out = stmt.ColumnText(0);
        return SQLITE_OK;
    }
    return code == SQLITE_DONE ? SQLITE_OK : LastCode();
}

int Database::QueryInt(std::string_view sql, std::int64_t& out) {
    Statement stmt = Prepare(sql);
    if (!stmt.Valid()) return LastCode();
    int code = stmt.Step();
    if (code == SQLITE_ROW) {
        out = stmt.ColumnInt(0);
        return SQLITE_OK;
    }
    return code == SQLITE_DONE ? SQLITE_OK : LastCode();
}

}  // namespace tb::sqlite
