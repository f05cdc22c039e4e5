#pragma once
// Moving a damaged database out of the way without losing it: the file and its -wal,
// -journal and -shm companions are renamed to "<name>.damaged-<UTC stamp>" (plus "-2", "-3"
// when one second sees several), and only the newest few such copies are kept.
#include <filesystem>
#include <string>

namespace tb {

struct MoveAsideResult {
    bool moved = false;
    std::filesystem::path copy;  // the new name of the main file
    std::string error;           // why nothing was moved
};

MoveAsideResult MoveAside(const std::filesystem::path& file, int keepCopies);

// The side files SQLite keeps next to a database.
inline constexpr const char* kSqliteSideSuffixes[] = {"-wal", "-journal", "-shm"};

}  // namespace tb
