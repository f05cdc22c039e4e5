// `start` at most once, and only pref and ads may come before it.
#include <gtest/gtest.h>

#include "ScenarioTestSupport.h"

namespace tb::scenario {
namespace {

using namespace tb::scenario::testing;

// Start is optional: the last two scripts have none and still parse, one with ordinary commands
// and one with just a pref. The third shows that comments and blank lines before start do not
// count as commands.
TEST(StartRule, AcceptsSetUpBeforeStartAndAnythingAfter) {
    const char* scripts[] = {
        "start Gameplay\nframes 1",
        "pref int Coins 5\nads ready rewarded on\nads fail interstitial 2\nads finish reward\nstart\nframes 1",
        "# comment\n\npref float Volume 0\nstart \"Main_menu\"\n",
        "frames 1\nexpect pref Coins == 0",
        "pref int Coins 5",
    };
    for (const char* text : scripts) {
        ParseResult result = ParseScenario(text, "s.scn");
        EXPECT_TRUE(result.Ok()) << text << "\n" << (result.Ok() ? "" : result.Error().Message());
    }
}

TEST(StartRule, StartAfterAnotherCommandFailsOnTheStartLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"frames 1\nstart", "s.scn:2: 'start' must come before every command but pref and ads ('frames' on line 1"},
        {"pref int A 1\n\nexpect pref A == 1\nstart Gameplay",
         "s.scn:4: 'start' must come before every command but pref and ads ('expect' on line 3"},
        {"ads ready rewarded on\ncall Menu.Open\nads finish reward\nstart", "('call' on line 2"},
        {"key Space down\nstart", "('key' on line 1"},
    };
    for (const Case& c : cases) {
        std::string message = ErrorOf(c.text, "s.scn");
        EXPECT_NE(message.find(c.message), std::string::npos) << c.text << "\n  got: " << message;
    }
}

TEST(StartRule, SecondStartIsRejected) {
    EXPECT_EQ(ErrorOf("pref int A 1\nstart\n\nstart Gameplay", "s.scn"),
              "s.scn:4: a second 'start' (the first is on line 2)");
    // Naming the same scene again does not excuse the repeat; the rule counts start commands, not
    // scenes.
    EXPECT_EQ(ErrorOf("start Boot\nstart Boot", "s.scn"), "s.scn:2: a second 'start' (the first is on line 1)");
}

TEST(StartRule, PrefAndAdsMayFollowStartOrOtherCommands) {
    ParseResult result = ParseScenario("start\nframes 1\npref int A 2\nads ready interstitial off", "s.scn");
    ASSERT_TRUE(result.Ok()) << result.Error().Message();
    // One command per line, kept in the script whether it stands before or after start.
    EXPECT_EQ(result.Script().commands.size(), 4u);
}

}  // namespace
}  // namespace tb::scenario
