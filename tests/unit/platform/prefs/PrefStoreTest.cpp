/*
 * Checks that the preference store gives back the values, types and defaults it should, both in
 * memory and through a database file, and that the static Prefs calls reach whichever store is
 * attached. A table of store-then-read cases runs against three backings, the last of which closes
 * the store and opens it again before reading. Separate tests cover file modes, an empty database
 * file and integer addition at its limits. Prefs::Use sets a pointer shared by the whole process,
 * so the tests that attach a store detach it again at their end.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <fstream>
#include <optional>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "PrefTestSupport.h"
#include "platform/prefs/PrefStore.h"

namespace tb {
namespace {

using test::ScratchDir;

// No row of the table stores -7 or -7.5, so reading one of them back proves that the default was
// returned and not a stored value.
constexpr std::int32_t kIntDefault = -7;
constexpr float kFloatDefault = -7.5f;

// One step of a case. A double holds each int32 and each float value exactly, so a single field
// serves both kinds and the cast back loses nothing.
struct Store {
    enum Kind { Int, Float } kind;
    std::string key;
    double value;
};

// One row: the stores run in order, then a single key is read in both types. A key has one type at
// a time, so at least one of the two reads is expected to give its default.
struct OpCase {
    const char* name;
    std::vector<Store> stores;
    std::string key;  // the key read afterwards
    PrefKind kind;
    std::int32_t intRead;  // GetInt(key, kIntDefault)
    float floatRead;       // GetFloat(key, kFloatDefault)
};

// GoogleTest finds this by argument lookup and prints the row's name in failures instead of the
// raw bytes of the struct.
void PrintTo(const OpCase& c, std::ostream* os) {
    *os << c.name;
}

// The length is passed because the constructor would otherwise stop at the NUL and yield plain
// "a", the very key it must be told apart from.
const std::string kNulKey("a\0b", 3);

// The last store of a key decides its type as well as its value, and nothing is converted on
// reading: after Int 5 and then Float 1.5 under "Coins", GetInt returns -7 and GetFloat 1.5.
const OpCase kOpCases[] = {
    {"AbsentReadsDefaults", {}, "Coins", PrefKind::Absent, kIntDefault, kFloatDefault},
    {"IntStored", {{Store::Int, "Coins", 500}}, "Coins", PrefKind::Int, 500, kFloatDefault},
    {"FloatStored", {{Store::Float, "SetMusic", 0.25}}, "SetMusic", PrefKind::Float, kIntDefault, 0.25f},
    {"FloatOverIntChangesType",
     {{Store::Int, "Coins", 5}, {Store::Float, "Coins", 1.5}},
     "Coins",
     PrefKind::Float,
     kIntDefault,
     1.5f},
    {"IntOverFloatChangesType",
     {{Store::Float, "Sound", 0.5}, {Store::Int, "Sound", 2}},
     "Sound",
     PrefKind::Int,
     2,
     kFloatDefault},
    {"Overwrite", {{Store::Int, "RateUs", 1}, {Store::Int, "RateUs", 2}}, "RateUs", PrefKind::Int, 2, kFloatDefault},
    {"ShorterKeyIsOtherKey",
     {{Store::Int, "CurrentLevel", 3}},
     "CurrentLevels",
     PrefKind::Absent,
     kIntDefault,
     kFloatDefault},
    {"LongerKeyIsOtherKey",
     {{Store::Int, "CurrentLevels", 4}},
     "CurrentLevel",
     PrefKind::Absent,
     kIntDefault,
     kFloatDefault},
    {"NeighbourKeysKeptApart",
     {{Store::Int, "CurrentLevel", 3}, {Store::Int, "CurrentLevels", 4}},
     "CurrentLevel",
     PrefKind::Int,
     3,
     kFloatDefault},
    {"CaseMatters", {{Store::Int, "coins", 9}}, "Coins", PrefKind::Absent, kIntDefault, kFloatDefault},
    {"IntMin",
     {{Store::Int, "Coins", std::numeric_limits<std::int32_t>::min()}},
     "Coins",
     PrefKind::Int,
     std::numeric_limits<std::int32_t>::min(),
     kFloatDefault},
    {"IntMax",
     {{Store::Int, "Coins", std::numeric_limits<std::int32_t>::max()}},
     "Coins",
     PrefKind::Int,
     std::numeric_limits<std::int32_t>::max(),
     kFloatDefault},
    {"SqlInKeyIsJustAKey",
     {{Store::Int, "x'); DROP TABLE prefs; --", 1}},
     "x'); DROP TABLE prefs; --",
     PrefKind::Int,
     1,
     kFloatDefault},
    {"EmptyKey", {{Store::Int, "", 11}}, "", PrefKind::Int, 11, kFloatDefault},
    {"NulInsideKey", {{Store::Int, "a", 1}, {Store::Int, kNulKey, 2}}, kNulKey, PrefKind::Int, 2, kFloatDefault},
    {"KeyCutAtNulIsOtherKey", {{Store::Int, kNulKey, 2}}, "a", PrefKind::Absent, kIntDefault, kFloatDefault},
    {"Utf8Key", {{Store::Float, "Vol\xC3\xBAme", 0.75}}, "Vol\xC3\xBAme", PrefKind::Float, kIntDefault, 0.75f},
    {"NegativeZero", {{Store::Float, "f", -0.0}}, "f", PrefKind::Float, kIntDefault, -0.0f},
    {"Infinity",
     {{Store::Float, "f", HUGE_VAL}},
     "f",
     PrefKind::Float,
     kIntDefault,
     std::numeric_limits<float>::infinity()},
    {"MinusInfinity",
     {{Store::Float, "f", -HUGE_VAL}},
     "f",
     PrefKind::Float,
     kIntDefault,
     -std::numeric_limits<float>::infinity()},
    {"NaN",
     {{Store::Float, "f", std::nan("")}},
     "f",
     PrefKind::Float,
     kIntDefault,
     std::numeric_limits<float>::quiet_NaN()},
    {"Denormal",
     {{Store::Float, "f", std::numeric_limits<float>::denorm_min()}},
     "f",
     PrefKind::Float,
     kIntDefault,
     std::numeric_limits<float>::denorm_min()},
    {"FloatMax",
     {{Store::Float, "f", std::numeric_limits<float>::max()}},
     "f",
     PrefKind::Float,
     kIntDefault,
     std::numeric_limits<float>::max()},
    {"FloatNotRoundedThroughDouble", {{Store::Float, "f", 0.1f}}, "f", PrefKind::Float, kIntDefault, 0.1f},
};

// Where the operations run: a store for the run only, a file, or a file read back after the
// store that wrote it is gone.
enum class Backing { Memory, File, FileReopened };

class PrefOpsTest : public ::testing::TestWithParam<std::tuple<Backing, OpCase>> {};

// Comparing bytes tells -0.0 from 0.0, which == treats as equal. NaN is unequal even to itself and
// has many bit patterns, so any NaN is accepted for an expected NaN.
void ExpectSameFloat(float expected, float actual) {
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual)) << actual;
        return;
    }
    EXPECT_EQ(0, std::memcmp(&expected, &actual, sizeof expected)) << "expected " << expected << ", read " << actual;
}

TEST_P(PrefOpsTest, ReadsWhatWasStored) {
    const auto& [backing, c] = GetParam();
    ScratchDir dir;
    std::unique_ptr<PrefStore> store = backing == Backing::Memory ? PrefStore::InMemory() : PrefStore::Open(dir.Path());
    for (const Store& s : c.stores) {
        if (s.kind == Store::Int)
            store->SetInt(s.key, static_cast<std::int32_t>(s.value));
        else
            store->SetFloat(s.key, static_cast<float>(s.value));
    }
    if (backing != Backing::Memory) {
        EXPECT_TRUE(store->Persistent());
    }
    if (backing == Backing::FileReopened) {
        // Without this reset the assignment below would open the second store while the first was
        // still open, and the case would not show what a closed store leaves in the file.
        store.reset();
        store = PrefStore::Open(dir.Path());
    }
    EXPECT_EQ(c.kind, store->KindOf(c.key));
    EXPECT_EQ(c.kind != PrefKind::Absent, store->HasKey(c.key));
    EXPECT_EQ(c.intRead, store->GetInt(c.key, kIntDefault));
    ExpectSameFloat(c.floatRead, store->GetFloat(c.key, kFloatDefault));
}

// Builds names such as Reopened_NaN. The array is indexed by the enum's value, so its order must
// follow Backing, and row names must be unique and made of letters, digits or underscores, or
// GoogleTest rejects them.
std::string OpCaseName(const ::testing::TestParamInfo<PrefOpsTest::ParamType>& info) {
    const char* backings[] = {"Memory", "File", "Reopened"};
    return std::string(backings[static_cast<int>(std::get<0>(info.param))]) + "_" + std::get<1>(info.param).name;
}

// Each row runs once per backing, so a new row needs no further registration.
INSTANTIATE_TEST_SUITE_P(Table, PrefOpsTest,
                         ::testing::Combine(::testing::Values(Backing::Memory, Backing::File, Backing::FileReopened),
                                            ::testing::ValuesIn(kOpCases)),
                         OpCaseName);

TEST(PrefStore, DefaultArgumentsReadZero) {
    auto store = PrefStore::InMemory();
    EXPECT_EQ(0, store->GetInt("Coins"));
    EXPECT_EQ(0.0f, store->GetFloat("Sound"));
}

TEST(PrefStore, ManyKeysSurviveReopen) {
    ScratchDir dir;
    {
        auto store = PrefStore::Open(dir.Path());
        for (int i = 0; i < 300; ++i) store->SetInt("Key" + std::to_string(i), i * 7);
        // Every third key changes type: Key3 first holds the integer 21 and then the float 1.5,
        // while Key4 keeps 28. The loop after the reopening expects this same pattern.
        for (int i = 0; i < 300; i += 3) store->SetFloat("Key" + std::to_string(i), i * 0.5f);
    }
    auto store = PrefStore::Open(dir.Path());
    for (int i = 0; i < 300; ++i) {
        std::string key = "Key" + std::to_string(i);
        if (i % 3 == 0) {
            EXPECT_EQ(i * 0.5f, store->GetFloat(key, -1.0f)) << key;
        } else {
            EXPECT_EQ(i * 7, store->GetInt(key, -1)) << key;
        }
    }
    // SQLite's own consistency check, run over a separate connection; it answers with the single
    // word ok when it finds nothing wrong.
    EXPECT_EQ("ok", test::RawSql(dir / "prefs.db", "PRAGMA quick_check"));
}

TEST(PrefStore, FilesArePrivate) {
    ScratchDir dir;
    ::mode_t old = ::umask(0);  // the modes must not depend on a permissive umask
    // Neither a nor a/b exists yet, so Open has to create both levels, and both must come out as
    // 0700.
    auto store = PrefStore::Open(dir / "a/b");
    store->SetInt("Coins", 1);
    ::umask(old);
    auto mode = [](const std::filesystem::path& p) {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 0777 : 01000;
    };
    EXPECT_EQ(0700u, mode(dir / "a"));
    EXPECT_EQ(0700u, mode(dir / "a/b"));
    EXPECT_EQ(0600u, mode(dir / "a/b/prefs.db"));
    // SQLite normally deletes the -wal file when the last connection closes, so this has to be
    // checked while the store is still open.
    ASSERT_TRUE(std::filesystem::exists(dir / "a/b/prefs.db-wal"));
    EXPECT_EQ(0600u, mode(dir / "a/b/prefs.db-wal"));
}

TEST(PrefStore, WhatExistsKeepsItsMode) {
    ScratchDir dir;
    // The mask is wider than in the test above because the sticky bit of 01777 must be seen to
    // survive too.
    auto mode = [](const std::filesystem::path& p) {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 010000;
    };
    // A shared folder, a database the player left readable, and one linked from elsewhere.
    std::filesystem::create_directories(dir / "shared");
    ::chmod((dir / "shared").c_str(), 01777);
    std::ofstream(dir / "shared/prefs.db").close();
    ::chmod((dir / "shared/prefs.db").c_str(), 0644);
    std::filesystem::create_directories(dir / "linked");
    std::filesystem::create_directories(dir / "elsewhere");
    std::ofstream(dir / "elsewhere/target.db").close();
    ::chmod((dir / "elsewhere/target.db").c_str(), 0664);
    // stat follows this link, and so does Open, so it is the target's mode that must stay at 0664.
    std::filesystem::create_symlink(dir / "elsewhere/target.db", dir / "linked/prefs.db");
    {
        auto shared = PrefStore::Open(dir / "shared");
        shared->SetInt("Coins", 1);
        auto linked = PrefStore::Open(dir / "linked");
        linked->SetInt("Coins", 2);
    }
    // Both stores are closed by now, so a mode changed on opening, writing or closing would show
    // here.
    EXPECT_EQ(01777u, mode(dir / "shared"));
    EXPECT_EQ(0644u, mode(dir / "shared/prefs.db"));
    EXPECT_EQ(0664u, mode(dir / "elsewhere/target.db"));
}

TEST(PrefStore, EmptyFileIsAFreshStoreNotDamage) {
    // What a crash right after creating the file leaves behind.
    ScratchDir dir;
    // SQLite takes a file of zero length for a new database, so the store must fill it in place
    // and not move it aside as damaged.
    test::WriteAll(dir / "prefs.db", "");
    auto store = PrefStore::Open(dir.Path());
    store->SetInt("Coins", 3);
    EXPECT_TRUE(store->Persistent());
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(std::string::npos, entry.path().filename().string().find("damaged"));
    store = PrefStore::Open(dir.Path());
    EXPECT_EQ(3, store->GetInt("Coins"));
}

TEST(Prefs, FacadeUsesTheAttachedStore) {
    Prefs::Use(nullptr);
    EXPECT_THROW(Prefs::GetInt("Coins"), std::logic_error);
    auto a = PrefStore::InMemory();
    auto b = PrefStore::InMemory();
    // Prefs gets a plain pointer while the unique_ptr keeps ownership, so the store must outlive
    // its time as the attached one.
    Prefs::Use(a.get());
    Prefs::SetInt("Coins", 5);
    Prefs::SetFloat("Sound", 0.5f);
    EXPECT_EQ(5, a->GetInt("Coins"));
    EXPECT_EQ(0.5f, Prefs::GetFloat("Sound"));
    // Switching carries nothing over: Coins is 5 in the first store and absent in the second.
    Prefs::Use(b.get());
    EXPECT_FALSE(Prefs::HasKey("Coins"));
    EXPECT_EQ(-1, Prefs::GetInt("Coins", -1));
    // Detach before the two stores are destroyed, or later tests would find a pointer to a dead
    // store.
    Prefs::Use(nullptr);
    EXPECT_THROW(Prefs::SetInt("Coins", 1), std::logic_error);
}

// The sum stops at the limit instead of wrapping: INT32_MAX - 50 plus 100 gives INT32_MAX, and
// INT32_MIN + 10 minus 100 gives INT32_MIN.
TEST(Prefs, AddingHoldsAtTheIntegerLimits) {
    auto store = PrefStore::InMemory();
    Prefs::Use(store.get());
    struct Case {
        std::optional<std::int32_t> stored;
        std::int32_t delta;
        std::int32_t expected;
    } const cases[] = {
        {5, 3, 8},
        {std::nullopt, 7, 7},  // absent reads as 0
        {INT32_MAX - 50, 100, INT32_MAX},
        {INT32_MAX, INT32_MAX, INT32_MAX},
        {INT32_MIN + 10, -100, INT32_MIN},
        {INT32_MAX, -1, INT32_MAX - 1},
    };
    int i = 0;
    for (const Case& c : cases) {
        // A fresh key for each row (K0, K1 and so on) keeps rows apart; otherwise the row with no
        // stored value would find the one before it.
        const std::string key = "K" + std::to_string(i++);
        if (c.stored) Prefs::SetInt(key, *c.stored);
        Prefs::AddInt(key, c.delta);
        EXPECT_EQ(Prefs::GetInt(key), c.expected) << key;
    }
    Prefs::Use(nullptr);
}

}  // namespace
}  // namespace tb
