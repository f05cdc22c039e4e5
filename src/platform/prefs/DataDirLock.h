#pragma once
// One game per data folder: an advisory lock (flock) on DATA_DIR/trailbreak.lock, taken before
// the stores open and held until the game ends. Two copies on one folder would each write back
// the balances they read at their start. The kernel lets go when the holder dies, however it
// dies, so a lock file left by a killed run never blocks the next one. The file names its
// holder for the message a second copy shows.
#include <sys/types.h>

#include <filesystem>
#include <string>

namespace tb {

class DataDirLock {
public:
    // Who holds the folder, as the holder wrote it (pid 0: it has not said).
    struct Holder {
        pid_t pid = 0;
        std::string host;
        std::string started;  // UTC, as 20261222T211500Z
        std::string program;  // from /proc, when the holder runs on this host
    };

    // Tries once, without waiting. The folder must exist.
    explicit DataDirLock(const std::filesystem::path& dataDir);
    ~DataDirLock();  // lets go
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    bool Held() const { return m_fd >= 0; }
    // Another process holds the folder; HolderInfo() says which.
    bool Refused() const { return m_refused; }
    const Holder& HolderInfo() const { return m_holder; }
    // Why the lock is not held, naming the folder (and the holder when Refused()); a lock file
    // that cannot be made or opened (a read-only folder) leaves the folder unguarded.
    const std::string& Message() const { return m_message; }

    static constexpr const char* kFileName = "trailbreak.lock";

private:
    int m_fd = -1;
    bool m_refused = false;
    Holder m_holder;
    std::string m_message;
};

}  // namespace tb
