/*
 * Checks that a database file is renamed to a time-stamped copy in the same folder, together with
 * its -wal, -journal and -shm files, and that older copies are pruned down to a given number. Each
 * test builds its files in a scratch folder, calls MoveAside and compares the names and contents
 * left there.
 */
#include "platform/prefs/MoveAside.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "PrefTestSupport.h"

namespace tb {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(MoveAside, SideFilesTravelWithTheCopy) {
    test::ScratchDir dir;
    test::WriteAll(dir / "prefs.db", "main");
    test::WriteAll(dir / "prefs.db-wal", "wal");
    test::WriteAll(dir / "prefs.db-journal", "journal");
    test::WriteAll(dir / "prefs.db-shm", "shm");
    MoveAsideResult r = MoveAside(dir / "prefs.db", 3);
    ASSERT_TRUE(r.moved) << r.error;
    // A matching name is prefs.db.damaged-20240131T120000Z: date, time and a closing Z.
    EXPECT_TRUE(std::regex_match(r.copy.filename().string(), std::regex(R"(prefs\.db\.damaged-\d{8}T\d{6}Z)")));
    EXPECT_EQ("main", test::ReadAll(r.copy));
    EXPECT_EQ("wal", test::ReadAll(r.copy.string() + "-wal"));
    EXPECT_EQ("journal", test::ReadAll(r.copy.string() + "-journal"));
    EXPECT_EQ("shm", test::ReadAll(r.copy.string() + "-shm"));
    EXPECT_EQ(4u, Names(dir.Path()).size()) << "nothing left under the old name";
}

// Seven moves can easily fall within one second, where the stamp alone would give equal names.
// Both the uniqueness and the order of age used for pruning have to hold even then.
TEST(MoveAside, NamesStayUniqueAndPruningKeepsTheNewest) {
    test::ScratchDir dir;
    std::vector<fs::path> copies;
    for (int i = 0; i < 7; ++i) {
        test::WriteAll(dir / "prefs.db", "copy " + std::to_string(i));
        test::WriteAll(dir / "prefs.db-wal", "wal " + std::to_string(i));
        MoveAsideResult r = MoveAside(dir / "prefs.db", 3);
        ASSERT_TRUE(r.moved) << r.error;
        for (const fs::path& earlier : copies) EXPECT_NE(earlier, r.copy);
        copies.push_back(r.copy);
    }
    // The last three survive, each with its own side file; nothing else is left.
    std::vector<std::string> expected;
    // With seven copies and a limit of 3, indexes 4, 5 and 6 remain. Each brings its -wal file, so
    // six names are expected.
    for (int i = 4; i < 7; ++i) {
        EXPECT_EQ("copy " + std::to_string(i), test::ReadAll(copies[i]));
        EXPECT_EQ("wal " + std::to_string(i), test::ReadAll(copies[i].string() + "-wal"));
        expected.push_back(copies[i].filename().string());
        expected.push_back(copies[i].filename().string() + "-wal");
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, Names(dir.Path()));
}

TEST(MoveAside, MissingFileIsReportedNotMoved) {
    test::ScratchDir dir;
    MoveAsideResult r = MoveAside(dir / "prefs.db", 3);
    EXPECT_FALSE(r.moved);
    EXPECT_FALSE(r.error.empty());
}

}  // namespace
}  // namespace tb
