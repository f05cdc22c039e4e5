#pragma once
// A parsed scenario script: the file name and its commands in order, each with the line it was
// written on so the executor can report "FILE:LINE: ...". Only the shape is known here; types,
// objects, fields and operations are looked up when the script runs.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/scenario/Number.h"
#include "platform/scenario/Target.h"

namespace tb::scenario {

// ---- values -------------------------------------------------------------------------------

struct Vector3 {
    double x = 0, y = 0, z = 0;
    friend bool operator==(const Vector3&, const Vector3&) = default;
};

struct Color4 {
    double r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Color4&, const Color4&) = default;
};

// A Target appears only as the object argument of `call`.
using ScriptValue = std::variant<Number, std::string, bool, Vector3, Color4, Target>;

enum class CompareOp { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual, About };

enum class AdFormat { Interstitial, Rewarded, AppOpen };

// ---- conditions ---------------------------------------------------------------------------

// `pref KEY OP VALUE`
struct PrefCompare {
    std::string key;
    CompareOp op = CompareOp::Equal;
    Number value;
    friend bool operator==(const PrefCompare&, const PrefCompare&) = default;
};

// `pref KEY absent`, `pref KEY present`
struct PrefPresence {
    std::string key;
    bool present = false;
    friend bool operator==(const PrefPresence&, const PrefPresence&) = default;
};

// `active TARGET`, `inactive TARGET`
struct ActiveCheck {
    Target target;
    bool active = true;
    friend bool operator==(const ActiveCheck&, const ActiveCheck&) = default;
};

// `interactable TARGET`, `not-interactable TARGET`
struct InteractableCheck {
    Target target;
    bool interactable = true;
    friend bool operator==(const InteractableCheck&, const InteractableCheck&) = default;
};

// `focused TARGET`: the keyboard and pad focus ring shows on the button at TARGET.
struct FocusCheck {
    Target target;
    friend bool operator==(const FocusCheck&, const FocusCheck&) = default;
};

// `TARGET OP VALUE`; never holds a Target value.
struct TargetCompare {
    Target target;
    CompareOp op = CompareOp::Equal;
    ScriptValue value;
    friend bool operator==(const TargetCompare&, const TargetCompare&) = default;
};

// `scene == "NAME"`
struct SceneIs {
    std::string name;
    friend bool operator==(const SceneIs&, const SceneIs&) = default;
};

// `timescale == VALUE`
struct TimeScaleIs {
    Number value;
    friend bool operator==(const TimeScaleIs&, const TimeScaleIs&) = default;
};

enum class CountKind { LogLine, LogContains, Event, SdkCounter };

// `log "LINE" OP N`, `log-contains "TEXT" OP N`, `event "NAME" OP N`, `sdk "COUNTER" OP N`.
// The op is never About: counts are whole numbers.
struct CountCompare {
    CountKind kind = CountKind::LogLine;
    std::string text;
    CompareOp op = CompareOp::Equal;
    int count = 0;
    friend bool operator==(const CountCompare&, const CountCompare&) = default;
};

using Condition = std::variant<PrefCompare, PrefPresence, ActiveCheck, InteractableCheck, TargetCompare, SceneIs,
                               TimeScaleIs, CountCompare, FocusCheck>;

// ---- commands -----------------------------------------------------------------------------

inline constexpr double defaultUntilSeconds = 60;
inline constexpr double defaultDriveSeconds = 120;
inline constexpr double defaultWalkSeconds = 60;

struct StartCommand {
    std::optional<std::string> scene;  // empty: the boot scene
    friend bool operator==(const StartCommand&, const StartCommand&) = default;
};

struct FramesCommand {
    int count = 0;
    friend bool operator==(const FramesCommand&, const FramesCommand&) = default;
};

struct SecondsCommand {
    double seconds = 0;
    friend bool operator==(const SecondsCommand&, const SecondsCommand&) = default;
};

struct UntilCommand {
    Condition condition;
    double within = defaultUntilSeconds;
    friend bool operator==(const UntilCommand&, const UntilCommand&) = default;
};

// `call TARGET.Operation [ARG]`: target is everything before the last `.Operation`.
struct CallCommand {
    Target target;
    std::string operation;
    std::optional<ScriptValue> argument;
    friend bool operator==(const CallCommand&, const CallCommand&) = default;
};

struct PressCommand {
    Target target;
    friend bool operator==(const PressCommand&, const PressCommand&) = default;
};

struct SlideCommand {
    Target target;
    Number value;
    friend bool operator==(const SlideCommand&, const SlideCommand&) = default;
};

