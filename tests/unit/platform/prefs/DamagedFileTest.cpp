// A damaged or foreign prefs.db is moved aside under a dated name, with one log line, and the
// game starts with fresh settings that work.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "PrefTestSupport.h"
#include "platform/log/Log.h"
#include "platform/prefs/PrefStore.h"

namespace tb {
namespace {

namespace fs = std::filesystem;
using test::ScratchDir;

// A UTC time to the second, with an optional number that leaves room for several copies in one
// second. The match covers the whole name, so prefs.db itself is not counted.
const std::regex kCopyName(R"(prefs\.db\.damaged-\d{8}T\d{6}Z(-\d+)?)");

std::vector<fs::path> Copies(const fs::path& dir) {
    std::vector<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(dir))
        if (std::regex_match(entry.path().filename().string(), kCopyName)) copies.push_back(entry.path());
    // Directory order is unspecified, so the paths are sorted to give a stable result.
    std::sort(copies.begin(), copies.end());
    return copies;
}

// The same seed gives the same bytes on every run, since the mt19937 sequence is fixed by the
// standard.
std::string Garbage(std::size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    return bytes;
}

// A healthy prefs file with enough keys to span several pages, written by the store itself.
void WriteGoodFile(const fs::path& dir) {
    // Closed on return, so callers can cut or edit a finished file.
    auto store = PrefStore::Open(dir);
    for (int i = 0; i < 400; ++i) store->SetInt("SomeRatherLongKeyName_" + std::to_string(i), i);
}

// Keeps the first bytes of the file. The assertion leaves this helper and not the calling test,
// and it fails if there is nothing to cut.
void Truncate(const fs::path& file, std::size_t keep) {
    std::string bytes = test::ReadAll(file);
    ASSERT_GT(bytes.size(), keep);
    test::WriteAll(file, bytes.substr(0, keep));
}

struct DamageCase {
    const char* name;
    std::function<void(const fs::path& dir)> damage;
    // Null when the reason depends on where SQLite trips over the damage; the test then skips the
    // check of the wording.
    const char* reasonPart;  // what the log line must say, when it is predictable
};

// Each entry creates prefs.db in an empty directory. The header case passes the length 16 because
// the literal ends in a zero byte that would otherwise be dropped; with 8176 random bytes the file
// is 8192 long, like the plain garbage.
const DamageCase kDamageCases[] = {
    {"Garbage", [](const fs::path& d) { test::WriteAll(d / "prefs.db", Garbage(8192, 1)); }, "not a database"},
    {"GarbageAfterSqliteHeader",
     [](const fs::path& d) { test::WriteAll(d / "prefs.db", std::string("SQLite format 3\0", 16) + Garbage(8176, 2)); },
     nullptr},
    {"TruncatedToHalf",
     [](const fs::path& d) {
         WriteGoodFile(d);
         Truncate(d / "prefs.db", fs::file_size(d / "prefs.db") / 2);
     },
     nullptr},
    {"TruncatedInsideHeader",
     [](const fs::path& d) {
         WriteGoodFile(d);
         // SQLite's header is 100 bytes long, so 40 keeps the opening signature but loses the
         // rest.
         Truncate(d / "prefs.db", 40);
     },
     nullptr},
    {"AnotherAppsDatabase",
     [](const fs::path& d) {
         // A healthy database, just not ours. Its Coins row lets the test check that a foreign
         // value is not taken over.
         test::RawSql(d / "prefs.db",
                      "CREATE TABLE settings(name TEXT, value);"
                      "INSERT INTO settings VALUES ('Coins', 99);");
     },
     "another application"},
    {"AnotherAppsTableNamedPrefs",
     [](const fs::path& d) {
         // The table name fits but no application id is set, so the name alone must not make the
         // file ours.
         test::RawSql(d / "prefs.db", "CREATE TABLE prefs(k, v); INSERT INTO prefs VALUES (1, 2);");
     },
     "another application"},
    {"OurIdWrongColumns",
     [](const fs::path& d) {
         // The id is accepted here, which leaves the table's columns as the reason for the
         // refusal.
         test::RawSql(d / "prefs.db",
                      "CREATE TABLE prefs(key TEXT, value REAL);"
                      "PRAGMA application_id = 1413640294; PRAGMA user_version = 1;");
     },
     "not the expected one"},
    {"OurIdUnknownVersion",
     [](const fs::path& d) {
         WriteGoodFile(d);
         // The content stays healthy and the version alone is changed, so an unknown version must
         // be enough to set the file aside.
         test::RawSql(d / "prefs.db", "PRAGMA user_version = 99;");
     },
     "version 99"},
};

// Found by GoogleTest when it prints a parameter; it shows the case's name in place of raw bytes.
void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

class DamagedFileTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedFileTest, IsMovedAsideAndAFreshStoreWorks) {
    ScratchDir dir;
    GetParam().damage(dir.Path());
    // Read before Open, which moves the file away.
    const std::string original = test::ReadAll(dir / "prefs.db");
    const char* reason = GetParam().reasonPart;
    // Log counts carry over between tests in one process, and two cases share the reason "another
    // application", so the test looks for an increase of one and not for a total.
    const std::size_t reasonsBefore = reason ? Log::CountContaining(reason) : 0;

