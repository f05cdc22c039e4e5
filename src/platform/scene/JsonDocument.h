#pragma once
// JSON with comments, parsed with the position of every value kept, so loader errors can name
// file, line and column. Nesting is capped (deep documents overflow the stack when copied or
// destroyed) and non-finite numbers are rejected.
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>

namespace tb {

using Json = nlohmann::ordered_json;

struct SourcePos {
    std::string file;
    int line = 0;
    int column = 0;
    std::string ToString() const;  // "file:line:column"
};

class PositionTable {
public:
    void Set(const Json* node, SourcePos pos) { m_positions[node] = std::move(pos); }
    std::optional<SourcePos> Find(const Json* node) const;
    // Copies positions from `from` to the same places in `to` (a copy of it, maybe changed).
    void Mirror(const Json& from, const Json& to);

private:
    std::unordered_map<const Json*, SourcePos> m_positions;
};

constexpr int kMaxJsonDepth = 200;

// Parses `text`; on failure returns nullptr and sets `error` to "file:line:column: reason".
std::unique_ptr<Json> ParseJsonWithPositions(const std::string& text, const std::string& file, PositionTable& table,
                                             std::string& error);

}  // namespace tb
