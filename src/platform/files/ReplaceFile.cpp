/*
 * Writes the pieces in order to the path with ".part" added, then renames that file over the
 * target. When either step fails the part file is removed.
 */
#include "platform/files/ReplaceFile.h"

#include <fstream>
#include <system_error>

namespace tb {

bool ReplaceFile(const std::filesystem::path& path, std::initializer_list<std::string_view> pieces,
                 std::string& error) {
    std::error_code ec;
    // An error here is not reported by itself: without the folder, the write below fails.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    std::filesystem::path part = path;
    part += ".part";
    bool written = false;
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        for (std::string_view piece : pieces) out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
        // Flushing brings out a late write error before the rename is decided.
        written = static_cast<bool>(out.flush());
    }
    ec.clear();
    if (written) std::filesystem::rename(part, path, ec);
    if (!written || ec) {
        std::error_code ignored;
        std::filesystem::remove(part, ignored);
        error = written ? ec.message() : "it cannot be written";
        return false;
    }
    return true;
}

}  // namespace tb
