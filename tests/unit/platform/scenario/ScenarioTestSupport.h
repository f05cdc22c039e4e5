#pragma once
// Builders that spell out expected targets and a one-line parse for the scenario tests.
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/scenario/ScenarioParser.h"

namespace tb::scenario {

// Readable failure output: the command as script text, plus its kind.
inline void PrintTo(const Command& command, std::ostream* os) {
    *os << "[" << CommandName(command) << "] " << ToString(command);
}

}  // namespace tb::scenario

namespace tb::scenario::testing {

struct TargetBuilder {
    Target target;
    TargetBuilder& Member(std::string name) {
        Add(MemberStep{std::move(name)});
        return *this;
    }
    TargetBuilder& Index(int index) {
        Add(IndexStep{index});
        return *this;
    }
    TargetBuilder& As(std::string typeName) {
        Add(ComponentStep{std::move(typeName)});
        return *this;
    }
    operator Target() const { return target; }

private:
    // Rebuilding the vector rather than growing it in place keeps GCC 12 at -O2 from a false
    // "may be used uninitialized" inside the variant's string.
    void Add(TargetStep step) {
        std::vector<TargetStep> steps(target.steps.begin(), target.steps.end());
        steps.push_back(std::move(step));
        target.steps = std::move(steps);
    }
};

inline TargetBuilder Type(std::string typeName) {
    TargetBuilder b;
    b.target.rootKind = TargetRootKind::Type;
    b.target.typeName = std::move(typeName);
    return b;
}

inline TargetBuilder Path(std::vector<std::string> names) {
    TargetBuilder b;
    b.target.rootKind = TargetRootKind::Path;
    b.target.path = std::move(names);
    return b;
}

inline Number Int(int v) {
    return Number{static_cast<double>(v), true};
}
inline Number Float(double v) {
    return Number{v, false};
}

// The single command of a one-line script; fails the test when it does not parse.
inline Command ParseOne(std::string_view line) {
    ParseResult result = ParseScenario(line, "one.scn");
    if (!result.Ok()) {
        ADD_FAILURE() << "'" << line << "' did not parse: " << result.Error().Message();
        return FramesCommand{-1};
    }
    if (result.Script().commands.size() != 1) {
        ADD_FAILURE() << "'" << line << "' gave " << result.Script().commands.size() << " commands";
        return FramesCommand{-1};
    }
    return result.Script().commands[0].command;
}

// The error message for a script expected to fail.
inline std::string ErrorOf(std::string_view text, std::string fileName = "bad.scn") {
    ParseResult result = ParseScenario(text, std::move(fileName));
    if (result.Ok()) {
        ADD_FAILURE() << "'" << text << "' parsed but should not have";
        return {};
    }
    return result.Error().Message();
}

}  // namespace tb::scenario::testing
