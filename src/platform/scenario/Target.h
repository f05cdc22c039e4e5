#pragma once
// A scenario target: where a command reads or acts, written `ROOT STEP*`.
//   ROOT  TypeName            the live component of that type
//         /Path/To/Object     an object by names from a scene root
//   STEP  .member  [N]  :TypeName
// The parser checks only the shape; whether the type, object, field or component exists is
// the executor's job, so it gets every name exactly as written.
//
// Object names in a path may hold anything but '/', '.', '[', ':', '"', '#' and blanks. A
// name that needs one of those goes in double quotes, with \" and \\ escapes:
//   /"Level 1"/Door.active     /Canvas/"v1.2 banner":Image.color
// Type and member names are identifiers (letters, digits, '_', not starting with a digit).
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tb::scenario {

enum class TargetRootKind { Type, Path };

struct MemberStep {
    std::string name;
    friend bool operator==(const MemberStep&, const MemberStep&) = default;
};

struct IndexStep {
    int index = 0;
    friend bool operator==(const IndexStep&, const IndexStep&) = default;
};

struct ComponentStep {
    std::string typeName;
    friend bool operator==(const ComponentStep&, const ComponentStep&) = default;
};

using TargetStep = std::variant<MemberStep, IndexStep, ComponentStep>;

struct Target {
    TargetRootKind rootKind = TargetRootKind::Type;
    std::string typeName;           // when rootKind is Type
    std::vector<std::string> path;  // when rootKind is Path: object names from a scene root
    std::vector<TargetStep> steps;
    friend bool operator==(const Target&, const Target&) = default;
};

// Parses one target word as written in a script (quoted path segments still quoted).
// On failure returns nothing and sets `error` to a reason that names the bad part.
std::optional<Target> ParseTarget(std::string_view word, std::string& error);

// The target as a script would write it; parsing the result gives the same target.
std::string ToString(const Target& target);
std::string ToString(const TargetStep& step);

// True for [A-Za-z_][A-Za-z0-9_]*.
bool IsIdentifier(std::string_view text);

// `text` in double quotes with '"' and '\' escaped.
std::string Quote(std::string_view text);

}  // namespace tb::scenario
