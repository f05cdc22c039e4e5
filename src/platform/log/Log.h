#pragma once
// The engine's log: plain lines, no levels or prefixes, to standard output and to a file.
// Every line is also counted so scenario scripts can ask how often a line was written.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace tb {

class Log {
public:
    static void Write(std::string_view line);

    // Starts appending to `file` (created 0600). Failure to open writes one line and keeps
    // logging to standard output only.
    static void OpenFile(const std::filesystem::path& file);
    static void CloseFile();
    static void SetEcho(bool toStdout);

    static std::size_t CountExact(std::string_view line);
    static std::size_t CountContaining(std::string_view text);
    // Forgets the counts (a new scenario run or a test starts from zero).
    static void ResetCounts();
};

}  // namespace tb
