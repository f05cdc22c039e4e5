#pragma once
// The file side of the preference store: opening DATA_DIR/prefs.db (checking that it is
// healthy and ours, moving it aside when it is not), loading every value, and committing
// values together in one transaction.
#include <chrono>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "platform/prefs/PrefValues.h"
#include "platform/prefs/Sqlite.h"

namespace tb {

class PrefDatabase {
public:
    // How long an open or a write keeps trying while another connection holds the file.
    static constexpr std::chrono::milliseconds kBusyBudget{3000};

    // Fills `values` from the file. Returns nullptr when the file cannot be written for this
    // run (values already loaded stay usable); every such outcome has written one log line.
    static std::unique_ptr<PrefDatabase> Open(const std::filesystem::path& dataDir, PrefValues& values);

    enum class WriteResult {
        Saved,
        Busy,    // another connection kept the file locked for the whole budget; nothing changed
        Failed,  // the disk or the file refused the write; nothing changed
    };
    using Entry = std::pair<std::string_view, PrefValue>;

    // Commits every entry in one transaction (synchronously, before returning): the file gets
    // all of them or none. `error` says why on Busy or Failed.
    WriteResult Write(std::span<const Entry> entries, std::chrono::milliseconds budget, std::string& error);

    const std::filesystem::path& File() const { return m_file; }

private:
    PrefDatabase(std::filesystem::path file, sqlite::Database db, sqlite::Statement upsert)
        : m_file(std::move(file)), m_db(std::move(db)), m_upsert(std::move(upsert)) {}

    int WriteOnce(std::span<const Entry> entries, std::string& error);

    std::filesystem::path m_file;
    sqlite::Database m_db;
    sqlite::Statement m_upsert;  // declared after m_db: finalized before the connection closes
};

}  // namespace tb
