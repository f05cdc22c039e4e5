#pragma once
// After a committed write: makes the data folder's files outlive the process. On the desktop
// the commit itself reached the disk and nothing is left to do; in a browser page the data
// folder lives in memory and is copied to IndexedDB (in the background, the latest copy
// winning), so a reload finds what the game was told was stored.
#include <filesystem>

namespace tb {

void KeepDurable(const std::filesystem::path& file);

}  // namespace tb