    auto store = PrefStore::Open(dir.Path());

    std::vector<fs::path> copies = Copies(dir.Path());
    ASSERT_EQ(1u, copies.size());
    EXPECT_EQ(original, test::ReadAll(copies[0])) << "the damaged bytes must be kept";
    EXPECT_EQ(1u, Log::CountContaining(copies[0].string())) << "one line naming the copy";
    if (reason) {
        EXPECT_EQ(reasonsBefore + 1, Log::CountContaining(reason)) << "the line says why";
    }
    EXPECT_TRUE(store->Persistent());
    // This key comes from WriteGoodFile and Coins from the other application's table: neither may
    // show up in the fresh store.
    EXPECT_FALSE(store->HasKey("SomeRatherLongKeyName_1"));
    EXPECT_FALSE(store->HasKey("Coins"));
    store->SetInt("Coins", 42);
    // Closed before reopening, so the 42 has to come from the file.
    store.reset();

    store = PrefStore::Open(dir.Path());
    EXPECT_EQ(42, store->GetInt("Coins"));
    EXPECT_EQ(1u, Copies(dir.Path()).size()) << "the fresh file is not damaged";
    EXPECT_EQ("ok", test::RawSql(dir / "prefs.db", "PRAGMA quick_check"));
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, DamagedFileTest, ::testing::ValuesIn(kDamageCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(DamagedFile, StaleJournalDoesNotLeakIntoTheFreshFile) {
    ScratchDir dir;
    test::WriteAll(dir / "prefs.db", Garbage(4096, 3));
    // SQLite finds a journal or WAL by the database's name, so leftovers beside a moved file would
    // be taken as belonging to the fresh prefs.db.
    test::WriteAll(dir / "prefs.db-journal", Garbage(4096, 4));
    test::WriteAll(dir / "prefs.db-wal", Garbage(4096, 5));
    auto store = PrefStore::Open(dir.Path());
    ASSERT_EQ(1u, Copies(dir.Path()).size());
    store->SetInt("Coins", 1);
    EXPECT_TRUE(store->Persistent());
    // The new store opens before the assignment closes the old one, so two connections overlap for
    // a moment.
    store = PrefStore::Open(dir.Path());
    EXPECT_EQ(1, store->GetInt("Coins"));
    EXPECT_EQ(1u, Copies(dir.Path()).size());
}

TEST(DamagedFile, OnlyTheNewestThreeCopiesAreKept) {
    ScratchDir dir;
    for (int i = 0; i < 5; ++i) {
        // The label is nine characters long, which is what substr(0, 9) reads back below. The Open
        // result is dropped at once, and the next round overwrites the fresh file it left.
        test::WriteAll(dir / "prefs.db", "damage #" + std::to_string(i) + Garbage(4000, 10 + i));
        PrefStore::Open(dir.Path());
    }
    std::vector<std::string> kept;
    for (const fs::path& copy : Copies(dir.Path())) kept.push_back(test::ReadAll(copy).substr(0, 9));
    // Sorted by content, since names made within the same second need not sort by age. Of the five
    // copies, numbers 0 and 1 must be gone.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ((std::vector<std::string>{"damage #2", "damage #3", "damage #4"}), kept);
}

}  // namespace
}  // namespace tb
