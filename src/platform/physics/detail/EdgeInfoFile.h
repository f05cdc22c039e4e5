#pragma once
// A heightfield's edge data kept on disk between runs: making it walks every triangle of the
// field, reading it back only copies the table, and a field's table never changes while Bullet
// and the field stay the same.
//
// A file holds a header (format, Bullet's version and number size, the field's size, spacing,
// bounds and content hash, the entry count and a checksum) and the entries in Bullet's order.
// It is used only when all of that checks out, so a damaged, cut short or foreign file is
// refused and the table made again.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/detail/Bullet.h"

namespace tb::detail {

// A hash of everything the table depends on: size, spacing, bounds and every height.
std::uint64_t FieldHash(const HeightfieldShape& hf);

// The file in `dir` that holds the table of `hf`.
std::filesystem::path EdgeInfoFile(const std::filesystem::path& dir, const HeightfieldShape& hf);

// The table stored in `path` for `hf`; null when there is none, and then `reason` says why a
// file that is there cannot be used (empty when there is no file).
std::shared_ptr<btTriangleInfoMap> ReadEdgeInfo(const std::filesystem::path& path, const HeightfieldShape& hf,
                                                std::string& reason);

// Writes beside `path` and moves the file over it, so a run cut short leaves no half file.
// False, with `error` set, when it cannot be written.
bool WriteEdgeInfo(const std::filesystem::path& path, const HeightfieldShape& hf, const btTriangleInfoMap& edges,
                   std::string& error);

}  // namespace tb::detail
