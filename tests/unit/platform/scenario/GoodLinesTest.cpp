// Every command and condition form, parsed from one line into its fields.
#include <gtest/gtest.h>

#include "ScenarioTestSupport.h"

namespace tb::scenario {
namespace {

using namespace tb::scenario::testing;

// Holds tables that pair one script line with the Command it must parse to, and runs every entry
// through two checks: the line parses to the expected value, and the expected value printed by
// ToString parses back to itself. Both go through ParseOne, which records a failure and returns
// FramesCommand{-1} when a line does not give exactly one command. An entry added to either table
// gets both checks without further code. The plain tests after the tables cover what a single pair
// cannot show: that 3 and 3.0 differ, that blanks are interchangeable, and which number spellings
// are accepted.
struct GoodLine {
    const char* line;
    Command expected;
    // gtest finds this by argument-dependent lookup and uses it to show the parameter of a test.
    // Without it the struct would be dumped as raw bytes, which says nothing about the script
    // line.
    friend void PrintTo(const GoodLine& c, std::ostream* os) { *os << c.line; }
};

// Forms with an optional tail appear with and without it, which pins the defaults: until waits 60,
// drive-to 120, walk-to 60, and ads fail without a reason word gives "NoFill". The spelling of a
// number decides its kind, so "Shop.Buy 3" expects Int(3) while "Shop.SetPrice 2.0" expects
// Float(2). Three numbers after set make a Vector3 and four make a Color4, as in "0 -1.5 1e2"
// giving {0, -1.5, 100}.
const GoodLine runAndActLines[] = {
    {"start", StartCommand{}},
    {"start Gameplay", StartCommand{"Gameplay"}},
    {"start \"Main menu\"", StartCommand{"Main menu"}},
    {"frames 0", FramesCommand{0}},
    {"frames 2147483647", FramesCommand{2147483647}},
    {"seconds 2.5", SecondsCommand{2.5}},
    {"seconds 3", SecondsCommand{3}},
    {"until scene == \"Main_menu\" within 5", UntilCommand{SceneIs{"Main_menu"}, 5}},
    {"until scene == Main_menu", UntilCommand{SceneIs{"Main_menu"}, 60}},
    {"until active /Canvas/Panel within 0.5", UntilCommand{ActiveCheck{Path({"Canvas", "Panel"}), true}, 0.5}},
    {"until Car.position == 1 2 3 within 9",
     UntilCommand{TargetCompare{Type("Car").Member("position"), CompareOp::Equal, Vector3{1, 2, 3}}, 9}},
    {"call MainMenu_UIManager.PlayButton", CallCommand{Type("MainMenu_UIManager"), "PlayButton", std::nullopt}},
    {"call Shop.Buy 3", CallCommand{Type("Shop"), "Buy", ScriptValue{Int(3)}}},
    {"call Shop.SetPrice -0.5", CallCommand{Type("Shop"), "SetPrice", ScriptValue{Float(-0.5)}}},
    {"call Shop.SetPrice 2.0", CallCommand{Type("Shop"), "SetPrice", ScriptValue{Float(2)}}},
    {"call Shop.Rename \"Big \\\"Red\\\" Truck\"",
     CallCommand{Type("Shop"), "Rename", ScriptValue{std::string("Big \"Red\" Truck")}}},
    {"call Shop.Open true", CallCommand{Type("Shop"), "Open", ScriptValue{true}}},
    {"call Shop.Open false", CallCommand{Type("Shop"), "Open", ScriptValue{false}}},
    {"call /UI/Panel:Menu.Show /UI/Other",
     CallCommand{Path({"UI", "Panel"}).As("Menu"), "Show", ScriptValue{Target(Path({"UI", "Other"}))}}},
    {"call Garage.cars[2].Select Garage.cars[1]",
     CallCommand{Type("Garage").Member("cars").Index(2), "Select",
                 ScriptValue{Target(Type("Garage").Member("cars").Index(1))}}},
    {"press /Canvas/PlayButton", PressCommand{Path({"Canvas", "PlayButton"})}},
    {"slide /Canvas/Volume 0.25", SlideCommand{Path({"Canvas", "Volume"}), Float(0.25)}},
    {"slide /Canvas/Volume 1", SlideCommand{Path({"Canvas", "Volume"}), Int(1)}},
    {"set Car.brake 1500", SetCommand{Type("Car").Member("brake"), Int(1500)}},
    {"set /Canvas/Title:Text.text \"Hi # there\"",
     SetCommand{Path({"Canvas", "Title"}).As("Text").Member("text"), std::string("Hi # there")}},
    {"set /Car.localPosition 0 -1.5 1e2", SetCommand{Path({"Car"}).Member("localPosition"), Vector3{0, -1.5, 100}}},
    {"set /Canvas/Flash.color 1 0 0 0.5", SetCommand{Path({"Canvas", "Flash"}).Member("color"), Color4{1, 0, 0, 0.5}}},
    {"set Car.allWheelDrive true", SetCommand{Type("Car").Member("allWheelDrive"), true}},
    {"pref int Coins 100", PrefCommand{PrefType::Int, "Coins", Int(100)}},
    {"pref int Coins -3", PrefCommand{PrefType::Int, "Coins", Int(-3)}},
    {"pref float Volume 0.5", PrefCommand{PrefType::Float, "Volume", Float(0.5)}},
    {"pref float Volume 1", PrefCommand{PrefType::Float, "Volume", Int(1)}},
    {"pref int \"Level 2 stars\" 3", PrefCommand{PrefType::Int, "Level 2 stars", Int(3)}},
    {"axis Horizontal -1", AxisCommand{"Horizontal", Int(-1)}},
    {"axis \"Mouse X\" 0.3", AxisCommand{"Mouse X", Float(0.3)}},
    {"key Space down", KeyCommand{"Space", true}},
    {"key Q up", KeyCommand{"Q", false}},
    {"button cfJ09", ButtonCommand{"cfJ09"}},
    {"ads ready interstitial on", AdsReadyCommand{AdFormat::Interstitial, true}},
    {"ads ready appopen off", AdsReadyCommand{AdFormat::AppOpen, false}},
    {"ads fail rewarded 2", AdsFailCommand{AdFormat::Rewarded, 2, "NoFill"}},
    {"ads fail interstitial 1 NetworkError", AdsFailCommand{AdFormat::Interstitial, 1, "NetworkError"}},
    {"ads finish reward", AdsFinishCommand{true}},
    {"ads finish noreward", AdsFinishCommand{false}},
    {"window focus off", WindowFocusCommand{false}},
    {"window focus on", WindowFocusCommand{true}},
    {"pad button a", PadCommand{PadAction::Button, "a", {}}},
    {"pad axis lefty -0.5", PadCommand{PadAction::Axis, "lefty", Float(-0.5)}},
    {"pad unplug", PadCommand{PadAction::Unplug, "", {}}},
    {"keypress Escape", KeyPressCommand{"Escape"}},
    {"drive-to /Track/Checkpoint3", DriveToCommand{Path({"Track", "Checkpoint3"}), 120}},
    {"drive-to /Track/Checkpoint3 within 30", DriveToCommand{Path({"Track", "Checkpoint3"}), 30}},
    {"walk-to /Village/Well", WalkToCommand{Path({"Village", "Well"}), 60}},
    {"walk-to /Village/Well within 12.5", WalkToCommand{Path({"Village", "Well"}), 12.5}},
    {"screenshot menu.png", ScreenshotCommand{"menu.png"}},
    {"screenshot \"shots/main menu.png\"", ScreenshotCommand{"shots/main menu.png"}},
    {"print Garage.number", PrintCommand{Type("Garage").Member("number")}},
};

// Opposite words share one struct and differ only in its flag: absent and present, inactive and
// active, not-interactable and interactable. A colon means different things by place: in
// Car:Rigidbody.speed it adds a component step to the target, while in the quoted
// "load:interstitial" it is part of the counter name. An event name may be quoted or bare, and
// both spellings give the same field.
const GoodLine conditionLines[] = {
    {"expect pref Coins == 0", ExpectCommand{PrefCompare{"Coins", CompareOp::Equal, Int(0)}}},
    {"expect pref Coins != 1", ExpectCommand{PrefCompare{"Coins", CompareOp::NotEqual, Int(1)}}},
    {"expect pref Coins < 2", ExpectCommand{PrefCompare{"Coins", CompareOp::Less, Int(2)}}},
    {"expect pref Coins <= 2", ExpectCommand{PrefCompare{"Coins", CompareOp::LessEqual, Int(2)}}},
    {"expect pref Coins > 2", ExpectCommand{PrefCompare{"Coins", CompareOp::Greater, Int(2)}}},
    {"expect pref Coins >= 2", ExpectCommand{PrefCompare{"Coins", CompareOp::GreaterEqual, Int(2)}}},
    {"expect pref Volume ~= 0.7", ExpectCommand{PrefCompare{"Volume", CompareOp::About, Float(0.7)}}},
    {"expect pref Coins absent", ExpectCommand{PrefPresence{"Coins", false}}},
    {"expect pref Coins present", ExpectCommand{PrefPresence{"Coins", true}}},
    {"expect active MainMenu_UIManager.ModeSelectionPanel",
     ExpectCommand{ActiveCheck{Type("MainMenu_UIManager").Member("ModeSelectionPanel"), true}}},
    {"expect inactive MainMenu_UIManager.RateusPanel",
     ExpectCommand{ActiveCheck{Type("MainMenu_UIManager").Member("RateusPanel"), false}}},
    {"expect interactable /Canvas/Play", ExpectCommand{InteractableCheck{Path({"Canvas", "Play"}), true}}},
    {"expect not-interactable /Canvas/Play", ExpectCommand{InteractableCheck{Path({"Canvas", "Play"}), false}}},
    {"expect focused /Canvas/Play", ExpectCommand{FocusCheck{Path({"Canvas", "Play"})}}},
    {"expect /Canvas/Title:Text.text == \"Garage\"",
     ExpectCommand{
         TargetCompare{Path({"Canvas", "Title"}).As("Text").Member("text"), CompareOp::Equal, std::string("Garage")}}},
    {"expect Car:Rigidbody.speed ~= 12.5",
     ExpectCommand{TargetCompare{Type("Car").As("Rigidbody").Member("speed"), CompareOp::About, Float(12.5)}}},
    {"expect Garage.number >= 3",
     ExpectCommand{TargetCompare{Type("Garage").Member("number"), CompareOp::GreaterEqual, Int(3)}}},
    {"expect Car.wheels[0].rpm < 10",
     ExpectCommand{TargetCompare{Type("Car").Member("wheels").Index(0).Member("rpm"), CompareOp::Less, Int(10)}}},
    {"expect /Canvas.active != false",
     ExpectCommand{TargetCompare{Path({"Canvas"}).Member("active"), CompareOp::NotEqual, false}}},
    {"expect /Canvas/Flash:Image.color == 1 1 1 0",
     ExpectCommand{
         TargetCompare{Path({"Canvas", "Flash"}).As("Image").Member("color"), CompareOp::Equal, Color4{1, 1, 1, 0}}}},
    {"expect scene == \"GamePlay\"", ExpectCommand{SceneIs{"GamePlay"}}},
    {"expect timescale == 0", ExpectCommand{TimeScaleIs{Int(0)}}},
    {"expect timescale == 0.5", ExpectCommand{TimeScaleIs{Float(0.5)}}},
    {"expect log \"COins YOLO\" == 1",
     ExpectCommand{CountCompare{CountKind::LogLine, "COins YOLO", CompareOp::Equal, 1}}},
    {"expect log \"\" == 0", ExpectCommand{CountCompare{CountKind::LogLine, "", CompareOp::Equal, 0}}},
    {"expect log-contains \"error\" <= 2",
     ExpectCommand{CountCompare{CountKind::LogContains, "error", CompareOp::LessEqual, 2}}},
    {"expect event \"level_start\" > 0",
     ExpectCommand{CountCompare{CountKind::Event, "level_start", CompareOp::Greater, 0}}},
    {"expect event level_start != 0",
     ExpectCommand{CountCompare{CountKind::Event, "level_start", CompareOp::NotEqual, 0}}},
    {"expect sdk \"initialize\" == 1",
     ExpectCommand{CountCompare{CountKind::SdkCounter, "initialize", CompareOp::Equal, 1}}},
    {"expect sdk \"load:interstitial\" >= 1",
     ExpectCommand{CountCompare{CountKind::SdkCounter, "load:interstitial", CompareOp::GreaterEqual, 1}}},
    {"expect sdk \"show:rewarded\" < 3",
     ExpectCommand{CountCompare{CountKind::SdkCounter, "show:rewarded", CompareOp::Less, 3}}},
    {"expect sdk \"hide:appopen\" == 0",
     ExpectCommand{CountCompare{CountKind::SdkCounter, "hide:appopen", CompareOp::Equal, 0}}},
    {"expect sdk \"create:banner\" == 1",
     ExpectCommand{CountCompare{CountKind::SdkCounter, "create:banner", CompareOp::Equal, 1}}},
    {"expect sdk \"create:mrec\" == 1",
     ExpectCommand{CountCompare{CountKind::SdkCounter, "create:mrec", CompareOp::Equal, 1}}},
};

// Carries no state of its own; it exists so that TEST_P has a suite class whose GetParam returns
// one table entry.
class GoodLines : public ::testing::TestWithParam<GoodLine> {};

TEST_P(GoodLines, ParseIntoTheirFields) {
    const GoodLine& c = GetParam();
    // No table entry expects FramesCommand{-1}, so a line that fails to parse is reported twice:
    // once by ParseOne with the parser's reason, and once here as a mismatch.
    EXPECT_EQ(ParseOne(c.line), c.expected) << c.line;
}

// Printing a command gives a line that parses back to the same command, so messages and
// the script agree on what was meant.
TEST_P(GoodLines, PrintBackToAnEquivalentLine) {
    const GoodLine& c = GetParam();
    // Printing starts from the expected value and not from a parsed one, so this check does not
    // depend on the first parse being right. The printed text may differ from c.line, since a
    // default may be written out or quotes added; only the commands are compared.
    std::string printed = ToString(c.expected);
    EXPECT_EQ(ParseOne(printed), c.expected) << c.line << " printed as " << printed;
}

// Tests are named by prefix and position, such as RunAndAct/GoodLines.ParseIntoTheirFields/0, so
// an entry inserted in the middle of a table shifts the numbers of those after it. The prefix also
// keeps these apart from the plain GoodLines tests below.
INSTANTIATE_TEST_SUITE_P(RunAndAct, GoodLines, ::testing::ValuesIn(runAndActLines));
INSTANTIATE_TEST_SUITE_P(Conditions, GoodLines, ::testing::ValuesIn(conditionLines));

TEST(GoodLines, IntegerAndFloatStayApartThoughEqualInValue) {
    // Int(3) and Float(3) hold the same double and differ only in the integer flag, so this fails
    // if comparison or parsing drops that flag.
    EXPECT_NE(ParseOne("set A.b 3"), ParseOne("set A.b 3.0"));
    // Guards the line above, which would also pass if two commands never compared equal.
    EXPECT_EQ(ParseOne("set A.b 3"), ParseOne("set A.b 3"));
}

TEST(GoodLines, BlanksOfAnyKindSeparateWords) {
    // The trailing \r stands for what is left of a CRLF ending once the line is cut at \n.
    // Wrapping the expected value in Command gives both sides of the comparison the same type.
    EXPECT_EQ(ParseOne("  frames\t 3 \r"), Command(FramesCommand{3}));
    EXPECT_EQ(ParseOne("\tpref\tint  Coins\t\t5"), Command(PrefCommand{PrefType::Int, "Coins", Int(5)}));
}

TEST(GoodLines, NumbersInEveryAcceptedSpelling) {
    struct Case {
        const char* word;
        Number value;
    };
    // A point or an exponent makes a Float, even when the value is whole: 1e3 is Float(1000).
    // Without either, the word is an Int and leading zeros do not change it, so 007 is Int(7).
    // 3000000000.0 is beyond the int range but fits because the point makes it a Float.
    const Case cases[] = {
        {"0", Int(0)},
        {"-0", Int(0)},
        {"007", Int(7)},
        {"-2147483648", Int(-2147483647 - 1)},
        {"2147483647", Int(2147483647)},
        {"0.5", Float(0.5)},
        {"-0.5", Float(-0.5)},
        {"1e3", Float(1000)},
        {"1E-3", Float(0.001)},
        {"2.5e+2", Float(250)},
        {"3000000000.0", Float(3e9)},
    };
    for (const Case& c : cases) {
        // The axis command serves as carrier because it takes a single number and keeps its Int or
        // Float kind. The std::string around the literal is needed, as two char pointers cannot be
        // added.
        std::string line = std::string("axis Horizontal ") + c.word;
        EXPECT_EQ(ParseOne(line), Command(AxisCommand{"Horizontal", c.value})) << c.word;
    }
}

}  // namespace
}  // namespace tb::scenario
