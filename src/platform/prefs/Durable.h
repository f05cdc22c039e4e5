#pragma once
// What makes the data folder's files outlive the process, which differs between the desktop
// and a browser page.
#include <filesystem>

namespace tb {

// After a committed write. On the desktop the commit itself reached the disk and nothing is
// left to do; in a page the data folder lives in memory and is copied to IndexedDB (issued
// when the calling task ends, later copies never overtaken by earlier ones), so a reload finds
// what the game was told was stored.
void KeepDurable(const std::filesystem::path& file);

// The journal mode the game's SQLite files take. WAL on the desktop: a commit appends to one
// file and readers never wait. DELETE in a page: the folder reaches IndexedDB file by file, and
// there the database file alone must hold every commit (no -wal beside it to go missing or
// grow to megabytes that every copy carries, no shared-memory index to go stale).
const char* JournalMode();

}  // namespace tb
