/*
 * Creates owner-only directories and files, passing the mode to the creating call itself so that
 * no later chmod is needed, and formats the UTC stamp.
 */
#include "platform/prefs/PrivateFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

namespace tb {

bool EnsurePrivateDir(const std::filesystem::path& dir, std::string& error) {
    std::vector<std::filesystem::path> missing;
    // Walks up to the nearest existing ancestor: with only a/ present, a/b/c lists c then b, and
    // the reverse loop below makes b first.
    for (auto p = dir; !p.empty(); p = p.parent_path()) {
        std::error_code ec;
        if (std::filesystem::exists(p, ec)) break;
        missing.push_back(p);
        // The root is its own parent, so the walk would never end without this.
        if (p == p.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        // EEXIST passes because another process may have made it meanwhile; is_directory below
        // still rejects a plain file.
        if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) {
            error = "cannot create " + it->string() + ": " + std::strerror(errno);
            return false;
        }
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        error = dir.string() + " is not a directory";
        return false;
    }
    return true;
}

bool EnsurePrivateFile(const std::filesystem::path& file, std::string& error) {
    // O_EXCL makes an existing file fail with EEXIST instead of being opened.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    // A file that is there already keeps its mode: it may be shared on purpose, or a link to a
    // file elsewhere that is not ours to change.
    if (errno != EEXIST) {
        error = "cannot create " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

}  // namespace tb
