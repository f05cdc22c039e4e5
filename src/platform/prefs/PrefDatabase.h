#pragma once
// The file side of the preference store: opening DATA_DIR/prefs.db (checking that it is
// healthy and ours, moving it aside when it is not), loading every value, and committing one
// value per write.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/prefs/PrefValues.h"
#include "platform/prefs/Sqlite.h"

namespace tb {

class PrefDatabase {
public:
    // Fills `values` from the file. Returns nullptr when the file cannot be written for this
    // run (values already loaded stay usable); every such outcome has written one log line.
    static std::unique_ptr<PrefDatabase> Open(const std::filesystem::path& dataDir, PrefValues& values);

    // Commits one value (synchronously, before returning). False with `error` on failure.
    bool Write(std::string_view key, const PrefValue& value, std::string& error);

    const std::filesystem::path& File() const { return m_file; }

private:
    PrefDatabase(std::filesystem::path file, sqlite::Database db, sqlite::Statement upsert)
        : m_file(std::move(file)), m_db(std::move(db)), m_upsert(std::move(upsert)) {}

    std::filesystem::path m_file;
    sqlite::Database m_db;
    sqlite::Statement m_upsert;  // declared after m_db: finalized before the connection closes
};

}  // namespace tb
