// Random and mutated input never crashes the parser, every error names file and line, and
// whatever parses prints back to a line that parses to the same command.
#include <random>

#include <gtest/gtest.h>

#include "ScenarioTestSupport.h"

namespace tb::scenario {
namespace {

// Feeds ParseScenario mutated seed lines, random mixes of seeds and noise, and raw bytes, all
// drawn from generators with fixed seeds. CheckInvariants judges each text: a rejected one must
// carry a well-formed error, and an accepted one must have every command survive printing and
// parsing again. These seed lines must parse unchanged, which a test of its own confirms, so that
// mutation starts from valid input.
const char* const seedLines[] = {
    "start Gameplay",
    "frames 3",
    "seconds 0.5",
    "until scene == \"Main_menu\" within 5",
    "until Car.position ~= 1 2 3 within 9",
    "call MainMenu_UIManager.PlayButton",
    "call /UI/\"Panel 1\":Menu.Show /UI/Other",
    "call Shop.Rename \"a \\\"b\\\" \\\\ c\"",
    "press /Canvas/Play",
    "slide /Canvas/Volume 0.25",
    "set /Canvas/Flash:Image.color 1 0 0 0.5 # red",
    "pref int Coins 100",
    "pref float \"Mouse X\" -0.5",
    "axis \"Mouse X\" 0.3",
    "key Space down",
    "button cfJ09",
    "ads ready interstitial on",
    "ads fail rewarded 2 NoFill",
    "ads finish noreward",
    "window focus off",
    "drive-to /Track/Checkpoint3 within 30",
    "walk-to /Village/Well",
    "screenshot \"shots/a b.png\"",
    "print Garage.cars[2].speed",
    "expect pref Coins >= 0",
    "expect pref Coins absent",
    "expect inactive MainMenu_UIManager.RateusPanel",
    "expect not-interactable /Canvas/Play",
    "expect timescale == 1",
    "expect log \"COins YOLO\" == 1",
    "expect log-contains \"#\" < 2",
    "expect event \"level_start\" != 0",
    "expect sdk \"load:interstitial\" > 0",
};

// Mostly delimiters and fragments that upset quoting, targets and numbers. 2147483648 is one more
// than the largest 32-bit int, and 1e999 is too large for a double.
const char* const noiseWords[] = {
    " ",     "\t", "\"",  "\\",     "#",     ".",    "[",   "]",    ":",  "/",          "==", "~=", "-",    "1e",
    "1e999", "0x", "nan", "within", "start", "pref", "ads", "true", "-0", "2147483648", "\r", "\0", "\xff",
};

// Parses, and checks what must hold for any input. Counts the outcomes, so a test can show
// it reached both the error path and the print-back check.
struct Outcomes {
    // Counts texts and not commands, so a text holding only blanks or comments adds one here.
    int parsed = 0;
    int rejected = 0;
};

// gtest's fatal assertions can only be used in a function returning void, so the counts go back
// through the reference.
void CheckInvariants(const std::string& text, Outcomes& outcomes) {
    ParseResult result = ParseScenario(text, "fuzz.scn");
    if (!result.Ok()) {
        ++outcomes.rejected;
        const ParseError& e = result.Error();
        ASSERT_GE(e.line, 1) << text;
        ASSERT_TRUE(e.Message().starts_with("fuzz.scn:" + std::to_string(e.line) + ": ")) << text;
        ASSERT_GT(e.reason.size(), 5u) << text;
        return;
    }
    ++outcomes.parsed;
    for (const ScriptLine& line : result.Script().commands) {
        std::string printed = ToString(line.command);
        ParseResult again = ParseScenario(printed, "again.scn");
        ASSERT_TRUE(again.Ok()) << text << "\nprinted as " << printed << "\n" << again.Error().Message();
        ASSERT_EQ(again.Script().commands.size(), 1u) << printed;
        // Compares with the command from the first parse and not with the text, since printing may
        // change spacing, quoting or drop a comment.
        ASSERT_EQ(again.Script().commands[0].command, line.command) << text << "\nprinted as " << printed;
    }
}

std::string Mutate(std::string line, std::mt19937& rng) {
    int edits = std::uniform_int_distribution<int>(1, 4)(rng);
    for (int i = 0; i < edits; ++i) {
        // The position may equal the size, one past the last character. Insertion there appends
        // and resize changes nothing, but erasing or replacing needs a character to act on, hence
        // the guards below. It is drawn anew for each edit because the length changes.
        std::size_t at = std::uniform_int_distribution<std::size_t>(0, line.size())(rng);
        switch (std::uniform_int_distribution<int>(0, 3)(rng)) {
            case 0:  // drop a character
                if (at < line.size()) line.erase(at, 1);
                break;
            case 1:  // insert a noise word
                line.insert(at,
                            noiseWords[std::uniform_int_distribution<std::size_t>(0, std::size(noiseWords) - 1)(rng)]);
                break;
            case 2:  // replace a character by any byte
                // The distribution is not defined for char types, so an int is drawn and cast. The
                // byte can be a newline, which turns the line into two.
                if (at < line.size()) line[at] = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(rng));
                break;
            default:  // cut the line short
                line.resize(at);
                break;
        }
    }
    return line;
}

std::string RandomLine(std::mt19937& rng) {
    std::string line;
    int words = std::uniform_int_distribution<int>(0, 8)(rng);
    for (int i = 0; i < words; ++i) {
        // One piece in three is a whole seed line, so valid commands end up next to noise or to
        // each other on the same line. With zero pieces the line is empty.
        if (std::uniform_int_distribution<int>(0, 2)(rng) == 0)
            line += seedLines[std::uniform_int_distribution<std::size_t>(0, std::size(seedLines) - 1)(rng)];
        else
            line += noiseWords[std::uniform_int_distribution<std::size_t>(0, std::size(noiseWords) - 1)(rng)];
        line += ' ';
    }
    return line;
}

TEST(Robustness, SeedLinesAllParse) {
    for (const char* line : seedLines) {
        ParseResult result = ParseScenario(line, "seed.scn");
        // The message operands are evaluated only when the check fails, so Error is not called on
        // a successful result.
        EXPECT_TRUE(result.Ok()) << line << ": " << result.Error().Message();
    }
}

TEST(Robustness, MutatedLinesNeverCrash) {
    // A fixed seed makes a failure repeatable with the same standard library; the distributions
    // may give other values with another one.
    std::mt19937 rng(20240611);
    Outcomes outcomes;
    for (int i = 0; i < 4000; ++i) {
        // Cycles through the 33 seeds, so 4000 rounds mutate each of them 121 or 122 times.
        std::string line = seedLines[static_cast<std::size_t>(i) % std::size(seedLines)];
        CheckInvariants(Mutate(line, rng), outcomes);
        // A fatal assertion leaves only CheckInvariants, so the loop must stop itself or it would
        // go on after the first failure.
        if (HasFatalFailure()) return;
    }
    // Both floors are a tenth of the rounds, so a change to Mutate or the seeds that starves one
    // path shows up here.
    EXPECT_GT(outcomes.parsed, 400);
    EXPECT_GT(outcomes.rejected, 400);
}

TEST(Robustness, RandomScriptsNeverCrash) {
    std::mt19937 rng(7);
    Outcomes outcomes;
    for (int i = 0; i < 1500; ++i) {
        std::string text;
        int lines = std::uniform_int_distribution<int>(1, 5)(rng);
        for (int l = 0; l < lines; ++l) text += RandomLine(rng) + "\n";
        CheckInvariants(text, outcomes);
        if (HasFatalFailure()) return;
    }
    // One bad line rejects the whole text, so only rejections are required here.
    EXPECT_GT(outcomes.rejected, 0);
}

TEST(Robustness, RandomBytesNeverCrash) {
    std::mt19937 rng(99);
    Outcomes outcomes;
    for (int i = 0; i < 2000; ++i) {
        // Lengths run from 0 to 80, and the empty text is a valid script.
        std::string text(std::uniform_int_distribution<std::size_t>(0, 80)(rng), '\0');
        for (char& c : text) c = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(rng));
        CheckInvariants(text, outcomes);
        if (HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace tb::scenario
