/*
 * Writes parsed commands, conditions and values back as script text. The ToString overloads use
 * std::visit with one lambda per variant alternative and nest: the text of a command contains that
 * of its condition, target or value. Names are quoted where a bare word would not read back, and
 * time limits or error codes equal to their defaults are left out. CommandName gives just the
 * first word, from a table indexed by the variant, and the order check in ScenarioParser.cpp
 * relies on it.
 */
#include "platform/scenario/ScenarioScript.h"

#include <cmath>
#include <iterator>

#include <fmt/format.h>

#include "platform/scenario/Words.h"

namespace tb::scenario {
namespace {

// Inherits the call operators of the lambdas passed in, so overload resolution picks the one for
// the type std::visit hands over. The using line is needed: without it, a call that finds
// operators in different bases would be ambiguous.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Clang before 17 deduces no aggregate's template arguments by itself.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// Whole numbers without a fraction where that still parses back (inside int range).
std::string DoubleText(double v) {
    // 45.0 becomes `45`, while 0.5 stays `0.5`. The 1e9 bound keeps the cast inside int range and
    // also turns away infinity, which equals its own trunc; NaN fails the first test.
    if (std::trunc(v) == v && std::fabs(v) < 1e9) return fmt::format("{}", static_cast<int>(v));
    return ToString(Number{v, false});
}

// Names (keys, axes, files) stay bare where a bare word reads back the same.
std::string NameText(const std::string& name) {
    // An empty name must be quoted, or it would vanish from the line and the next word would take
    // its place.
    bool bare = !name.empty();
    for (char c : name)
        if (IsBlank(c) || c == '"' || c == '#') bare = false;
    return bare ? name : Quote(name);
}

// Leaves out a limit equal to the default. The caller must pass the same constant that the
// command's reader hands to Within, or the shortened line would read back with another limit.
std::string WithinText(double within, double byDefault) {
    return within == byDefault ? std::string() : " within " + DoubleText(within);
}

const char* CountKeyword(CountKind kind) {
    switch (kind) {
        case CountKind::LogLine:
            return "log";
        case CountKind::LogContains:
            return "log-contains";
        case CountKind::Event:
            return "event";
        case CountKind::SdkCounter:
            return "sdk";
    }
    // Reached only if `kind` holds none of the values above.
    return "?";
}

// Joins again what ReadCall split: target Door and operation Open give `call Door.Open`, followed
// by the argument if there is one.
std::string CallText(const CallCommand& c) {
    std::string out = fmt::format("call {}.{}", ToString(c.target), c.operation);
    if (c.argument) out += " " + ToString(*c.argument);
    return out;
}

std::string AdsText(const AdsFailCommand& c) {
    std::string out = fmt::format("ads fail {} {}", ToString(c.format), c.count);
    // The code is the last word and optional in the script, so the default one can be dropped
    // without shifting other arguments.
    if (c.code != defaultAdErrorCode) out += " " + NameText(c.code);
    return out;
}

}  // namespace

std::string ToString(CompareOp op) {
    switch (op) {
        case CompareOp::Equal:
            return "==";
        case CompareOp::NotEqual:
            return "!=";
        case CompareOp::Less:
            return "<";
        case CompareOp::LessEqual:
            return "<=";
        case CompareOp::Greater:
            return ">";
        case CompareOp::GreaterEqual:
            return ">=";
        case CompareOp::About:
            return "~=";
    }
    return "?";
}

// The words are the ones ReadAdFormat accepts and must change together with its list.
std::string ToString(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
        case AdFormat::AppOpen:
            return "appopen";
    }
    return "?";
}

// Strings are quoted here even where a bare word would do, so the string "true" and the bool true
// give different text. A vector is three plain numbers with spaces between them, a color four.
std::string ToString(const ScriptValue& value) {
    return std::visit(
        Overloaded{
            [](const Number& n) { return ToString(n); },
            [](const std::string& s) { return Quote(s); },
            [](bool b) { return std::string(b ? "true" : "false"); },
            [](const Vector3& v) { return fmt::format("{} {} {}", DoubleText(v.x), DoubleText(v.y), DoubleText(v.z)); },
            [](const Color4& c) {
                return fmt::format("{} {} {} {}", DoubleText(c.r), DoubleText(c.g), DoubleText(c.b), DoubleText(c.a));
            },
            [](const Target& t) { return ToString(t); },
        },
        value);
}

