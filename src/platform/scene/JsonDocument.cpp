/*
 * Parses JSON text into a tree and records, in a hash table keyed by each value's address, the
 * line and column the parser had reached when it reported the value. Builder takes the parser's
 * events, builds the tree and lists the positions in document order. Only when the tree is
 * complete are tree and list walked in step to fill the PositionTable, because values move in
 * memory while their containers grow. Entries hold only while the values stay at their addresses;
 * a copied tree needs Mirror or CopyFrom.
 */
#include "platform/scene/JsonDocument.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <fmt/format.h>

namespace tb {

std::string SourcePos::ToString() const {
    return fmt::format("{}:{}:{}", file, line, column);
}

std::uint32_t PositionTable::FileIndex(const std::string& file) {
    // Values arrive file by file, so the last one named is nearly always the one.
    for (std::size_t i = m_files.size(); i-- > 0;) {
        if (m_files[i] == file) return static_cast<std::uint32_t>(i);
    }
    // Names are not removed again, so an index held in a slot stays good.
    m_files.push_back(file);
    return static_cast<std::uint32_t>(m_files.size() - 1);
}

std::size_t PositionTable::SlotOf(const Json* node) const {
    // Addresses share their low bits (alignment) and their high ones (one heap): mix them.
    auto h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(node));
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    // The length is a power of two, so the mask works as a modulo: 64 slots give 63. With no slots
    // it would wrap to a huge number, so callers rule out an empty table first.
    const std::size_t mask = m_slots.size() - 1;
    // A slot taken by another node sends the search to the next, wrapping at the end. Entries are
    // not removed one by one, so the first empty slot proves the node absent, and the half of the
    // table kept free ensures there is one.
    for (auto i = static_cast<std::size_t>(h) & mask;; i = (i + 1) & mask) {
        if (m_slots[i].node == node || m_slots[i].node == nullptr) return i;
    }
}

void PositionTable::Rehash(std::size_t capacity) {
    std::vector<Slot> old = std::move(m_slots);
    m_slots.assign(capacity, Slot{});
    // A node's slot depends on the table's length, so each entry is placed anew.
    for (const Slot& s : old)
        if (s.node) m_slots[SlotOf(s.node)] = s;
}

void PositionTable::Put(const Json* node, std::uint32_t file, int line, int column) {
    // With 64 slots the 32nd entry still fits (2 * 32 = 64), while the 33rd asks for 66 and
    // doubles the table to 128. The first entry of all makes 64 slots.
    if (2 * (m_count + 1) > m_slots.size()) Rehash(std::max<std::size_t>(64, 2 * m_slots.size()));
    Slot& slot = m_slots[SlotOf(node)];
    // Putting a known address again overwrites its position and leaves the count alone.
    if (!slot.node) ++m_count;
    slot = Slot{node, file, line, column};
}

void PositionTable::Set(const Json* node, const SourcePos& pos) {
    if (node) Put(node, FileIndex(pos.file), pos.line, pos.column);
}

void PositionTable::Reserve(std::size_t more) {
    const std::size_t want = 2 * (m_count + more);
    if (want <= m_slots.size()) return;
    // With 10 held, 100 more and 64 slots, `want` is 220, so the capacity starts at 128 and
    // doubles to 256.
    std::size_t capacity = std::max<std::size_t>(64, 2 * m_slots.size());
    while (capacity < want) capacity *= 2;
    Rehash(capacity);
}

std::optional<SourcePos> PositionTable::Find(const Json* node) const {
    // A null node would match an empty slot, and an empty table has nothing to probe.
    if (!node || m_slots.empty()) return std::nullopt;
    const Slot& slot = m_slots[SlotOf(node)];
    if (!slot.node) return std::nullopt;
    return SourcePos{m_files[slot.file], slot.line, slot.column};
}

