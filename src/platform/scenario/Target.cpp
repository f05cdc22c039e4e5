/*
 * Turns one word of a script into a Target and back into text. ParseTarget reads the root, either
 * a path or a type name, then takes steps until the word is used up. The readers share one index
 * `i` into the word, and each leaves it just past what it took when it succeeds. A reader that
 * returns false has set `error`, and ParseTarget then drops the partly filled Target. ToString
 * writes the same grammar.
 */
#include "platform/scenario/Target.h"

#include <fmt/format.h>

#include "platform/scenario/Number.h"
#include "platform/scenario/Words.h"

namespace tb::scenario {
namespace {

bool IsStepStart(char c) {
    return c == '.' || c == '[' || c == ':';
}

// Characters an unquoted object name cannot hold.
bool EndsPlainName(char c) {
    // Both ReadPathSegment and NeedsQuotes rely on this set, so a name that is printed bare is
    // also read back whole. A ']' is not in it: `/a]b` is one plain name.
    return c == '/' || IsStepStart(c) || c == '"' || c == '#' || IsBlank(c);
}

bool NeedsQuotes(std::string_view name) {
    if (name.empty()) return true;
    for (char c : name)
        if (EndsPlainName(c)) return true;
    return false;
}

// Stops only at '.', '[' or ':', so a stray '/' or quote stays in the result and the caller's
// IsIdentifier test refuses it.
std::string_view ReadUntilStep(std::string_view word, std::size_t& i) {
    std::size_t start = i;
    while (i < word.size() && !IsStepStart(word[i])) ++i;
    return word.substr(start, i - start);
}

bool ReadPathSegment(std::string_view word, std::size_t& i, Target& target, std::string& error) {
    ++i;  // the '/'
    if (i < word.size() && word[i] == '"') {
        // ReadQuoted moves `i` past the closing quote, so a '/' or '.' inside the quotes is never
        // taken for a separator: `/"v1.2"/Door` gives the names v1.2 and Door.
        std::optional<std::string> name = ReadQuoted(word, i, error);
        if (!name) return false;
        if (name->empty()) {
            error = "empty object name \"\" in the path";
            return false;
        }
        target.path.push_back(std::move(*name));
        return true;
    }
    std::size_t start = i;
    while (i < word.size() && !EndsPlainName(word[i])) ++i;
    // Nothing was read: `//Door` and a trailing '/' are reported as an empty name, while `/.x` is
    // told that '.' cannot start one.
    if (i == start) {
        error = i < word.size() && word[i] != '/'
                    ? fmt::format("'{}' cannot start an object name (quote the name)", word[i])
                    : std::string("empty object name in the path");
        return false;
    }
    target.path.emplace_back(word.substr(start, i - start));
    return true;
}

bool ReadPath(std::string_view word, std::size_t& i, Target& target, std::string& error) {
    target.rootKind = TargetRootKind::Path;
    while (i < word.size() && word[i] == '/')
        if (!ReadPathSegment(word, i, target, error)) return false;
    // Only a step or the end may follow a path, so `/"Level 1"x` stops here at the 'x'.
    // path.back() exists because ParseTarget calls this only when the word starts with '/', and
    // the loop has then added at least one name.
    if (i < word.size() && !IsStepStart(word[i])) {
        error = fmt::format("unexpected '{}' after object name '{}' (quote names that hold it)", word[i],
                            target.path.back());
        return false;
    }
    return true;
}

bool ReadTypeRoot(std::string_view word, std::size_t& i, Target& target, std::string& error) {
    std::string_view name = ReadUntilStep(word, i);
    if (name.empty()) {
        error = "a target starts with a type name or '/'";
        return false;
    }
    if (!IsIdentifier(name)) {
        // A '/' in the name, as in `Canvas/Door`, suggests a path without its leading '/', so the
        // message says how a path starts.
        error = name.find('/') != std::string_view::npos
                    ? fmt::format("'{}' is not a type name (a path starts with '/')", name)
                    : fmt::format("'{}' is not a type name", name);
        return false;
    }
    target.rootKind = TargetRootKind::Type;
    target.typeName = std::string(name);
    return true;
}

bool ReadIndex(std::string_view word, std::size_t& i, Target& target, std::string& error) {
    std::size_t close = word.find(']', i);
    if (close == std::string_view::npos) {
        error = "'[' without a closing ']'";
        return false;
    }
    // `i` is at the '[' and `close` at the first ']' after it: for `[12]` they are 3 apart, which
    // leaves the 2 characters `12`.
    std::string_view digits = word.substr(i + 1, close - i - 1);
    Number n;
    if (ParseNumber(digits, n) != NumberStatus::Ok || !n.isInteger || n.value < 0) {
        error = fmt::format("bad index '[{}]': expected a whole number >= 0", digits);
        return false;
    }
    target.steps.emplace_back().emplace<IndexStep>(IndexStep{n.AsInt()});
    i = close + 1;
    return true;
}

// Expects word[i] to be '.', '[' or ':'. A name runs to the next of these, so `.a:B` is read by
// two calls, one step each.
bool ReadStep(std::string_view word, std::size_t& i, Target& target, std::string& error) {
    char kind = word[i];
    if (kind == '[') return ReadIndex(word, i, target, error);
    ++i;
    std::string_view name = ReadUntilStep(word, i);
    if (!IsIdentifier(name)) {
        const char* what = kind == '.' ? "member" : "type";
        error = name.empty() ? fmt::format("missing {} name after '{}'", what, kind)
                             : fmt::format("'{}' is not a {} name", name, what);
        return false;
    }
    if (kind == '.')
        target.steps.push_back(MemberStep{std::string(name)});
    else
        target.steps.push_back(ComponentStep{std::string(name)});
    return true;
}

}  // namespace

bool IsIdentifier(std::string_view text) {
    if (text.empty() || (text[0] >= '0' && text[0] <= '9')) return false;
    for (char c : text) {
        // Plain ASCII ranges keep the result independent of the locale; a letter outside ASCII is
        // refused.
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

std::string Quote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        // The backslash needs escaping as much as the quote, since ReadQuoted takes a lone one for
        // the start of an escape. The text a"b becomes "a\"b".
        if (c == '"' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

std::optional<Target> ParseTarget(std::string_view word, std::string& error) {
    if (word.empty()) {
        error = "empty target";
        return std::nullopt;
    }
    Target target;
    std::size_t i = 0;
    bool rootOk = word[0] == '/' ? ReadPath(word, i, target, error) : ReadTypeRoot(word, i, target, error);
    if (!rootOk) return std::nullopt;
    // Each successful ReadStep moves `i` forward by at least one character, so the loop ends.
    while (i < word.size()) {
        if (!IsStepStart(word[i])) {  // only an index can end just before another character
            error = fmt::format("unexpected '{}' after '{}'", word[i], word.substr(0, i));
            return std::nullopt;
        }
        if (!ReadStep(word, i, target, error)) return std::nullopt;
    }
    return target;
}

std::string ToString(const TargetStep& step) {
    if (auto* m = std::get_if<MemberStep>(&step)) return "." + m->name;
    if (auto* n = std::get_if<IndexStep>(&step)) return fmt::format("[{}]", n->index);
    // ComponentStep is the only kind left here. A new kind in the variant needs its own branch
    // above, or std::get throws std::bad_variant_access.
    return ":" + std::get<ComponentStep>(step).typeName;
}

std::string ToString(const Target& target) {
    std::string out;
    if (target.rootKind == TargetRootKind::Type) out = target.typeName;
    for (const std::string& name : target.path) {
        out += '/';
        // For the names `Level 1` and `Door` this gives `/"Level 1"/Door`: the blank forces quotes
        // on the first only.
        out += NeedsQuotes(name) ? Quote(name) : name;
    }
    for (const TargetStep& step : target.steps) out += ToString(step);
    return out;
}

}  // namespace tb::scenario
