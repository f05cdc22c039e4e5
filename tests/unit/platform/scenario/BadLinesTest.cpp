// Malformed lines: each is rejected with "FILE:LINE: " and a reason naming the bad word.
#include <gtest/gtest.h>

#include "ScenarioTestSupport.h"

namespace tb::scenario {
namespace {

using namespace tb::scenario::testing;

// Feeds malformed scenario text to the parser and checks the error that comes back. Three tables
// pair a bad line with the words its message must hold: one for commands, one for conditions and
// one for how words and strings are split. A single parameterised test runs over all three. The
// plain tests after it cover what one line cannot show: line counting, stopping at the first
// error, and shortening of very long words.
struct BadLine {
    const char* line;
    const char* reason;  // must appear in the message, after "bad.scn:1: "
    // gtest finds this by argument-dependent lookup and uses it to show the parameter. Without it
    // a failure would print the struct's raw bytes, which are only pointers.
    friend void PrintTo(const BadLine& c, std::ostream* os) { *os << c.line; }
};

// Rows for one command differ in how far the parser gets: a missing word, a bad word, then a word
// too many. Numbers fail in separate ways. 2.5 is a number but not whole, 3x is not a number, and
// 2147483648 is one more than a 32-bit int holds. 1e308 fits a double and fails only the 3600
// limit, while 1e999 is out of range. In "axis Mouse X 0.5" the unquoted name splits, so X is
// taken for the value. The hex escape in "fram\x01z" ends before z, which is no hex digit.
const BadLine badCommands[] = {
    {"fram 3", "unknown command 'fram'"},
    {"\"frames\" 3", "unknown command '\"frames\"'"},
    {"Frames 3", "unknown command 'Frames'"},
    {"frames", "missing frame count after 'frames'"},
    {"frames 3 4", "unexpected '4' after 'frames 3'"},
    {"frames -1", "bad frame count '-1': must not be negative"},
    {"frames 2.5", "bad frame count '2.5': expected a whole number"},
    {"frames 3x", "bad frame count '3x': expected a decimal number"},
    {"frames 0x10", "bad frame count '0x10'"},
    {"frames +3", "bad frame count '+3'"},
    {"frames 2147483648", "bad frame count '2147483648': number out of range"},
    {"frames 99999999999999999999999", "number out of range"},
    {"seconds", "missing number of seconds after 'seconds'"},
    {"seconds 1e308", "bad number of seconds '1e308': must be at most 3600 (an hour)"},
    {"seconds 3600.5", "bad number of seconds '3600.5': must be at most 3600"},
    {"until scene == \"NewMode\" within 1e308", "bad time limit '1e308': must be at most 3600"},
    {"drive-to /Car within 99999", "bad time limit '99999': must be at most 3600"},
    {"fram\x01z 3", "unknown command 'fram\\x01z'"},
    {"seconds -0.5", "bad number of seconds '-0.5': must not be negative"},
    {"seconds nan", "bad number of seconds 'nan'"},
    {"seconds inf", "bad number of seconds 'inf'"},
    {"seconds .5", "bad number of seconds '.5'"},
    {"seconds 5.", "bad number of seconds '5.'"},
    {"seconds 1e999", "bad number of seconds '1e999': number out of range"},
    {"seconds 1e", "bad number of seconds '1e'"},
    {"start Gameplay Boot", "unexpected 'Boot' after 'start Gameplay'"},
    {"start \"\"", "empty scene name"},
    {"until", "missing condition after 'until'"},
    {"until scene == \"A\" within", "missing time limit after 'until scene == \"A\" within'"},
    {"until scene == \"A\" within -1", "bad time limit '-1': must not be negative"},
    {"until scene == \"A\" within 5 6", "unexpected '6'"},
    {"until scene == \"A\" in 5", "unexpected 'in'"},
    {"call", "missing TARGET.Operation after 'call'"},
    {"call Shop", "bad call target 'Shop': expected TARGET.Operation"},
    {"call Shop.items[0]", "bad call target 'Shop.items[0]': expected TARGET.Operation"},
    {"call Shop.Buy 1 2", "unexpected '2' after 'call Shop.Buy 1'"},
    {"call Shop.Buy inf", "bad argument 'inf'"},
    {"call Shop.Buy 1x", "bad argument '1x'"},
    {"call Shop.Buy a b", "unexpected 'b'"},
    {"call Shop.Buy /", "bad argument '/': empty object name"},
    {"press", "missing button target after 'press'"},
    {"press \"Play\"", "bad button target '\"Play\"': a target is a TypeName or a /Path, not a string"},
    {"slide /S", "missing slider value after 'slide /S'"},
    {"slide /S loud", "bad slider value 'loud'"},
    {"set A.b", "missing value after 'set A.b'"},
    {"set A.b Gameplay", "bad value 'Gameplay': expected a number, a \"string\", true, false or a vector"},
    {"set A.b 1 2", "a vector needs 3 numbers"},
    {"set A.b 1 2 3 4 5", "unexpected '5'"},
    {"set A.b 1 2 x", "a vector needs 3 numbers (x y z), a colour 4 (r g b a); got 2 after 'set A.b 1 2'"},
    {"set A.b 1 2 3y", "bad value '3y'"},
    {"pref", "missing preference type (int or float) after 'pref'"},
    {"pref double Coins 3", "bad preference type 'double': expected int or float"},
    {"pref int", "missing preference key after 'pref int'"},
    {"pref int Coins", "missing preference value after 'pref int Coins'"},
    {"pref int Coins 2.5", "bad int value '2.5': expected a whole number"},
    {"pref int Coins 1e2", "bad int value '1e2': expected a whole number"},
    {"pref int Coins \"3\"", "bad preference value '\"3\"'"},
    {"pref int Co\"in\"s 3", "bad preference key 'Co\"in\"s': put the whole name in double quotes"},
    {"pref float Volume 1 2", "unexpected '2'"},
    {"axis Horizontal", "missing axis value after 'axis Horizontal'"},
    {"axis Mouse X 0.5", "bad axis value 'X'"},
    {"key Space", "missing key action (down or up) after 'key Space'"},
    {"key Space pressed", "bad key action 'pressed': expected down or up"},
    {"pad press a", "bad pad action 'press': expected button, axis or unplug"},
    {"pad axis lefty", "missing pad axis value after 'pad axis lefty'"},
    {"pad button", "missing pad button name after 'pad button'"},
    {"expect focused", "missing button target"},
    {"button", "missing button name after 'button'"},
    {"ads", "missing ads action (ready, fail or finish) after 'ads'"},
    {"ads show interstitial", "bad ads action 'show': expected ready, fail or finish"},
    {"ads ready banner on", "bad ad format 'banner': expected interstitial, rewarded or appopen"},
    {"ads ready interstitial yes", "bad ad state 'yes': expected on or off"},
    {"ads ready interstitial", "missing ad state (on or off) after 'ads ready interstitial'"},
    {"ads fail rewarded", "missing number of failing loads after 'ads fail rewarded'"},
    {"ads fail rewarded -2", "bad number of failing loads '-2': must not be negative"},
    {"ads fail rewarded 1 NoFill extra", "unexpected 'extra'"},
    {"ads finish maybe", "bad ad outcome 'maybe': expected reward or noreward"},
    {"window", "missing window event (focus) after 'window'"},
    {"window minimise", "bad window event 'minimise': expected focus"},
    {"window focus", "missing window focus (on or off) after 'window focus'"},
    {"window focus lost", "bad window focus 'lost': expected on or off"},
    {"drive-to", "missing destination target after 'drive-to'"},
    {"drive-to /Track/End within", "missing time limit"},
    {"walk-to /Well within soon", "bad time limit 'soon'"},
    {"screenshot", "missing file name after 'screenshot'"},
    {"print", "missing target after 'print'"},
    {"print A B", "unexpected 'B' after 'print A'"},
};

// Operators are read as whole words, so =< and === are refused as they stand rather than read as a
// shorter operator with something left over. Which ones are allowed depends on the subject: scene
// and timescale take only ==, and counts refuse ~=. A time limit belongs to until, so after the
// three numbers of a vector, within is an unexpected word. Counts must be whole and not negative,
// like the frame counts above.
const BadLine badConditions[] = {
    {"expect", "missing condition after 'expect'"},
    {"expect frames 3", "unknown condition 'frames'"},
    {"expect pref", "missing preference key after 'expect pref'"},
    {"expect pref Coins", "missing comparison operator after 'expect pref Coins'"},
    {"expect pref Coins = 3", "bad operator '=': expected ==, !=, <, <=, >, >= or ~="},
    {"expect pref Coins =< 3", "bad operator '=<'"},
    {"expect pref Coins == three", "bad preference value 'three'"},
    {"expect pref Coins == 3 4", "unexpected '4'"},
    {"expect pref Coins absent now", "unexpected 'now'"},
    {"expect active", "missing target after 'expect active'"},
    {"expect active A B", "unexpected 'B'"},
    {"expect not-interactable", "missing button target"},
    {"expect A.b", "missing comparison operator after 'expect A.b'"},
    {"expect A.b === 1", "bad operator '==='"},
    {"expect A.b == ", "missing value after 'expect A.b =='"},
    {"expect A.b == x", "bad value 'x'"},
    {"expect A.b == 1 2 3 within 5", "unexpected 'within'"},
    {"expect A..b == 1", "bad target 'A..b': missing member name after '.'"},
    {"expect scene != \"A\"", "bad operator '!=': 'scene' is only compared with =="},
    {"expect scene ==", "missing scene name after 'expect scene =='"},
    {"expect timescale ~= 1", "bad operator '~=': 'timescale' is only compared with =="},
    {"expect timescale == fast", "bad time scale 'fast'"},
    {"expect log \"x\" == -1", "bad count '-1': must not be negative"},
    {"expect log \"x\" == 1.5", "bad count '1.5': expected a whole number"},
    {"expect log \"x\" ~= 1", "bad operator '~=' for a count"},
    {"expect log \"x\"", "missing comparison operator after 'expect log \"x\"'"},
    {"expect log", "missing log text after 'expect log'"},
    {"expect log-contains \"x\" == many", "bad count 'many'"},
    {"expect event \"\" == 1", "bad name '\"\"': must not be empty"},
    {"expect sdk \"load:banner2\" == 1", "bad sdk counter '\"load:banner2\"'"},
    {"expect sdk \"show\" == 1", "bad sdk counter '\"show\"'"},
    {"expect sdk \"Initialize\" == 1", "bad sdk counter '\"Initialize\"'"},
};

// In the second row the backslash escapes the closing quote, so the string never ends. The third
// holds a backslash and a t, not a tab, and that escape is not one the parser knows. In the last
// two, a quoted part touches bare letters, and the whole word is named as the bad value.
const BadLine badWords[] = {
    {"print \"unterminated", "unterminated string '\"unterminated'"},
    {"set A.b \"ends with backslash\\\"", "unterminated string"},
    {"set A.b \"tab\\t\"", "unknown escape '\\t'"},
    {"set A.b \"x\"y", "bad value '\"x\"y'"},
    {"set A.b x\"y\"", "bad value 'x\"y\"'"},
};

// Adds nothing to the gtest base. It gives the three tables one suite to be instantiated under.
class BadLines : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadLines, AreRejectedWithFileLineAndReason) {
    const BadLine& c = GetParam();
    std::string message = ErrorOf(c.line);
    // Checked apart from the reason, because the position must open the message while the reason
    // may stand anywhere after it.
    EXPECT_TRUE(message.starts_with("bad.scn:1: ")) << c.line << " -> " << message;
    // A substring search, so a row may quote only the part that matters, such as "unexpected '6'",
    // and leave the rest of the wording free to change.
    EXPECT_NE(message.find(c.reason), std::string::npos)
        << c.line << "\n  got: " << message << "\n  want: " << c.reason;
}

// Each row becomes a test of its own, named by prefix and index, such as
// Commands/BadLines.AreRejectedWithFileLineAndReason/0. The prefixes must differ, since all three
// share one suite. New rows are best added at a table's end, as inserting one renumbers those
// after it.
INSTANTIATE_TEST_SUITE_P(Commands, BadLines, ::testing::ValuesIn(badCommands));
INSTANTIATE_TEST_SUITE_P(Conditions, BadLines, ::testing::ValuesIn(badConditions));
INSTANTIATE_TEST_SUITE_P(Words, BadLines, ::testing::ValuesIn(badWords));

// A plain TEST may share the name BadLines, because the parameterised suites are registered with
// their prefix in front.
TEST(BadLines, ReportTheLineTheyAreOnAndStopThere) {
    std::string text = "# set-up\n\nframes 1\n  \nframes x\nfram 2\n";
    ParseResult result = ParseScenario(text, "levels/garage.scn");
    // An assert, not an expect: the lines below read Error(), which has a meaning only when
    // parsing failed.
    ASSERT_FALSE(result.Ok());
    EXPECT_EQ(result.Error().line, 5);
    EXPECT_EQ(result.Error().fileName, "levels/garage.scn");
    // Compared in full, unlike the table rows, so this fixes the whole layout of a message: file,
    // line, bad word and hint.
    EXPECT_EQ(result.Error().Message(),
              "levels/garage.scn:5: bad frame count 'x': expected a decimal number such as 3 or -0.5");
}

TEST(BadLines, CountLinesThroughCarriageReturnsAndAFinalLineWithoutNewline) {
    EXPECT_TRUE(ErrorOf("frames 1\r\nframes 2\r\nframes -3").starts_with("bad.scn:3: "));
}

// A huge word must not make a huge message, but the message still names it.
TEST(BadLines, LongWordsAreShownShortened) {
    std::string word(100000, 'x');
    std::string message = ErrorOf("frames " + word);
    // Far below the 100000 characters of the word, with room left for the file name and the
    // reason.
    EXPECT_LT(message.size(), 300u);
    EXPECT_NE(message.find("bad frame count 'xxxxxxxx"), std::string::npos) << message;
    // The dots stand inside the closing quote, so the cut is marked as part of the quoted word.
    EXPECT_NE(message.find("...'"), std::string::npos) << message;
}

}  // namespace
}  // namespace tb::scenario