void PositionTable::Mirror(const Json& from, const Json& to) {
    if (!m_slots.empty()) {
        // Slot to slot: the file is named by its index already.
        const Slot held = m_slots[SlotOf(&from)];
        // `held` is a copy because Put may rehash and replace the slots it was read from.
        if (held.node) Put(&to, held.file, held.line, held.column);
    }
    if (from.is_object() && to.is_object()) {
        // An object finds a key by looking at each in turn, so a large copy's keys are matched
        // in step (a copy keeps their order) and, where that fails, through an index.
        const auto& source = from.get_ref<const Json::object_t&>();
        std::unordered_map<std::string_view, const Json*> index;
        std::size_t i = 0;
        for (auto& [key, value] : to.get_ref<const Json::object_t&>()) {
            const Json* src = nullptr;
            // The step moves on only when keys match. If the copy adds x to a, b, c as a, x, b, c,
            // then x gets no position and b matches in step again. If the copy dropped b, c and
            // the keys after it are found through the index.
            if (i < source.size() && std::next(source.begin(), static_cast<std::ptrdiff_t>(i))->first == key) {
                src = &std::next(source.begin(), static_cast<std::ptrdiff_t>(i++))->second;
            } else {
                // Built at the first mismatch, so an unchanged copy does without it.
                if (index.empty())
                    for (const auto& [k, v] : source) index.emplace(k, &v);
                if (auto found = index.find(key); found != index.end()) src = found->second;
            }
            if (src) Mirror(*src, value);
        }
    } else if (from.is_array() && to.is_array() && from.size() == to.size()) {
        // Elements have no key to match by, so they are paired by index, and only when the lengths
        // agree; after an insertion the index would point at the wrong neighbour.
        for (std::size_t i = 0; i < from.size(); ++i) Mirror(from[i], to[i]);
    }
}

void PositionTable::CopyFrom(const PositionTable& from, const Json& root) {
    if (from.m_slots.empty()) return;
    // A file index from the other table means nothing here, so the name is looked up or added in
    // this table's own list.
    if (const Slot& held = from.m_slots[from.SlotOf(&root)]; held.node)
        Put(&root, FileIndex(from.m_files[held.file]), held.line, held.column);
    if (root.is_object())
        for (const auto& [key, value] : root.items()) CopyFrom(from, value);
    else if (root.is_array())
        for (const Json& value : root) CopyFrom(from, value);
}

namespace {

// Counts the characters the parser has consumed, which locates each SAX event.
struct CountingIterator {
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;
    const char* p = nullptr;
    // A pointer, so that the copies the parser makes of its iterators all advance one count that
    // the Builder can read.
    std::size_t* consumed = nullptr;
    reference operator*() const { return *p; }
    CountingIterator& operator++() {
        ++p;
        ++*consumed;
        return *this;
    }
    CountingIterator operator++(int) {
        CountingIterator old = *this;
        ++*this;
        return old;
    }
    bool operator==(const CountingIterator& o) const { return p == o.p; }
};

// Each handler returns true to go on or false to stop the parse, and a false comes with m_error
// set. The text, file name and counter are held by reference or pointer and must outlive the
// Builder.
class Builder : public nlohmann::json_sax<Json> {
public:
    Builder(const std::string& text, const std::string& file, std::size_t* consumed)
        : m_text(text), m_file(file), m_consumed(consumed) {}

    bool null() override { return Place(Json(nullptr)); }
    bool boolean(bool v) override { return Place(Json(v)); }
    bool number_integer(number_integer_t v) override { return Place(Json(v)); }
    bool number_unsigned(number_unsigned_t v) override { return Place(Json(v)); }
    bool number_float(number_float_t v, const string_t&) override {
        if (!std::isfinite(v)) return Fail("number out of range");
        return Place(Json(v));
    }
    bool string(string_t& v) override { return Place(Json(std::move(v))); }
    bool binary(binary_t&) override { return Fail("binary values are not allowed"); }
    bool start_object(std::size_t) override { return Open(Json::object()); }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(Json::array()); }
    bool end_array() override { return Close(); }
    bool key(string_t& k) override {
        // Checked against a set: the object itself would look at every key it has so far.
        if (!m_keys.back().insert(k).second) return Fail(fmt::format("duplicate key \"{}\"", k));
        m_key = std::move(k);
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) override {
        std::string what = ex.what();
        // Drop the library's "[json.exception.x.n] " tag and its own "at line N, column M: ".
        if (what.rfind("[json.exception", 0) == 0) what = what.substr(what.find("] ") + 2);
        if (what.rfind("parse error", 0) == 0)
            if (auto colon = what.find(": "); colon != std::string::npos) what = what.substr(colon + 2);
        // `position` counts the characters read, so the last of them is at position - 1; the test
        // for zero keeps the unsigned value from wrapping.
        m_error = fmt::format("{}: bad JSON: {}", PosAt(position > 0 ? position - 1 : 0).ToString(), what);
        return false;
    }

    struct LineColumn {
        int line, column;
    };
    std::unique_ptr<Json> root;
    std::vector<LineColumn> order;  // the position of each value in the file, in document order
    std::string m_error;

