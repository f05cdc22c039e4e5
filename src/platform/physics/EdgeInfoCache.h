#pragma once
// Where heightfield edge data is kept between runs (see detail/EdgeInfoFile.h). The app names
// its data folder's cache; tests and tools that name nothing keep the data only in memory.
#include <filesystem>

namespace tb {

// Empty: nothing on disk. A folder that cannot be written only costs the next run the time.
void SetEdgeInfoCacheDir(std::filesystem::path dir);

}  // namespace tb
