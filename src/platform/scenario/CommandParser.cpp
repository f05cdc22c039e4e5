/*
 * Turns the words of one script line into a Command. ParseCommand takes the first word, looks up
 * its reader in a table, lets the reader pull its arguments from the shared WordCursor and then
 * closes the line with End. Readers share the cursor's position, so they must take arguments in
 * the order they are written. Some arguments are read inside the braces of the result, whose
 * elements are evaluated left to right.
 */
#include <fmt/format.h>

#include "platform/scenario/LineParser.h"

namespace tb::scenario {
namespace {

using CommandReader = Command (*)(WordCursor&);

Command ReadStart(WordCursor& c) {
    if (c.AtEnd()) return StartCommand{};
    return StartCommand{c.Name("scene name")};
}

Command ReadFrames(WordCursor& c) {
    return FramesCommand{c.Count("frame count")};
}
Command ReadSeconds(WordCursor& c) {
    return SecondsCommand{c.Seconds("number of seconds")};
}

// The condition reader has to stop after its own words, since a time limit may follow on the same
// line; defaultUntilSeconds is the fallback.
Command ReadUntil(WordCursor& c) {
    Condition condition = ParseCondition(c);
    return UntilCommand{std::move(condition), c.Within(defaultUntilSeconds)};
}

Command ReadCall(WordCursor& c) {
    const Word& word = c.Take("TARGET.Operation");
    Target target = c.ToTarget(word, "call target");
    // The word is parsed as one target and its last step split off as the operation: in
    // `Door.Open`, Open is the operation and Door stays as the target. A word with no steps, or
    // one ending in another kind of step, is refused.
    auto* operation = target.steps.empty() ? nullptr : std::get_if<MemberStep>(&target.steps.back());
    if (!operation) c.FailBad("call target", word, "expected TARGET.Operation");
    // Copies `target` instead of moving it, because `operation` points into target.steps; only the
    // copy then loses its last step.
    CallCommand call{target, operation->name, std::nullopt};
    call.target.steps.pop_back();
    if (!c.AtEnd()) call.argument = c.Value("argument", ValueSlot::Argument);
    return call;
}

Command ReadPress(WordCursor& c) {
    return PressCommand{c.TargetWord("button target")};
}

Command ReadSlide(WordCursor& c) {
    Target target = c.TargetWord("slider target");
    return SlideCommand{std::move(target), c.NumberWord("slider value")};
}

Command ReadSet(WordCursor& c) {
    Target target = c.TargetWord("target");
    return SetCommand{std::move(target), c.Value("value", ValueSlot::Field)};
}

Command ReadPref(WordCursor& c) {
    auto type = c.Choice("preference type", {"int", "float"}) == 0 ? PrefType::Int : PrefType::Float;
    std::string key = c.Name("preference key");
    Number value = c.NumberWord("preference value");
    // `pref int KEY 3.0` fails here although its value is whole, as isInteger records how the
    // number was written. A float preference takes `3` as well.
    if (type == PrefType::Int && !value.isInteger) c.FailBad("int value", c.Last(), "expected a whole number");
    return PrefCommand{type, std::move(key), value};
}

Command ReadAxis(WordCursor& c) {
    std::string name = c.Name("axis name");
    return AxisCommand{std::move(name), c.NumberWord("axis value")};
}

Command ReadKey(WordCursor& c) {
    std::string name = c.Name("key name");
    return KeyCommand{std::move(name), c.Choice("key action", {"down", "up"}) == 0};
}

Command ReadButton(WordCursor& c) {
    return ButtonCommand{c.Name("button name")};
}

AdFormat ReadAdFormat(WordCursor& c) {
    // The index of the chosen word becomes the enum value, so this list must stay in the order of
    // AdFormat's enumerators.
    return static_cast<AdFormat>(c.Choice("ad format", {"interstitial", "rewarded", "appopen"}));
}

Command ReadAds(WordCursor& c) {
    switch (c.Choice("ads action", {"ready", "fail", "finish"})) {
        case 0: {
            AdFormat format = ReadAdFormat(c);
            return AdsReadyCommand{format, c.Choice("ad state", {"on", "off"}) == 0};
        }
        case 1: {
            AdsFailCommand fail;
            fail.format = ReadAdFormat(c);
            fail.count = c.Count("number of failing loads");
            if (!c.AtEnd()) fail.code = c.Name("error code");
            return fail;
        }
        default:
            return AdsFinishCommand{c.Choice("ad outcome", {"reward", "noreward"}) == 0};
    }
}

Command ReadWindow(WordCursor& c) {
    // There is a single event, so the index is dropped; the call is still needed to consume the
    // word before on or off is read.
    c.Choice("window event", {"focus"});
    return WindowFocusCommand{c.Choice("window focus", {"on", "off"}) == 0};
}

Command ReadPad(WordCursor& c) {
    PadCommand pad;
    // Cast from the word's index as in ReadAdFormat, so the words must follow PadAction's order.
    // unplug takes no further words, button takes a name, axis a name and a value.
    pad.action = static_cast<PadAction>(c.Choice("pad action", {"button", "axis", "unplug"}));
    if (pad.action == PadAction::Unplug) return pad;
    pad.name = c.Name(pad.action == PadAction::Button ? "pad button name" : "pad axis name");
    if (pad.action == PadAction::Axis) pad.value = c.NumberWord("pad axis value");
    return pad;
}

Command ReadKeyPress(WordCursor& c) {
    return KeyPressCommand{c.Name("key name")};
}

Command ReadDriveTo(WordCursor& c) {
    Target target = c.TargetWord("destination target");
    return DriveToCommand{std::move(target), c.Within(defaultDriveSeconds)};
}

Command ReadWalkTo(WordCursor& c) {
    Target target = c.TargetWord("destination target");
    return WalkToCommand{std::move(target), c.Within(defaultWalkSeconds)};
}

Command ReadScreenshot(WordCursor& c) {
    return ScreenshotCommand{c.Name("file name")};
}
Command ReadPrint(WordCursor& c) {
    return PrintCommand{c.TargetWord("target")};
}
Command ReadExpect(WordCursor& c) {
    return ExpectCommand{ParseCondition(c)};
}

CommandReader FindReader(std::string_view name) {
    static constexpr std::pair<std::string_view, CommandReader> readers[] = {
        {"start", ReadStart},       {"frames", ReadFrames},    {"seconds", ReadSeconds}, {"until", ReadUntil},
        {"call", ReadCall},         {"press", ReadPress},      {"slide", ReadSlide},     {"set", ReadSet},
        {"pref", ReadPref},         {"axis", ReadAxis},        {"key", ReadKey},         {"button", ReadButton},
        {"ads", ReadAds},           {"drive-to", ReadDriveTo}, {"walk-to", ReadWalkTo},  {"screenshot", ReadScreenshot},
        {"print", ReadPrint},       {"expect", ReadExpect},    {"window", ReadWindow},   {"pad", ReadPad},
        {"keypress", ReadKeyPress},
    };
    for (const auto& [commandName, reader] : readers)
        if (commandName == name) return reader;
    return nullptr;
}

}  // namespace

Command ParseCommand(const std::vector<Word>& words) {
    WordCursor cursor(words);
    const Word& name = cursor.Take("command");
    // A quoted name is not looked up, so `"start"` written with its quotes is an unknown command.
    CommandReader reader = name.quoted ? nullptr : FindReader(name.raw);
    // Fail must throw, because a null reader would be called on the next line.
    if (!reader) cursor.Fail(fmt::format("unknown command {}", Shown(name.raw)));
    Command command = reader(cursor);
    // The readers do not check for surplus words themselves, so it is done once here, after they
    // return.
    cursor.End();
    return command;
}

}  // namespace tb::scenario
