// The text of conditions and values, as "expected ..., got ..." messages show them.
#include <gtest/gtest.h>

#include "ScenarioTestSupport.h"

namespace tb::scenario {
namespace {

using namespace tb::scenario::testing;

TEST(ToStringOfConditions, ReadsLikeTheScriptLine) {
    struct Case {
        Condition condition;
        const char* text;
    };
    // The bool in the presence, active and interactable checks selects the word, as false gives
    // absent, inactive and not-interactable. Pref keys are quoted when they need it (Coins bare,
    // "Level 2" quoted), but scene, log, event and sdk names are quoted even when plain, as "err"
    // shows. A lone float keeps its point, 2 printing as 2.0, while the parts of a vector or
    // colour print as short as they can: 1 -2.5 3.
    const Case cases[] = {
        {PrefCompare{"Coins", CompareOp::GreaterEqual, Int(3)}, "pref Coins >= 3"},
        {PrefCompare{"Level 2", CompareOp::About, Float(0.5)}, "pref \"Level 2\" ~= 0.5"},
        {PrefPresence{"Coins", false}, "pref Coins absent"},
        {PrefPresence{"Coins", true}, "pref Coins present"},
        {ActiveCheck{Type("Menu").Member("Panel"), false}, "inactive Menu.Panel"},
        {InteractableCheck{Path({"Canvas", "Play"}), false}, "not-interactable /Canvas/Play"},
        {TargetCompare{Type("Car").Member("position"), CompareOp::About, Vector3{1, -2.5, 3}},
         "Car.position ~= 1 -2.5 3"},
        {TargetCompare{Path({"Img"}).Member("color"), CompareOp::Equal, Color4{1, 0.5, 0, 1}},
         "/Img.color == 1 0.5 0 1"},
        {TargetCompare{Type("T").Member("text"), CompareOp::NotEqual, std::string("a \"b\"")},
         "T.text != \"a \\\"b\\\"\""},
        {TargetCompare{Type("T").Member("on"), CompareOp::Equal, true}, "T.on == true"},
        {TargetCompare{Type("T").Member("f"), CompareOp::Less, Float(2)}, "T.f < 2.0"},
        {SceneIs{"Main_menu"}, "scene == \"Main_menu\""},
        {TimeScaleIs{Int(0)}, "timescale == 0"},
        {CountCompare{CountKind::LogLine, "COins YOLO", CompareOp::Equal, 1}, "log \"COins YOLO\" == 1"},
        {CountCompare{CountKind::LogContains, "err", CompareOp::Greater, 0}, "log-contains \"err\" > 0"},
        {CountCompare{CountKind::Event, "level_start", CompareOp::LessEqual, 2}, "event \"level_start\" <= 2"},
        {CountCompare{CountKind::SdkCounter, "show:rewarded", CompareOp::NotEqual, 0}, "sdk \"show:rewarded\" != 0"},
    };
    for (const Case& c : cases) EXPECT_EQ(ToString(c.condition), c.text);
}

TEST(ToStringOfValues, KeepsIntegerAndFloatApartAndReadsBack) {
    EXPECT_EQ(ToString(ScriptValue{Int(-7)}), "-7");
    // The added ".0" marks the type: without it, a float of 3 would print the same text as the
    // integer 3 and read back as one.
    EXPECT_EQ(ToString(ScriptValue{Float(3)}), "3.0");
    EXPECT_EQ(ToString(ScriptValue{Float(0.1)}), "0.1");
    EXPECT_EQ(ToString(ScriptValue{Float(1e20)}), "1e+20");
    EXPECT_EQ(ToString(ScriptValue{Target(Type("A").Index(1))}), "A[1]");
    // Large or tiny floats print in a form the parser takes back as the same float.
    for (double v : {1e20, 3e9, -1e-7, 123456789.125, 5e-324}) {
        // The line goes through the whole parser, and the result is compared exactly, so a form
        // that loses a digit fails. The list covers a value beyond 32-bit integers (3e9), a
        // negative exponent, and 5e-324, the smallest positive double.
        std::string line = "axis H " + ToString(Float(v));
        EXPECT_EQ(ParseOne(line), Command(AxisCommand{"H", Float(v)})) << line;
    }
}

TEST(ToStringOfCommands, OmitDefaultsAndKeepChosenValues) {
    // A time limit of 60 is the default for until and is left out, while 5 prints as "within 5".
    // For drive-to the omitted limit is 120, so the default belongs to the command and is not
    // shared.
    EXPECT_EQ(ToString(Command(UntilCommand{SceneIs{"A"}, 60})), "until scene == \"A\"");
    EXPECT_EQ(ToString(Command(UntilCommand{SceneIs{"A"}, 5})), "until scene == \"A\" within 5");
    EXPECT_EQ(ToString(Command(DriveToCommand{Path({"End"}), 120})), "drive-to /End");
    // The limit prints as a plain decimal with ".0" here, whereas 1e20 above prints with an
    // exponent.
    EXPECT_EQ(ToString(Command(WalkToCommand{Path({"End"}), 1e10})), "walk-to /End within 10000000000.0");
    // The reason "NoFill" is the default and disappears; the count stays, even at 1.
    EXPECT_EQ(ToString(Command(AdsFailCommand{AdFormat::AppOpen, 1, "NoFill"})), "ads fail appopen 1");
    EXPECT_EQ(ToString(Command(CallCommand{Path({"A b"}), "Go", ScriptValue{Int(2)}})), "call /\"A b\".Go 2");
    // The name is the first word of the script line, so the ads commands share "ads" and their
    // second word is not part of it.
    EXPECT_EQ(CommandName(Command(AdsFinishCommand{true})), "ads");
    EXPECT_EQ(CommandName(Command(DriveToCommand{})), "drive-to");
    EXPECT_EQ(CommandName(Command(WindowFocusCommand{false})), "window");
}

}  // namespace
}  // namespace tb::scenario