    // Values arrive in document order, so the line count carries on from the last one asked
    // for; counting from the start each time made a large file's parse quadratic.
    LineColumn LineAt(std::size_t offset) const {
        offset = std::min(offset, m_text.size());
        // An offset before the last one asked for starts the count again from the top.
        if (offset < m_scanned) m_scanned = 0, m_line = 1, m_lineStart = 0;
        for (; m_scanned < offset; ++m_scanned)
            if (m_text[m_scanned] == '\n') ++m_line, m_lineStart = m_scanned + 1;
        return {m_line, static_cast<int>(offset - m_lineStart) + 1};
    }
    SourcePos PosAt(std::size_t offset) const {
        const LineColumn at = LineAt(offset);
        return {m_file, at.line, at.column};
    }

private:
    mutable std::size_t m_scanned = 0, m_lineStart = 0;
    mutable int m_line = 1;

    bool Fail(std::string reason) {
        m_error = fmt::format("{}: {}", PosAt(*m_consumed).ToString(), reason);
        return false;
    }
    // Adds the value to the innermost open container, or makes it the root, and returns its
    // address. Open keeps that address on the stack, which works because a parent gains no further
    // element until the child is closed, so its storage cannot move meanwhile.
    Json* Insert(Json value) {
        // Recorded once per value and before its contents arrive, so a container precedes its
        // children in `order`.
        order.push_back(LineAt(*m_consumed));
        if (m_stack.empty()) {
            root = std::make_unique<Json>(std::move(value));
            return root.get();
        }
        Json& top = *m_stack.back();
        if (top.is_array()) {
            top.push_back(std::move(value));
            return &top.back();
        }
        // The key is new (checked above), so it is appended without a search.
        return &top.get_ref<Json::object_t&>().emplace_back(std::move(m_key), std::move(value)).second;
    }
    bool Place(Json value) {
        Insert(std::move(value));
        return true;
    }
    bool Open(Json container) {
        // With the limit at 200, the 200th nested container still opens and the 201st fails.
        if (static_cast<int>(m_stack.size()) >= kMaxJsonDepth)
            return Fail(fmt::format("nested deeper than {} levels", kMaxJsonDepth));
        m_stack.push_back(Insert(std::move(container)));
        // Arrays get a set too, though they have no keys, so that Close can pop both stacks alike.
        m_keys.emplace_back();
        return true;
    }
    bool Close() {
        m_stack.pop_back();
        m_keys.pop_back();
        return true;
    }

    const std::string& m_text;
    const std::string& m_file;
    std::size_t* m_consumed;
    std::vector<Json*> m_stack;
    std::vector<std::unordered_set<std::string>> m_keys;  // of each open object
    std::string m_key;
};

// `pos` carries the file's name from value to value.
void AssignPositions(const Json& node, const std::vector<Builder::LineColumn>& order, std::size_t& next, SourcePos& pos,
                     PositionTable& table) {
    // Visits a parent before its children, the order in which Insert recorded them. This relies on
    // ordered_json keeping an object's keys in file order; a sorting object would give values each
    // other's positions.
    if (next < order.size()) {
        pos.line = order[next].line;
        pos.column = order[next].column;
        table.Set(&node, pos);
    }
    ++next;
    if (node.is_object() || node.is_array())
        for (const Json& child : node) AssignPositions(child, order, next, pos, table);
}

}  // namespace

std::unique_ptr<Json> ParseJsonWithPositions(const std::string& text, const std::string& file, PositionTable& table,
                                             std::string& error) {
    std::size_t consumed = 0;
    Builder builder(text, file, &consumed);
    CountingIterator first{text.data(), &consumed}, last{text.data() + text.size(), &consumed};
    bool ok = false;
    try {
        // The last two arguments reject text after the one value and let comments through.
        ok = Json::sax_parse(first, last, &builder, nlohmann::json::input_format_t::json, true, true);
    } catch (const std::exception& e) {
        builder.m_error = fmt::format("{}: bad JSON: {}", builder.PosAt(consumed).ToString(), e.what());
    }
    if (!ok || !builder.root) {
        error = builder.m_error.empty() ? file + ": bad JSON" : builder.m_error;
        return nullptr;
    }
    std::size_t next = 0;
    SourcePos pos{file};
    // Room for the whole document at once, so filling the table does not rehash on the way.
    table.Reserve(builder.order.size());
    AssignPositions(*builder.root, builder.order, next, pos, table);
    // Only the pointer moves; the values stay where they are, so the addresses just stored remain
    // right.
    return std::move(builder.root);
}

}  // namespace tb
