#pragma once
// Where heightfield edge data is kept between runs (see detail/EdgeInfoFile.h). The app names
// its data folder's cache; tests and tools that name nothing keep the data only in memory.
#include <filesystem>

namespace tb {

// Empty: nothing on disk. A folder that cannot be written only costs the next run the time.
// Waits first for the writes already begun (WaitForEdgeInfoWrites), so that the app, which
// sets it empty as it closes, never leaves a write unfinished.
void SetEdgeInfoCacheDir(std::filesystem::path dir);

// A table made during a load is written to the folder in the background, so that the load
// does not wait for the disk (the run holds the table in memory meanwhile). Returns once every
// write begun has ended.
void WaitForEdgeInfoWrites();

}  // namespace tb
