#pragma once
// JSON with comments, parsed with the position of every value kept, so loader errors can name
// file, line and column. Nesting is capped (deep documents overflow the stack when copied or
// destroyed) and non-finite numbers are rejected.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

namespace tb {

using Json = nlohmann::ordered_json;

struct SourcePos {
    std::string file;
    int line = 0;
    int column = 0;
    std::string ToString() const;  // "file:line:column"
};

// A scene's documents have a position for every value, so each file is named once and the
// entries stay small: a large scene loads tens of thousands of them.
class PositionTable {
public:
    void Set(const Json* node, const SourcePos& pos);
    std::optional<SourcePos> Find(const Json* node) const;
    // Copies positions from `from` to the same places in `to` (a copy of it, maybe changed).
    void Mirror(const Json& from, const Json& to);
    // Room for `more` entries besides those held, growing at least twofold: a scene adds file
    // after file, and making room for each one exactly rehashes the whole table every time.
    void Reserve(std::size_t more);

private:
    struct Entry {
        std::uint32_t file = 0;  // into m_files
        int line = 0;
        int column = 0;
    };
    std::uint32_t FileIndex(const std::string& file);
    std::vector<std::string> m_files;
    std::unordered_map<const Json*, Entry> m_positions;
};

constexpr int kMaxJsonDepth = 200;

// Parses `text`; on failure returns nullptr and sets `error` to "file:line:column: reason".
std::unique_ptr<Json> ParseJsonWithPositions(const std::string& text, const std::string& file, PositionTable& table,
                                             std::string& error);

}  // namespace tb
