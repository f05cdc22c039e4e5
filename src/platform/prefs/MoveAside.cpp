/*
 * Renames a damaged database and its side files within their own folder, then deletes the oldest
 * copies beyond the limit. The folder listing is the only record of earlier copies. It is read
 * once to choose a free name and again after the renames, so the new copy counts towards the
 * limit. The main file's rename alone decides success; when it fails, the side files and older
 * copies stay untouched.
 */
#include "platform/prefs/MoveAside.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <regex>
#include <string>
#include <system_error>
#include <tuple>
#include <vector>

#include "platform/prefs/PrivateFiles.h"

namespace fs = std::filesystem;

namespace tb {
namespace {

fs::path WithSuffix(const fs::path& file, const char* suffix) {
    return file.parent_path() / (file.filename().string() + suffix);
}

bool AnyExists(const fs::path& file) {
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link still counts as a taken name.
    if (fs::exists(fs::symlink_status(file, ec))) return true;
    for (const char* side : kSqliteSideSuffixes)
        if (fs::exists(fs::symlink_status(WithSuffix(file, side), ec))) return true;
    return false;
}

struct Copy {
    std::string stamp;
    long counter = 1;  // the first copy in a second has no suffix; later ones -2, -3, ...
    fs::path path;
};

// Earlier copies of `file`, newest first.
std::vector<Copy> ListCopies(const fs::path& file) {
    // The file name is escaped to match literally: the dot in "prefs.db" must not match any other
    // character.
    const std::regex pattern(
        std::regex_replace(file.filename().string(), std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
        R"(\.damaged-(\d{8}T\d{6}Z)(?:-(\d+))?)");
    std::vector<Copy> copies;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(file.parent_path(), ec)) {
        std::smatch m;
        std::string name = entry.path().filename().string();
        if (!std::regex_match(name, m, pattern)) continue;
        long counter = m[2].matched ? std::strtol(m[2].str().c_str(), nullptr, 10) : 1;
        copies.push_back({m[1].str(), counter, entry.path()});
    }
    // Stamps have a fixed width, so text order is time order; counters compare as numbers, putting
    // 10 above 9.
    std::sort(copies.begin(), copies.end(),
              [](const Copy& a, const Copy& b) { return std::tie(a.stamp, a.counter) > std::tie(b.stamp, b.counter); });
    return copies;
}

// Counts on from the newest copy of the same second, even when older ones were pruned, so
// that names keep sorting by age.
fs::path FreeCopyName(const fs::path& file, const std::vector<Copy>& copies) {
    const std::string stamp = UtcStamp();
    const std::string base = file.filename().string() + ".damaged-" + stamp;
    long counter = 0;
    for (const Copy& c : copies)
        if (c.stamp == stamp) counter = std::max(counter, c.counter);
    // With counters 1 and 3 present for this second, the name ends in "-4"; with none, it has no
    // suffix.
    fs::path candidate = file.parent_path() / (counter == 0 ? base : base + "-" + std::to_string(counter + 1));
    for (long n = counter + 2; AnyExists(candidate); ++n)
        candidate = file.parent_path() / (base + "-" + std::to_string(n));
    return candidate;
}

void RemoveWithSides(const fs::path& file) {
    std::error_code ec;
    fs::remove(file, ec);
    for (const char* side : kSqliteSideSuffixes) fs::remove(WithSuffix(file, side), ec);
}

}  // namespace

MoveAsideResult MoveAside(const fs::path& file, int keepCopies) {
    MoveAsideResult result;
    result.copy = FreeCopyName(file, ListCopies(file));
    if (std::rename(file.c_str(), result.copy.c_str()) != 0) {
        result.error = std::strerror(errno);
        return result;
    }
    result.moved = true;
    // A stale journal next to a fresh file would be replayed into it: move the sides too.
    for (const char* side : kSqliteSideSuffixes) {
        fs::path from = WithSuffix(file, side);
        std::error_code ec;
        if (fs::exists(fs::symlink_status(from, ec))) fs::rename(from, WithSuffix(result.copy, side), ec);
    }
    std::vector<Copy> copies = ListCopies(file);
    // Copies are sorted newest first: keeping 3 of 5 removes indexes 3 and 4. A negative limit
    // acts as 0, which removes the new copy too.
    for (std::size_t i = static_cast<std::size_t>(std::max(keepCopies, 0)); i < copies.size(); ++i)
        RemoveWithSides(copies[i].path);
    return result;
}

}  // namespace tb