// Never holds a Target value.
struct SetCommand {
    Target target;
    ScriptValue value;
    friend bool operator==(const SetCommand&, const SetCommand&) = default;
};

enum class PrefType { Int, Float };

// For PrefType::Int the value is always an integer.
struct PrefCommand {
    PrefType type = PrefType::Int;
    std::string key;
    Number value;
    friend bool operator==(const PrefCommand&, const PrefCommand&) = default;
};

struct AxisCommand {
    std::string name;
    Number value;
    friend bool operator==(const AxisCommand&, const AxisCommand&) = default;
};

struct KeyCommand {
    std::string name;
    bool down = true;
    friend bool operator==(const KeyCommand&, const KeyCommand&) = default;
};

struct ButtonCommand {
    std::string name;
    friend bool operator==(const ButtonCommand&, const ButtonCommand&) = default;
};

struct AdsReadyCommand {
    AdFormat format = AdFormat::Interstitial;
    bool ready = true;
    friend bool operator==(const AdsReadyCommand&, const AdsReadyCommand&) = default;
};

inline constexpr const char* defaultAdErrorCode = "NoFill";

struct AdsFailCommand {
    AdFormat format = AdFormat::Interstitial;
    int count = 0;
    std::string code = defaultAdErrorCode;
    friend bool operator==(const AdsFailCommand&, const AdsFailCommand&) = default;
};

struct AdsFinishCommand {
    bool reward = false;
    friend bool operator==(const AdsFinishCommand&, const AdsFinishCommand&) = default;
};

// `window focus off|on`: the window loses the player (another window took the focus, or it
// was minimised) or has them back.
struct WindowFocusCommand {
    bool focused = true;
    friend bool operator==(const WindowFocusCommand&, const WindowFocusCommand&) = default;
};

// `pad button NAME`: the scripted game controller's button (SDL's names: a, b, x, y, back,
// start, leftshoulder, rightshoulder, dpup, dpdown, dpleft, dpright) goes down at once and up
// after the next frame. `pad axis NAME VALUE`: its axis (leftx, lefty, rightx, righty,
// lefttrigger, righttrigger) holds VALUE until changed. `pad unplug`: it is pulled out.
enum class PadAction { Button, Axis, Unplug };
struct PadCommand {
    PadAction action = PadAction::Button;
    std::string name;
    Number value;
    friend bool operator==(const PadCommand&, const PadCommand&) = default;
};

// `keypress NAME`: a menu key (Up, Down, Left, Right, Return, Escape) pressed and let go.
struct KeyPressCommand {
    std::string name;
    friend bool operator==(const KeyPressCommand&, const KeyPressCommand&) = default;
};

struct DriveToCommand {
    Target target;
    double within = defaultDriveSeconds;
    friend bool operator==(const DriveToCommand&, const DriveToCommand&) = default;
};

struct WalkToCommand {
    Target target;
    double within = defaultWalkSeconds;
    friend bool operator==(const WalkToCommand&, const WalkToCommand&) = default;
};

struct ScreenshotCommand {
    std::string file;
    friend bool operator==(const ScreenshotCommand&, const ScreenshotCommand&) = default;
};

struct PrintCommand {
    Target target;
    friend bool operator==(const PrintCommand&, const PrintCommand&) = default;
};

struct ExpectCommand {
    Condition condition;
    friend bool operator==(const ExpectCommand&, const ExpectCommand&) = default;
};

using Command =
    std::variant<StartCommand, FramesCommand, SecondsCommand, UntilCommand, CallCommand, PressCommand, SlideCommand,
                 SetCommand, PrefCommand, AxisCommand, KeyCommand, ButtonCommand, AdsReadyCommand, AdsFailCommand,
                 AdsFinishCommand, WindowFocusCommand, DriveToCommand, WalkToCommand, ScreenshotCommand, PrintCommand,
                 ExpectCommand, PadCommand, KeyPressCommand>;

struct ScriptLine {
    int line = 0;  // 1-based line in the file
    Command command;
    friend bool operator==(const ScriptLine&, const ScriptLine&) = default;
};

struct ScenarioScript {
    std::string fileName;
    std::vector<ScriptLine> commands;
};

// ---- text, for messages ("expected pref Coins == 3, got 2") and for printing a script ------

std::string ToString(CompareOp op);
std::string ToString(AdFormat format);
std::string ToString(const ScriptValue& value);
std::string ToString(const Condition& condition);
// The command as a line of script; parsing it gives the same command.
std::string ToString(const Command& command);
// The command's first word: "frames", "drive-to", "ads".
std::string CommandName(const Command& command);

}  // namespace tb::scenario
