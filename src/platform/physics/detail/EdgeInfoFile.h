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

// A table sized for `entries` before it is filled, so filling it never grows it again.
struct SizedEdgeTable : btTriangleInfoMap {
    explicit SizedEdgeTable(std::int64_t entries) {
        // The table's hash wants a power of two.
        int capacity = 1;
        while (capacity < entries && capacity < (1 << 30)) capacity <<= 1;
        m_valueArray.reserve(capacity);
        m_keyArray.reserve(capacity);
        growTables(btHashInt(0));
    }
};

// The file in `dir` that holds the table of the field whose FieldHash is `field`.
std::filesystem::path EdgeInfoFile(const std::filesystem::path& dir, std::uint64_t field);

// The table stored in `path` for `hf` (of FieldHash `field`, worked out once by the caller:
// it reads every height); null when there is none, and then `reason` says why a file that is
// there cannot be used (empty when there is no file).
std::shared_ptr<btTriangleInfoMap> ReadEdgeInfo(const std::filesystem::path& path, const HeightfieldShape& hf,
                                                std::uint64_t field, std::string& reason);

// Writes the whole file or none of it (ReplaceFile). False, with `error` set, when it cannot
// be written.
bool WriteEdgeInfo(const std::filesystem::path& path, const HeightfieldShape& hf, std::uint64_t field,
                   const btTriangleInfoMap& edges, std::string& error);

}  // namespace tb::detail
