// Feeds any text to the scenario parser. It must parse, or give an error naming a line of the
// text; and each command that parses must print back to a line that parses to the same command.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/scenario/ScenarioParser.h"

namespace tb::scenario::fuzz {
namespace {

[[noreturn]] void Finding(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

int LineCount(std::string_view text) {
    int lines = 1;
    for (char c : text) lines += c == '\n';
    return lines;
}

void CheckError(const ParseError& e, std::string_view text) {
    if (e.line < 1 || e.line > LineCount(text)) Finding("the error names line " + std::to_string(e.line));
    if (e.reason.empty()) Finding("the error gives no reason");
    if (!e.Message().starts_with("fuzz.scn:" + std::to_string(e.line) + ": "))
        Finding("the error message does not start with its file and line: " + e.Message());
}

void CheckPrintsBack(const ScriptLine& line) {
    const std::string printed = ToString(line.command);
    ParseResult again = ParseScenario(printed, "again.scn");
    if (!again.Ok()) Finding("'" + printed + "' does not parse back: " + again.Error().Message());
    if (again.Script().commands.size() != 1) Finding("'" + printed + "' parses back to several commands");
    if (!(again.Script().commands[0].command == line.command))
        Finding("'" + printed + "' parses back to another command: '" + ToString(again.Script().commands[0].command) +
                "'");
}

}  // namespace
}  // namespace tb::scenario::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tb::scenario;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ParseResult result = ParseScenario(text, "fuzz.scn");
    if (!result.Ok()) {
        fuzz::CheckError(result.Error(), text);
        return 0;
    }
    for (const ScriptLine& line : result.Script().commands) fuzz::CheckPrintsBack(line);
    return 0;
}
