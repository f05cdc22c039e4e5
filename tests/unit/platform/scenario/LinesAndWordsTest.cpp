// Comments, strings, escapes and blank lines.
#include <gtest/gtest.h>

#include "ScenarioTestSupport.h"
#include "platform/scenario/Words.h"

namespace tb::scenario {
namespace {

using namespace tb::scenario::testing;

// Covers the layer below the commands: where a comment begins, how quoted strings are decoded,
// which lines yield nothing and which source line a command remembers. Most tests go through the
// parser and inspect the resulting script, while one calls SplitWords directly to see the raw text
// and the quoted flag of each word.
TEST(Comments, EndTheLineOutsideStringsOnly) {
    struct Case {
        const char* line;
        Command expected;
    };
    // Escapes are read in pairs from the left. In the case ending in a backslash, the two
    // backslashes form one character, so the next quote closes the string and the # after it
    // starts a comment.
    const Case cases[] = {
        {"frames 3 # wait a little", FramesCommand{3}},
        {"frames 3#no blank needed", FramesCommand{3}},
        {"set A.t \"#1 # not a comment\" # a comment",
         SetCommand{Type("A").Member("t"), std::string("#1 # not a comment")}},
        {"set A.t \"quote \\\" then # still inside\"",
         SetCommand{Type("A").Member("t"), std::string("quote \" then # still inside")}},
        {"set A.t \"ends in backslash \\\\\"# comment \"",
         SetCommand{Type("A").Member("t"), std::string("ends in backslash \\")}},
        {"set A.t \"\"", SetCommand{Type("A").Member("t"), std::string()}},
        {"set A.t \"tab\tand  two blanks\"", SetCommand{Type("A").Member("t"), std::string("tab\tand  two blanks")}},
        {"set A.t \"ünïcode ✓\"", SetCommand{Type("A").Member("t"), std::string("ünïcode ✓")}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseOne(c.line), c.expected) << c.line;
}

TEST(Comments, BlankAndCommentLinesMakeNoCommands) {
    ParseResult result = ParseScenario("\n# only a comment\n   \t\n#frames 3\n   # indented\n", "c.scn");
    // Has to be fatal, because the script is only there to read when the parse succeeded.
    ASSERT_TRUE(result.Ok()) << result.Error().Message();
    EXPECT_TRUE(result.Script().commands.empty());
    EXPECT_EQ(result.Script().fileName, "c.scn");
}

TEST(Comments, EmptyScriptIsValid) {
    ParseResult result = ParseScenario("", "empty.scn");
    ASSERT_TRUE(result.Ok());
    EXPECT_TRUE(result.Script().commands.empty());
}

TEST(Comments, CommandsKeepTheirSourceLines) {
    ParseResult result = ParseScenario("# header\n\nframes 1\r\n  seconds 2 # two\n\n\nexpect pref A absent", "l.scn");
    ASSERT_TRUE(result.Ok()) << result.Error().Message();
    const auto& commands = result.Script().commands;
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].line, 3);
    EXPECT_EQ(commands[1].line, 4);
    EXPECT_EQ(commands[2].line, 7);
    EXPECT_EQ(commands[2].command, Command(ExpectCommand{PrefPresence{"A", false}}));
}

TEST(Words, SplitKeepsRawTextAndDecodesWholeStrings) {
    std::string error;
    // Quotes protect blanks even in the middle of a word, so /"d e"/f stays whole, and five words
    // come out.
    auto words = SplitWords("a \"b c\" /\"d e\"/f \"g\"\"h\" \"\\\\\"", error);
    ASSERT_TRUE(words) << error;
    ASSERT_EQ(words->size(), 5u);
    EXPECT_FALSE((*words)[0].quoted);
    EXPECT_EQ((*words)[0].text, "a");
    EXPECT_TRUE((*words)[1].quoted);
    EXPECT_EQ((*words)[1].text, "b c");
    EXPECT_EQ((*words)[1].raw, "\"b c\"");
    EXPECT_FALSE((*words)[2].quoted);
    EXPECT_EQ((*words)[2].raw, "/\"d e\"/f");
    EXPECT_FALSE((*words)[3].quoted);  // two strings side by side are not one string
    EXPECT_TRUE((*words)[4].quoted);
    EXPECT_EQ((*words)[4].text, "\\");
}

TEST(Words, LongLinesSplitInFull) {
    std::string text(200000, 'y');
    ParseResult result = ParseScenario("set A.t \"" + text + "\" # end", "long.scn");
    ASSERT_TRUE(result.Ok()) << result.Error().Message();
    // Both at and std::get throw on a missing or different command, which fails the test instead
    // of reading a wrong value.
    const auto& set = std::get<SetCommand>(result.Script().commands.at(0).command);
    EXPECT_EQ(std::get<std::string>(set.value), text);
}

}  // namespace
}  // namespace tb::scenario
