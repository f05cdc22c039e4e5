#pragma once
// Player data is private: directories we create are 0700 and files 0600, whatever the umask
// would otherwise allow to others. What exists already is never changed.
#include <filesystem>
#include <string>

namespace tb {

// Creates `dir` and any missing parents (each new one 0700). False with `error` filled when
// the directory does not exist afterwards.
bool EnsurePrivateDir(const std::filesystem::path& dir, std::string& error);

// Creates `file` 0600 when missing, so that the database and the journal files SQLite derives
// from it are private. An existing file, or whatever a link there points at, is left as it is.
bool EnsurePrivateFile(const std::filesystem::path& file, std::string& error);

// "now" in UTC as 20261222T211500Z, for names of files moved aside.
std::string UtcStamp();

}  // namespace tb
