// A data folder that cannot be written, or a disk that fills up mid-run: the game keeps its
// values in memory for the run, says so once, and never loses the file it already had.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "PrefTestSupport.h"
#include "platform/log/Log.h"
#include "platform/prefs/PrefStore.h"

namespace tb {
namespace {

namespace fs = std::filesystem;
using test::ScratchDir;

// Stores a batch of values and checks they all read back from memory.
void StoreAndReadBack(PrefStore& store, int count) {
    for (int i = 0; i < count; ++i) {
        store.SetInt("Int" + std::to_string(i), i);
        store.SetFloat("Float" + std::to_string(i), i + 0.25f);
    }
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(i, store.GetInt("Int" + std::to_string(i), -1));
        EXPECT_EQ(i + 0.25f, store.GetFloat("Float" + std::to_string(i), -1.0f));
    }
}

TEST(UnwritablePrefs, FolderThatCannotExistKeepsValuesInMemory) {
    // A folder below a regular file cannot be made, not even by root.
    ScratchDir dir;
    test::WriteAll(dir / "blocker", "a file, not a folder");
    const fs::path dataDir = dir / "blocker" / "data";
    auto store = PrefStore::Open(dataDir);
    EXPECT_FALSE(store->Persistent());
    StoreAndReadBack(*store, 50);
    EXPECT_EQ(1u, Log::CountContaining(dataDir.string())) << "one message, not one per write";
    EXPECT_EQ("a file, not a folder", test::ReadAll(dir / "blocker"));
}

// In a child process (the file-size limit must not reach the test runner): stores made while
// no file may grow stay in memory with one message, and the file keeps what it held before.
[[noreturn]] void FullDiskChild(const fs::path& dir) {
    int failures = 0;
    auto check = [&](bool ok, const char* what) {
        if (!ok) std::fprintf(stderr, "FAILED: %s\n", what), ++failures;
    };
    auto store = PrefStore::Open(dir);
    store->SetInt("Coins", 5);
    check(store->Persistent(), "persistent before the limit");
    const std::size_t before = Log::CountContaining(dir.string());
    ::signal(SIGXFSZ, SIG_IGN);  // writes then fail with EFBIG instead of killing us
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    const rlim_t soft = limit.rlim_cur;
    limit.rlim_cur = 0;
    ::setrlimit(RLIMIT_FSIZE, &limit);

    store->SetInt("Coins", 6);
    for (int i = 0; i < 40; ++i) store->SetInt("Later" + std::to_string(i), i);
    check(!store->Persistent(), "not persistent after a failed write");
    check(store->GetInt("Coins") == 6 && store->GetInt("Later39") == 39, "values kept in memory");
    check(Log::CountContaining(dir.string()) == before + 1, "exactly one message");

    limit.rlim_cur = soft;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    store.reset();
    check(test::RawSql(dir / "prefs.db", "PRAGMA quick_check") == "ok", "file intact");
    store = PrefStore::Open(dir);
    check(store->GetInt("Coins") == 5, "the file keeps the last value it took");
    check(!store->HasKey("Later0"), "nothing half-written");
    ::_exit(failures == 0 ? 0 : 1);
}

TEST(UnwritablePrefs, WriteFailureMidRunKeepsValuesAndTheOldFile) {
    ScratchDir dir;
    EXPECT_EXIT(FullDiskChild(dir.Path()), ::testing::ExitedWithCode(0), "");
}

TEST(UnwritablePrefs, ReadOnlyFolderStillReadsTheSavedValues) {
    ScratchDir dir;
    test::RunUnprivileged(dir.Path(), [&] {
        PrefStore::Open(dir.Path())->SetInt("Coins", 7);
        ASSERT_EQ(0, ::chmod(dir.Path().c_str(), 0500));
        auto store = PrefStore::Open(dir.Path());
        EXPECT_EQ(7, store->GetInt("Coins"));
        EXPECT_FALSE(store->Persistent());
        const std::size_t afterOpen = Log::CountContaining(dir.Path().string());
        EXPECT_EQ(1u, afterOpen);
        StoreAndReadBack(*store, 20);
        EXPECT_EQ(afterOpen, Log::CountContaining(dir.Path().string()));
        store.reset();
        ::chmod(dir.Path().c_str(), 0700);
        EXPECT_EQ(7, PrefStore::Open(dir.Path())->GetInt("Coins"));
    });
}

TEST(UnwritablePrefs, ReadOnlyFolderWithoutAFile) {
    ScratchDir dir;
    test::RunUnprivileged(dir.Path(), [&] {
        ASSERT_EQ(0, ::chmod(dir.Path().c_str(), 0500));
        auto store = PrefStore::Open(dir.Path());
        EXPECT_FALSE(store->Persistent());
        StoreAndReadBack(*store, 5);
        EXPECT_EQ(1u, Log::CountContaining(dir.Path().string()));
    });
}

}  // namespace
}  // namespace tb
