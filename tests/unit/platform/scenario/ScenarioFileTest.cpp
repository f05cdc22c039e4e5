// Reading a script from disk.
#include <fstream>

#include <gtest/gtest.h>

#include "ScenarioTestSupport.h"

namespace tb::scenario {
namespace {

// Parses scripts from real files and checks that the path and line reach the messages, and that an
// unreadable path gives an error. SetUp gives each test its own directory, named after the test
// and emptied first, so leftovers of an earlier run cannot affect it.
class ScenarioFile : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = std::filesystem::path(TB_TEST_BINARY_DIR) / "scenario_files" /
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Removing a directory that does not exist is no error, so the first run works too.
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    std::filesystem::path Write(const char* name, const std::string& text) {
        std::filesystem::path path = m_dir / name;
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // parsing. Binary mode keeps line endings as given.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::filesystem::path m_dir;
};

TEST_F(ScenarioFile, ParsesAndNamesMessagesAfterThePath) {
    auto path = Write("menu.scn", "until scene == \"Main_menu\" within 5\nframes 2\n");
    ParseResult result = ParseScenarioFile(path);
    ASSERT_TRUE(result.Ok()) << result.Error().Message();
    EXPECT_EQ(result.Script().fileName, path.string());
    EXPECT_EQ(result.Script().commands.size(), 2u);

    auto bad = Write("bad.scn", "frames 2\nframes two\n");
    EXPECT_EQ(
        ParseScenarioFile(bad).Error().Message(),
        path.parent_path().string() + "/bad.scn:2: bad frame count 'two': expected a decimal number such as 3 or -0.5");
}

TEST_F(ScenarioFile, MissingOrUnreadableFileIsAnErrorWithoutALine) {
    ParseResult missing = ParseScenarioFile(m_dir / "nope.scn");
    ASSERT_FALSE(missing.Ok());
    EXPECT_EQ(missing.Error().line, 0);
    EXPECT_EQ(missing.Error().Message(),
              (m_dir / "nope.scn").string() + ": cannot read the script: No such file or directory");

    ParseResult directory = ParseScenarioFile(m_dir);
    ASSERT_FALSE(directory.Ok());
    EXPECT_NE(directory.Error().Message().find("cannot read the script"), std::string::npos);
}

TEST_F(ScenarioFile, KeepsNulBytesAndBinaryNoiseFromCrashing) {
    // The explicit length of 18 keeps the bytes after the NUL.
    auto path = Write("noise.scn", std::string("frames 1\n\0\xff\xfe junk\n", 18));
    ParseResult result = ParseScenarioFile(path);
    ASSERT_FALSE(result.Ok());
    EXPECT_EQ(result.Error().line, 2);
}

}  // namespace
}  // namespace tb::scenario
