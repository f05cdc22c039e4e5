#include "platform/scenario/ScenarioParser.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

#include <fmt/format.h>

#include "platform/scenario/LineParser.h"
#include "platform/scenario/Words.h"

namespace tb::scenario {
namespace {

// `pref` and `ads` set up the world the app starts in, so only they may precede `start`.
class StartOrder {
public:
    void Check(const Command& command, int line) {
        if (std::holds_alternative<StartCommand>(command)) {
            if (m_startLine > 0)
                throw SyntaxError{fmt::format("a second 'start' (the first is on line {})", m_startLine)};
            if (m_firstOtherLine > 0)
                throw SyntaxError{
                    fmt::format("'start' must come before every command but pref and ads "
                                "('{}' on line {} already started the app)",
                                m_firstOtherName, m_firstOtherLine)};
            m_startLine = line;
            return;
        }
        // ads is tested by name because three command types share it.
        bool setUp = std::holds_alternative<PrefCommand>(command) || CommandName(command) == "ads";
        if (!setUp && m_firstOtherLine == 0) {
            m_firstOtherLine = line;
            m_firstOtherName = CommandName(command);
        }
    }

private:
    int m_startLine = 0;
    int m_firstOtherLine = 0;
    std::string m_firstOtherName;
};

}  // namespace

std::string ParseError::Message() const {
    if (line <= 0) return fmt::format("{}: {}", fileName, reason);
    return fmt::format("{}:{}: {}", fileName, line, reason);
}

ParseResult ParseScenario(std::string_view text, std::string fileName) {
    ScenarioScript script;
    script.fileName = fileName;
    StartOrder startOrder;
    int lineNumber = 0;
    std::size_t pos = 0;
    // `<=` lets the empty piece after a final newline count as a line, which is then skipped;
    // empty text gives a script without commands. On the last line `end` is text.size(), so `pos`
    // passes it and the loop ends.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        std::string error;
        std::optional<std::vector<Word>> words = SplitWords(line, error);
        if (!words) return ParseError{std::move(fileName), lineNumber, std::move(error)};
        if (words->empty()) continue;
        try {
            Command command = ParseCommand(*words);
            // Throws the same type as ParseCommand, so one catch covers both. It must run before
            // the command is moved into the script.
            startOrder.Check(command, lineNumber);
            script.commands.push_back(ScriptLine{lineNumber, std::move(command)});
        } catch (SyntaxError& e) {
            return ParseError{std::move(fileName), lineNumber, std::move(e.reason)};
        }
    }
    return script;
}

ParseResult ParseScenarioFile(const std::filesystem::path& path) {
    // A directory opens fine and reads as empty, which would pass as an empty script.
    std::error_code ec;
    // The error_code overload does not throw: a missing path gives false here and is reported by
    // the open below.
    if (std::filesystem::is_directory(path, ec))
        return ParseError{path.string(), 0, "cannot read the script: it is a directory"};
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // errno is read at once, before another call can overwrite it.
        std::string why = std::generic_category().message(errno);
        return ParseError{path.string(), 0, fmt::format("cannot read the script: {}", why)};
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return ParseError{path.string(), 0, "cannot read the script: read error"};
    return ParseScenario(text, path.string());
}

}  // namespace tb::scenario
