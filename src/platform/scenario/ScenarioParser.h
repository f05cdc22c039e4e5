#pragma once
// Reads a whole scenario script up front, so a malformed one is rejected before the game starts.
// Parsing stops at the first bad line.
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

#include "platform/scenario/ScenarioScript.h"

namespace tb::scenario {

struct ParseError {
    std::string fileName;
    int line = 0;  // 0 when the file could not be read at all
    std::string reason;
    // "FILE:LINE: reason", or "FILE: reason" without a line.
    std::string Message() const;
};

class ParseResult {
public:
    ParseResult(ScenarioScript script) : m_result(std::move(script)) {}
    ParseResult(ParseError error) : m_result(std::move(error)) {}

    bool Ok() const { return std::holds_alternative<ScenarioScript>(m_result); }
    // Only when Ok().
    const ScenarioScript& Script() const { return std::get<ScenarioScript>(m_result); }
    ScenarioScript& Script() { return std::get<ScenarioScript>(m_result); }
    // Only when !Ok().
    const ParseError& Error() const { return std::get<ParseError>(m_result); }

private:
    std::variant<ScenarioScript, ParseError> m_result;
};

// `fileName` only labels messages and the script.
ParseResult ParseScenario(std::string_view text, std::string fileName);
ParseResult ParseScenarioFile(const std::filesystem::path& path);

}  // namespace tb::scenario