// Reverses ParseCondition. Keyword pairs such as active and inactive come from one struct with a
// flag. No `within` appears here, as the limit belongs to the until command and not to its
// condition.
std::string ToString(const Condition& condition) {
    return std::visit(
        Overloaded{
            [](const PrefCompare& c) {
                return fmt::format("pref {} {} {}", NameText(c.key), ToString(c.op), ToString(c.value));
            },
            [](const PrefPresence& c) {
                return fmt::format("pref {} {}", NameText(c.key), c.present ? "present" : "absent");
            },
            [](const ActiveCheck& c) {
                return fmt::format("{} {}", c.active ? "active" : "inactive", ToString(c.target));
            },
            [](const FocusCheck& c) { return "focused " + ToString(c.target); },
            [](const InteractableCheck& c) {
                return fmt::format("{} {}", c.interactable ? "interactable" : "not-interactable", ToString(c.target));
            },
            [](const TargetCompare& c) {
                return fmt::format("{} {} {}", ToString(c.target), ToString(c.op), ToString(c.value));
            },
            [](const SceneIs& c) { return fmt::format("scene == {}", Quote(c.name)); },
            [](const TimeScaleIs& c) { return fmt::format("timescale == {}", ToString(c.value)); },
            [](const CountCompare& c) {
                // The text is quoted even when it is simple, which also covers the empty text
                // allowed for logs. An event Win counted at least twice prints as `event "Win" >=
                // 2`.
                return fmt::format("{} {} {} {}", CountKeyword(c.kind), Quote(c.text), ToString(c.op), c.count);
            },
        },
        condition);
}

// An alternative of Command without a matching lambda does not compile, so a new command type
// needs one here, along with a name in CommandName and a reader in CommandParser.cpp.
std::string ToString(const Command& command) {
    return std::visit(
        Overloaded{
            [](const StartCommand& c) { return c.scene ? "start " + NameText(*c.scene) : std::string("start"); },
            [](const FramesCommand& c) { return fmt::format("frames {}", c.count); },
            [](const SecondsCommand& c) { return "seconds " + DoubleText(c.seconds); },
            [](const UntilCommand& c) {
                // The condition comes before the limit, the order in which ReadUntil takes them.
                return "until " + ToString(c.condition) + WithinText(c.within, defaultUntilSeconds);
            },
            [](const CallCommand& c) { return CallText(c); },
            [](const PressCommand& c) { return "press " + ToString(c.target); },
            [](const SlideCommand& c) { return fmt::format("slide {} {}", ToString(c.target), ToString(c.value)); },
            [](const SetCommand& c) { return fmt::format("set {} {}", ToString(c.target), ToString(c.value)); },
            [](const PrefCommand& c) {
                // The value carries its own isInteger, so a float preference written as `3` prints
                // as `3` and not as `3.0`.
                return fmt::format("pref {} {} {}", c.type == PrefType::Int ? "int" : "float", NameText(c.key),
                                   ToString(c.value));
            },
            [](const AxisCommand& c) { return fmt::format("axis {} {}", NameText(c.name), ToString(c.value)); },
            [](const KeyCommand& c) { return fmt::format("key {} {}", NameText(c.name), c.down ? "down" : "up"); },
            [](const ButtonCommand& c) { return "button " + NameText(c.name); },
            [](const AdsReadyCommand& c) {
                return fmt::format("ads ready {} {}", ToString(c.format), c.ready ? "on" : "off");
            },
            [](const AdsFailCommand& c) { return AdsText(c); },
            [](const AdsFinishCommand& c) {
                return std::string(c.reward ? "ads finish reward" : "ads finish noreward");
            },
            [](const WindowFocusCommand& c) { return std::string(c.focused ? "window focus on" : "window focus off"); },
            [](const DriveToCommand& c) {
                return "drive-to " + ToString(c.target) + WithinText(c.within, defaultDriveSeconds);
            },
            [](const WalkToCommand& c) {
                return "walk-to " + ToString(c.target) + WithinText(c.within, defaultWalkSeconds);
            },
            [](const ScreenshotCommand& c) { return "screenshot " + NameText(c.file); },
            [](const PrintCommand& c) { return "print " + ToString(c.target); },
            [](const ExpectCommand& c) { return "expect " + ToString(c.condition); },
            [](const PadCommand& c) {
                // The fields in use depend on the action: the name for a button, name and value
                // for an axis, neither for unplug, which takes the default branch.
                switch (c.action) {
                    case PadAction::Button:
                        return "pad button " + NameText(c.name);
                    case PadAction::Axis:
                        return fmt::format("pad axis {} {}", NameText(c.name), ToString(c.value));
                    default:
                        return std::string("pad unplug");
                }
            },
            [](const KeyPressCommand& c) { return "keypress " + NameText(c.name); },
        },
        command);
}

// The index is the position of the held type in the Command variant, so the names must follow that
// order. ads stands there three times, once for each of its command types, which lets StartOrder
// treat them as one.
std::string CommandName(const Command& command) {
    static constexpr const char* names[] = {"start",      "frames", "seconds", "until",  "call",     "press",
                                            "slide",      "set",    "pref",    "axis",   "key",      "button",
                                            "ads",        "ads",    "ads",     "window", "drive-to", "walk-to",
                                            "screenshot", "print",  "expect",  "pad",    "keypress"};
    // Catches a missing or surplus name, but not two names in swapped places.
    static_assert(std::size(names) == std::variant_size_v<Command>);
    return names[command.index()];
}

}  // namespace tb::scenario
