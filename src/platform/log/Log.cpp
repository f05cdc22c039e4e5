/*
 * Sends each line to standard output and an open file, and counts repeats by exact text. One
 * shared state holds it all, and its mutex is held for a whole line, so threads cannot interleave
 * their output.
 */
#include "platform/log/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <unordered_map>

namespace tb {
namespace {

struct LogState {
    std::mutex mutex;
    bool echo = true;
    int fd = -1;
    std::unordered_map<std::string, std::size_t> counts;
};

LogState& State() {
    // Built on first use, so a static initialiser elsewhere can already log.
    static LogState state;
    return state;
}

void WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        // write may take only part of the data, so the loop carries on from where it stopped.
        ssize_t n = ::write(fd, data, size);
        if (n <= 0) return;  // a full disk must not stop the game; the line is dropped
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

}  // namespace

void Log::Write(std::string_view line) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Counted even when echo is off and no file is open.
    ++s.counts[std::string(line)];
    std::string out(line);
    out.push_back('\n');
    if (s.echo) {
        std::fwrite(out.data(), 1, out.size(), stdout);
        std::fflush(stdout);
    }
    if (s.fd >= 0) WriteAll(s.fd, out.data(), out.size());
}

void Log::OpenFile(const std::filesystem::path& file) {
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    {
        // This scope must end before the Write below, which locks the same non-recursive mutex. A
        // failed open still closes the old file and stores a negative fd.
        std::lock_guard lock(State().mutex);
        if (State().fd >= 0) ::close(State().fd);
        State().fd = fd;
    }
    if (fd < 0) Write("Cannot write the log file " + file.string() + "; logging to the console only");
}

void Log::CloseFile() {
    std::lock_guard lock(State().mutex);
    if (State().fd >= 0) ::close(State().fd);
    State().fd = -1;
}

void Log::SetEcho(bool toStdout) {
    std::lock_guard lock(State().mutex);
    State().echo = toStdout;
}

std::size_t Log::CountExact(std::string_view line) {
    std::lock_guard lock(State().mutex);
    auto it = State().counts.find(std::string(line));
    return it == State().counts.end() ? 0 : it->second;
}

std::size_t Log::CountContaining(std::string_view text) {
    std::lock_guard lock(State().mutex);
    std::size_t n = 0;
    // Adds each matching line's repeats: "pad a" written twice and "pad b" once give 3 for "pad".
    for (const auto& [line, count] : State().counts)
        if (line.find(text) != std::string::npos) n += count;
    return n;
}

void Log::ResetCounts() {
    std::lock_guard lock(State().mutex);
    State().counts.clear();
}

}  // namespace tb
