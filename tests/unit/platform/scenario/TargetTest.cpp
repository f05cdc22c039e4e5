// Target words: roots, steps, quoted path names, and what makes a target malformed.
#include <gtest/gtest.h>

#include "ScenarioTestSupport.h"

namespace tb::scenario {
namespace {

using namespace tb::scenario::testing;

// GoogleTest finds PrintTo through the argument's namespace and shows the word itself as the
// parameter instead of the raw bytes of the struct.
struct GoodTarget {
    const char* word;
    Target expected;
    friend void PrintTo(const GoodTarget& c, std::ostream* os) { *os << c.word; }
};

// In a path, '/', '.', ':' and '[' end a bare name, so a name holding one of them, or a blank, is
// quoted. Other marks may stand bare: "]", "-", brackets, a backslash and non-ASCII letters.
// Inside quotes a backslash escapes a quote or another backslash, while in the bare name c\d it is
// an ordinary character.
const GoodTarget goodTargets[] = {
    {"MainMenu_UIManager", Type("MainMenu_UIManager")},
    {"_Hidden2", Type("_Hidden2")},
    {"Garage.number", Type("Garage").Member("number")},
    {"Car.wheels[3].rpm", Type("Car").Member("wheels").Index(3).Member("rpm")},
    {"Car:Rigidbody.velocity", Type("Car").As("Rigidbody").Member("velocity")},
    {"Car.target.gameObject:Transform", Type("Car").Member("target").Member("gameObject").As("Transform")},
    {"Grid[0][12]", Type("Grid").Index(0).Index(12)},
    {"/Canvas", Path({"Canvas"})},
    {"/Canvas/Main_Menu/Play", Path({"Canvas", "Main_Menu", "Play"})},
    {"/Canvas/Play:Button.interactable", Path({"Canvas", "Play"}).As("Button").Member("interactable")},
    {"/Button(1)/x-y/é", Path({"Button(1)", "x-y", "é"})},
    {"/a]b/c\\d", Path({"a]b", "c\\d"})},
    {"/\"Level 1\"/Door", Path({"Level 1", "Door"})},
    {"/\"v1.2\"/\"a/b\"/\"x:y[0]\".active", Path({"v1.2", "a/b", "x:y[0]"}).Member("active")},
    {"/\"say \\\"hi\\\" \\\\ bye\"", Path({"say \"hi\" \\ bye"})},
    {"/\"#1\"[2]", Path({"#1"}).Index(2)},
};

class GoodTargets : public ::testing::TestWithParam<GoodTarget> {};

TEST_P(GoodTargets, ParseIntoRootAndSteps) {
    const GoodTarget& c = GetParam();
    std::string error;
    std::optional<Target> target = ParseTarget(c.word, error);
    ASSERT_TRUE(target) << c.word << ": " << error;
    EXPECT_EQ(*target, c.expected) << c.word;
}

// Printing starts from the expected value, not from the word, so the text may be spelled
// differently from the table; what must hold is that parsing it gives an equal target.
TEST_P(GoodTargets, PrintBackToTheSameTarget) {
    const GoodTarget& c = GetParam();
    std::string printed = ToString(c.expected);
    std::string error;
    std::optional<Target> again = ParseTarget(printed, error);
    ASSERT_TRUE(again) << printed << ": " << error;
    EXPECT_EQ(*again, c.expected) << printed;
}

INSTANTIATE_TEST_SUITE_P(Words, GoodTargets, ::testing::ValuesIn(goodTargets));

TEST(Targets, PrintQuotesOnlyNamesThatNeedIt) {
    // Canvas prints bare, "Level 1" is quoted for its blank and "v1.2" for its dot, which would
    // otherwise start a member step.
    EXPECT_EQ(ToString(Target(Path({"Canvas", "Level 1", "v1.2"}).As("Text").Member("text"))),
              "/Canvas/\"Level 1\"/\"v1.2\":Text.text");
    EXPECT_EQ(ToString(Target(Path({"say \"hi\""}))), "/\"say \\\"hi\\\"\"");
    EXPECT_EQ(ToString(Target(Type("Car").Member("wheels").Index(2))), "Car.wheels[2]");
}

// Inside a script line, the quoted segment keeps its blank and '#'.
TEST(Targets, QuotedSegmentsSurviveInsideAScriptLine) {
    // Two '#' stand in this line: the quoted one belongs to the object name, the one after Play
    // starts a comment and is dropped.
    EXPECT_EQ(ParseOne("press /Menus/\"Level 1 # easy\"/Play # the first level"),
              Command(PressCommand{Path({"Menus", "Level 1 # easy", "Play"})}));
}

struct BadTarget {
    const char* word;
    const char* reason;
    friend void PrintTo(const BadTarget& c, std::ostream* os) { *os << c.word; }
};

// Each reason is a part of the message, so a row can leave out the rest of the wording. Some rows
// depend on where reading stands: in "/A.b/C" the dot has ended the path, so the second slash is
// taken into the member name and 'b/C' is refused as a whole. The index 99999999999 is all digits
// but larger than a 32-bit integer can hold.
const BadTarget badTargets[] = {
    {"", "empty target"},
    {"/", "empty object name"},
    {"//A", "empty object name"},
    {"/A/", "empty object name"},
    {"/\"\"/A", "empty object name"},
    {"/A/\"B", "unterminated string"},
    {"/\"B\"C", "unexpected 'C' after object name 'B'"},
    {"/A\"B\"", "unexpected '\"' after object name 'A'"},
    {"/A.b/C", "'b/C' is not a member name"},
    {"Canvas/Play", "'Canvas/Play' is not a type name (a path starts with '/')"},
    {"2Fast", "'2Fast' is not a type name"},
    {"My-Type", "'My-Type' is not a type name"},
    {".x", "a target starts with a type name or '/'"},
    {"A.", "missing member name after '.'"},
    {"A..b", "missing member name after '.'"},
    {"A.b c", "'b c' is not a member name"},
    {"A:", "missing type name after ':'"},
    {"A:3D", "'3D' is not a type name"},
    {"A[", "'[' without a closing ']'"},
    {"A[1", "'[' without a closing ']'"},
    {"A[]", "bad index '[]'"},
    {"A[-1]", "bad index '[-1]': expected a whole number >= 0"},
    {"A[1.5]", "bad index '[1.5]'"},
    {"A[x]", "bad index '[x]'"},
    {"A[99999999999]", "bad index '[99999999999]'"},
    {"A[1]x", "unexpected 'x' after 'A[1]'"},
    {"A]", "'A]' is not a type name"},
};

class BadTargets : public ::testing::TestWithParam<BadTarget> {};

// A rejected word must give both an empty result and a message; checking just the empty result
// would let a word pass that fails for another reason than the one in its row.
TEST_P(BadTargets, AreRejectedNamingTheBadPart) {
    const BadTarget& c = GetParam();
    std::string error;
    EXPECT_FALSE(ParseTarget(c.word, error)) << c.word;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.word << "\n  got: " << error << "\n  want: " << c.reason;
}

INSTANTIATE_TEST_SUITE_P(Words, BadTargets, ::testing::ValuesIn(badTargets));

}  // namespace
}  // namespace tb::scenario
