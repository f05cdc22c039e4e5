/*
 * Checks how an argument list turns into options, or into a message and an exit code, and which
 * web addresses the application agrees to open. A parse that yields no options carries exit code 0
 * for help and 2 for a bad argument. The address tests go through the application's static state,
 * where a headless run keeps a list of what it would have opened.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/app/CommandLine.h"
#include "platform/application/Application.h"
#include "platform/log/Log.h"

namespace tb {
namespace {

// Puts a program name in front, as main receives it, so the tests list just the real arguments.
// The vector is taken by value, so the insertion changes no caller's list.
ParsedCommandLine Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "trailbreak");
    return ParseCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(CommandLine, GoodArguments) {
    ParsedCommandLine p = Parse({"--headless", "--data-dir", "/tmp/x", "--scene", "Main_menu", "--frame-dt", "0.02",
                                 "--window", "2400x1080", "--gles", "--safe-area", "88,0,96,24"});
    ASSERT_TRUE(p.options);
    EXPECT_TRUE(p.options->headless);
    EXPECT_EQ(p.options->dataDir, "/tmp/x");
    EXPECT_EQ(p.options->scene, "Main_menu");
    EXPECT_DOUBLE_EQ(p.options->frameDt, 0.02);
    EXPECT_EQ(p.options->windowWidth, 2400);
    EXPECT_EQ(p.options->windowHeight, 1080);
    EXPECT_TRUE(p.options->gles);
    EXPECT_EQ(p.options->safeLeft, 88);
    EXPECT_EQ(p.options->safeTop, 0);
    EXPECT_EQ(p.options->safeRight, 96);
    EXPECT_EQ(p.options->safeBottom, 24);
    // Without the option the side insets stay at zero.
    EXPECT_EQ(Parse({}).options->safeLeft + Parse({}).options->safeRight, 0);
    EXPECT_FALSE(p.options->bootTiming);
    EXPECT_TRUE(Parse({"--boot-timing", "--window", "1280x720"}).options->bootTiming);
    EXPECT_DOUBLE_EQ(Parse({}).options->frameDt, 1.0 / 60.0);
}

TEST(CommandLine, HelpExitsCleanly) {
    ParsedCommandLine p = Parse({"--help"});
    EXPECT_FALSE(p.options);
    EXPECT_EQ(p.exitCode, 0);
    EXPECT_NE(p.message.find("--headless"), std::string::npos);
}

TEST(CommandLine, BadArgumentsExitTwoWithAMessage) {
    // Each row pairs the arguments with a fragment the message must contain, not its full text.
    // "nan" has its own row because comparisons with it are false, so a plain "not above zero"
    // test would let it through. "88,0,-4,0" has the right shape and fails on the negative inset
    // alone.
    const std::vector<std::pair<std::vector<const char*>, const char*>> cases = {
        {{"--bogus"}, "--bogus"},
        {{"--frame-dt", "0"}, "--frame-dt"},
        {{"--frame-dt", "nan"}, "--frame-dt"},
        {{"--frame-dt", "abc"}, "frame-dt"},
        {{"--window", "big"}, "WIDTHxHEIGHT"},
        {{"--safe-area", "88"}, "LEFT,TOP,RIGHT,BOTTOM"},
        {{"--safe-area", "88,0,-4,0"}, "LEFT,TOP,RIGHT,BOTTOM"},
        {{"--script", "/no/such/file.scn"}, "does not exist"},
        {{"--data-dir"}, "data-dir"},
        {{"--boot-timing", "--headless"}, "--boot-timing times a windowed start"},
    };
    for (const auto& [args, message] : cases) {
        ParsedCommandLine p = Parse(args);
        EXPECT_FALSE(p.options) << args[0];
        EXPECT_EQ(p.exitCode, 2) << args[0];
        EXPECT_NE(p.message.find(message), std::string::npos) << p.message;
    }
}

TEST(OutsideAddresses, OnlyPlainWebAddressesOpen) {
    // The scheme is matched without regard to case, and a host must follow it. A host that begins
    // with a dash could be taken for an option by a command that receives the address, and blanks
    // or line breaks could split it.
    const std::vector<std::pair<const char*, bool>> cases = {
        {"https://trailbreak.games/privacy", true},
        {"http://example.org/a?b=c&d=e", true},
        {"HTTPS://EXAMPLE.ORG", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https://-oProxyCommand=x", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n", false},
        {"ftp://example.org", false},
        {"", false},
    };
    for (const auto& [url, ok] : cases) EXPECT_EQ(IsSafeWebAddress(url), ok) << url;
}

TEST(OutsideAddresses, HeadlessRunsRecordInsteadOfOpening) {
    Log::SetEcho(false);
    Application::SetHeadless(true);
    // The list is static and may already hold addresses from other tests, so the check is for
    // growth by exactly one: the refused file address must leave no entry.
    const std::size_t before = Application::openedUrls().size();
    EXPECT_TRUE(Application::OpenURL("https://trailbreak.games/privacy"));
    EXPECT_FALSE(Application::OpenURL("file:///etc/passwd"));
    ASSERT_EQ(Application::openedUrls().size(), before + 1);
    EXPECT_EQ(Application::openedUrls().back(), "https://trailbreak.games/privacy");
}

}  // namespace
}  // namespace tb
