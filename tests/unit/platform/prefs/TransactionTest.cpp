// A transaction scope: the stores of one game operation reach the file in one commit when the
// outermost scope ends; reads see them at once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <atomic>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>

#include "PrefTestSupport.h"
#include "platform/log/Log.h"
#include "platform/prefs/PrefStore.h"

namespace tb {
namespace {

namespace fs = std::filesystem;
using test::ScratchDir;

// What the file holds for `key`, read past the store ("" when absent).
std::string InFile(const ScratchDir& dir, const std::string& key) {
    // RawSql opens a connection of its own, so this sees committed values only, not those of an
    // open scope. The key goes into the statement as it stands and must hold no quote.
    return test::RawSql(dir / "prefs.db", "SELECT value FROM prefs WHERE key = '" + key + "'");
}

// Members are destroyed in reverse order, so the store closes its file before the scratch folder
// goes. TearDown runs earlier still and detaches Prefs while the store is alive.
class PrefTransaction : public ::testing::Test {
protected:
    void SetUp() override {
        store = PrefStore::Open(dir.Path());
        Prefs::Use(store.get());
    }
    void TearDown() override { Prefs::Use(nullptr); }
    ScratchDir dir;
    std::unique_ptr<PrefStore> store;
};

TEST_F(PrefTransaction, NestedScopesCommitTogetherAtTheOutermostEnd) {
    Prefs::SetInt("Coins", 100);
    {
        Prefs::Transaction purchase;
        Prefs::AddInt("Coins", -30);
        {
            Prefs::Transaction inner;
            Prefs::SetInt("Jeep3", 1);
        }
        // The inner scope has ended, yet a second connection must find no Jeep3 and the old 100
        // coins: the commit waits for the outer scope, which then writes 100 - 30 = 70.
        EXPECT_EQ("", InFile(dir, "Jeep3")) << "the inner scope joined the outer one";
        EXPECT_EQ("100", InFile(dir, "Coins"));
        Prefs::SetFloat("Sound", 0.5f);
    }
    EXPECT_EQ("70", InFile(dir, "Coins"));
    EXPECT_EQ("1", InFile(dir, "Jeep3"));
    EXPECT_EQ("0.5", InFile(dir, "Sound"));
    store.reset();
    auto reopened = PrefStore::Open(dir.Path());
    EXPECT_EQ(70, reopened->GetInt("Coins"));
    EXPECT_EQ(1, reopened->GetInt("Jeep3"));
}

TEST_F(PrefTransaction, ReadsInsideSeeTheScopesOwnStores) {
    Prefs::SetInt("Coins", 100);
    Prefs::SetInt("Licenses0", 0);
    {
        Prefs::Transaction t;
        Prefs::AddInt("Coins", -30);
        Prefs::AddInt("Coins", -30);
        // 100 - 30 - 30 = 40. If the second step read the file's value instead of the pending one,
        // the result would be 70.
        EXPECT_EQ(40, Prefs::GetInt("Coins")) << "each step reads the last";
        Prefs::SetInt("New", 5);
        EXPECT_TRUE(Prefs::HasKey("New"));
        Prefs::SetFloat("Licenses0", 2.5f);  // a type change inside
        EXPECT_EQ(PrefKind::Float, store->KindOf("Licenses0"));
        Prefs::SetInt("Back", 1);
        Prefs::SetInt("Back", 0);
    }
    store.reset();
    auto reopened = PrefStore::Open(dir.Path());
    EXPECT_EQ(40, reopened->GetInt("Coins"));
    EXPECT_EQ(5, reopened->GetInt("New"));
    EXPECT_EQ(2.5f, reopened->GetFloat("Licenses0"));
    EXPECT_EQ(PrefKind::Int, reopened->KindOf("Back"));
    // The default of -1 tells a stored 0 from a key that was lost.
    EXPECT_EQ(0, reopened->GetInt("Back", -1)) << "the last store of a key is the one committed";
}

// Another connection reading while operations commit never sees one half-done.
TEST_F(PrefTransaction, ReaderNeverSeesHalfAnOperation) {
    Prefs::SetInt("Coins", 0);
    Prefs::SetInt("Bought", 0);
    std::atomic<bool> done{false};
    std::atomic<int> reads{0}, torn{0};
    std::thread reader([&] {
        // Both values are read in one statement and thus from one snapshot. Two statements could
        // fall on either side of a commit and report a tear that is not there.
        const std::string sql =
            "SELECT (SELECT value FROM prefs WHERE key = 'Coins') + (SELECT value FROM prefs WHERE key = 'Bought')";
        while (!done) {
            std::string sum = test::RawSql(dir / "prefs.db", sql);
            // Each operation keeps the sum at zero. Seeing Coins at -5 with Bought still at 4
            // would give -1. An error text also differs from "0", so a failed read counts as well.
            if (sum != "0") ++torn;
            ++reads;
        }
    });
    for (int i = 1; i <= 100; ++i) {
        // The scope ends with each pass of the loop, which makes a hundred separate commits for
        // the reader to run into.
        Prefs::Transaction t;
        Prefs::SetInt("Coins", -i);
        Prefs::SetInt("Bought", i);
    }
    while (reads < 20) std::this_thread::yield();
    // Set after at least 20 reads, so the test cannot pass merely because the reader hardly ran.
    // The join must come before the captured locals go out of scope.
    done = true;
    reader.join();
    EXPECT_EQ(0, torn.load()) << "of " << reads.load() << " reads";
}

// The documented choice: an exception does not undo anything, so the file matches what the
// game goes on with.
TEST_F(PrefTransaction, ScopeLeftByAnExceptionCommitsWhatWasStored) {
    Prefs::SetInt("Coins", 100);
    try {
        Prefs::Transaction t;
        Prefs::SetInt("Coins", 40);
        // Unwinding ends the scope before the handler is entered, so the commit has happened by
        // the time the checks run.
        throw std::runtime_error("a missing panel");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(40, Prefs::GetInt("Coins"));
    EXPECT_EQ("40", InFile(dir, "Coins"));
    EXPECT_TRUE(store->Persistent());
}

TEST(PrefTransactionWithoutFile, InMemoryStoreOrNoStoreAtAll) {
    auto memory = PrefStore::InMemory();
    {
        // This form names its store directly and needs no Prefs::Use; the one further down depends
        // on the attached store and must put up with there being none.
        Prefs::Transaction t(*memory);
        memory->SetInt("Coins", 3);
        EXPECT_EQ(3, memory->GetInt("Coins"));
    }
    EXPECT_EQ(3, memory->GetInt("Coins"));
    Prefs::Use(nullptr);
    EXPECT_NO_THROW({ Prefs::Transaction nothingToJoin; });
}

// In a child process (the file-size limit must not reach the test runner): a commit the disk
// refuses stores none of its keys, says so once, and the values stay in memory.
[[noreturn]] void RefusedCommitChild(const fs::path& dir) {
    // The parent sees just the exit status, so failures are counted here and turned into it at the
    // end.
    int failures = 0;
    auto check = [&](bool ok, const char* what) {
        if (!ok) std::fprintf(stderr, "FAILED: %s\n", what), ++failures;
    };
    auto store = PrefStore::Open(dir);
    store->SetInt("Coins", 100);
    store->SetInt("Jeep3", 0);
    // Taken as a baseline, since the log may already mention this folder; the check below looks at
    // the difference.
    const std::size_t before = Log::CountContaining(dir.string());
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    const rlim_t soft = limit.rlim_cur;
    // At a limit of 0, writes to regular files fail with EFBIG. This works because SIGXFSZ is
    // ignored above; by default that signal would end the process. The hard limit stays as it was,
    // so the soft one can be raised again.
    limit.rlim_cur = 0;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    {
        Prefs::Transaction purchase(*store);
        store->SetInt("Coins", 60);
        store->SetInt("Jeep3", 1);
        store->SetInt("Extra", 7);
    }
    check(!store->Persistent(), "not persistent after the refused commit");
    check(store->GetInt("Coins") == 60 && store->GetInt("Jeep3") == 1, "values kept in memory");
    check(Log::CountContaining(dir.string()) == before + 1, "exactly one message");
    limit.rlim_cur = soft;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // The limit is back by now, so the new store can work normally. It must find 100 and 0 in the
    // file, whereas 60 and 1 lived on only in the old store's memory.
    store = PrefStore::Open(dir);
    check(store->GetInt("Coins") == 100 && store->GetInt("Jeep3") == 0, "the file kept the state before");
    check(!store->HasKey("Extra"), "no key of the refused commit");
    ::_exit(failures == 0 ? 0 : 1);
}

TEST(PrefTransactionRefused, DiskThatRefusesTheCommitStoresNoneOfIt) {
    ScratchDir dir;
    EXPECT_EXIT(RefusedCommitChild(dir.Path()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tb
