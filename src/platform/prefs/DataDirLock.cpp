#include "platform/prefs/DataDirLock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <thread>

#include <fmt/format.h>

#include "platform/prefs/PrivateFiles.h"

namespace tb {
namespace {

std::string HostName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

bool Alive(pid_t pid) {
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

DataDirLock::Holder Parse(const std::string& text) {
    DataDirLock::Holder holder;
    std::istringstream lines(text);
    std::string field;
    while (lines >> field) {
        if (field == "pid") {
            long long pid = 0;
            if (lines >> pid && pid > 0 && pid <= INT32_MAX) holder.pid = static_cast<pid_t>(pid);
        } else if (field == "host") {
            lines >> holder.host;
        } else if (field == "started") {
            lines >> holder.started;
        }
        lines.clear();
        lines.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    return holder;
}

std::string ReadAll(int fd) {
    std::string text;
    char buffer[512];
    for (off_t at = 0; text.size() < 4096;) {
        ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
    return text;
}

std::string Describe(const DataDirLock::Holder& h) {
    if (h.pid == 0) return "a process that has not written its id";
    std::string text = "pid " + std::to_string(h.pid);
    if (!h.program.empty()) text += ", " + h.program;
    if (!h.host.empty()) text += ", on host " + h.host;
    if (!h.started.empty()) text += ", started " + h.started;
    return text;
}

// The holder writes its id just after it takes the lock: an empty file, or the id of a run
// that has ended, means it has not yet, so look again for a moment.
DataDirLock::Holder ReadHolder(int fd) {
    const std::string host = HostName();
    DataDirLock::Holder holder;
    for (int look = 0; look < 20; ++look) {
        holder = Parse(ReadAll(fd));
        const bool here = holder.host.empty() || holder.host == host;
        if (holder.pid != 0 && (!here || Alive(holder.pid))) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (holder.pid == 0 || (!holder.host.empty() && holder.host != host)) return holder;
    if (!Alive(holder.pid)) return {};
    std::ifstream comm("/proc/" + std::to_string(holder.pid) + "/comm");
    std::getline(comm, holder.program);
    return holder;
}

}  // namespace

DataDirLock::DataDirLock(const std::filesystem::path& dataDir) {
    const std::filesystem::path file = dataDir / kFileName;
    auto unguarded = [&](const std::string& why) {
        m_message = "Cannot lock the data folder " + dataDir.string() + " (" + why +
                    "); a second copy of the game could use it at the same time";
    };
    // Never through a link (the pid would be written wherever it points); 0600 like every
    // file we make. A FIFO planted there must not hang the open.
    constexpr int kFlags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | kFlags, 0600);
    // A folder we may not write still guards with a lock file that is there already.
    if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = ::open(file.c_str(), O_RDONLY | kFlags);
    if (fd < 0) {
        unguarded(fmt::format("{}: {}", kFileName, errno == ELOOP ? "it is a symbolic link" : std::strerror(errno)));
        return;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        unguarded(fmt::format("{}: it is not a regular file", kFileName));
        return;
    }
    int locked = -1;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK) {
            m_refused = true;
            m_holder = ReadHolder(fd);
            m_message = "The data folder " + dataDir.string() + " is in use by another copy of the game (" +
                        Describe(m_holder) + ")";
        } else {
            unguarded(std::strerror(error));
        }
        ::close(fd);
        return;
    }
    m_fd = fd;
    const std::string me =
        "pid " + std::to_string(::getpid()) + "\nhost " + HostName() + "\nstarted " + UtcStamp() + "\n";
    // Only for the message a second copy shows: a lock file we cannot write still locks.
    [[maybe_unused]] const bool written =
        ::ftruncate(fd, 0) == 0 && ::pwrite(fd, me.data(), me.size(), 0) == static_cast<ssize_t>(me.size());
}

DataDirLock::~DataDirLock() {
    if (m_fd >= 0) ::close(m_fd);
}

}  // namespace tb
