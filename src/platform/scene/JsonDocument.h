#pragma once
// JSON with comments, parsed with the position of every value kept, so loader errors can name
// file, line and column. Nesting is capped (deep documents overflow the stack when copied or
// destroyed) and non-finite numbers are rejected.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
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
// entries stay small: a large scene loads tens of thousands of them. They sit in one open
// table keyed by the value's address: a node-per-entry map spent more of a load making and
// freeing its nodes than the parser spent on the text.
class PositionTable {
public:
    void Set(const Json* node, const SourcePos& pos);
    std::optional<SourcePos> Find(const Json* node) const;
    // Copies positions from `from` to the same places in `to` (a copy of it, maybe changed).
    void Mirror(const Json& from, const Json& to);
    // Copies the positions `from` holds for `root` and every value inside it.
    void CopyFrom(const PositionTable& from, const Json& root);
    // Room for `more` entries besides those held, growing at least twofold: a scene adds file
    // after file, and making room for each one exactly rehashes the whole table every time.
    void Reserve(std::size_t more);
    std::size_t size() const { return m_count; }

private:
    struct Slot {
        const Json* node = nullptr;  // null: empty
        std::uint32_t file = 0;      // into m_files
        int line = 0;
        int column = 0;
    };
    std::uint32_t FileIndex(const std::string& file);
    void Put(const Json* node, std::uint32_t file, int line, int column);
    std::size_t SlotOf(const Json* node) const;  // where `node` is, or the empty slot it would take
    void Rehash(std::size_t capacity);
    std::vector<std::string> m_files;
    std::vector<Slot> m_slots;  // a power of two long, at most half full
    std::size_t m_count = 0;
};

constexpr int kMaxJsonDepth = 200;

// Parses `text`; on failure returns nullptr and sets `error` to "file:line:column: reason".
std::unique_ptr<Json> ParseJsonWithPositions(const std::string& text, const std::string& file, PositionTable& table,
                                             std::string& error);

}  // namespace tb
