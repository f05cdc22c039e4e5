// Other connections on the same file: two stores opening one fresh file both end up with the
// table, and a file another program holds locked is waited for and never quietly dropped.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <latch>
#include <memory>
#include <string>
#include <thread>

#include "PrefTestSupport.h"
#include "platform/log/Log.h"
#include "platform/prefs/PrefStore.h"

namespace tb {
namespace {

using test::ScratchDir;
using Clock = std::chrono::steady_clock;

// Reads the row with raw SQL instead of through a store, so it shows what has reached the file and
// not what a store holds in memory. The key is pasted between quotes and must not contain one
// itself.
std::string InFile(const ScratchDir& dir, const std::string& key) {
    return test::RawSql(dir / "prefs.db", "SELECT value FROM prefs WHERE key = '" + key + "'");
}

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Another program's connection holding the file: a write lock (what a second game's write
// does), or with `exclusive` one that keeps out readers too.
class Holder {
public:
    // With exclusive locking mode SQLite keeps the file lock after COMMIT, so the exclusive case
    // holds it until the connection closes. BEGIN IMMEDIATE leaves its transaction open instead:
    // other writers are refused, but InFile can still read.
    Holder(const ScratchDir& dir, bool exclusive) {
        sqlite3_open((dir / "prefs.db").c_str(), &m_db);
        if (exclusive)
            Exec("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;");
        else
            Exec("BEGIN IMMEDIATE");
    }
    ~Holder() { Release(); }
    void Release() {
        // Makes a second call harmless, since the destructor calls this again after a test has
        // released early.
        if (!m_db) return;
        // Ends the write transaction. In the exclusive case no transaction is open, so this fails,
        // the result is ignored and the close below frees the lock.
        sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
        m_db = nullptr;
    }
    // Tests assert this first: without the lock they would run with no contention and prove
    // nothing.
    bool ok = true;

private:
    void Exec(const char* sql) { ok = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    sqlite3* m_db = nullptr;
};

TEST(ConcurrentPrefs, TwoStoresOpeningOneFreshFileBothKeepTheirWrites) {
    for (int round = 0; round < 30; ++round) {
        ScratchDir dir;
        // Both threads wait here for each other so that their Open calls overlap; the 30 rounds
        // give different interleavings a chance.
        std::latch start(2);
        std::unique_ptr<PrefStore> stores[2];
        auto open = [&](int i) {
            start.arrive_and_wait();
            // Each thread writes its own slot, and the main thread reads them after the joins, so
            // the array needs no lock.
            stores[i] = PrefStore::Open(dir.Path());
            stores[i]->SetInt("From" + std::to_string(i), i + 1);
        };
        std::thread a(open, 0), b(open, 1);
        a.join();
        b.join();
        ASSERT_TRUE(stores[0]->Persistent() && stores[1]->Persistent()) << "round " << round;
        // Both stores are closed first, so the values checked below come from the file.
        stores[0].reset();
        stores[1].reset();
        auto reopened = PrefStore::Open(dir.Path());
        EXPECT_EQ(1, reopened->GetInt("From0")) << "round " << round;
        EXPECT_EQ(2, reopened->GetInt("From1")) << "round " << round;
        // Counts log lines that name this directory: losing the race to create the table must not
        // be reported as trouble with the file.
        ASSERT_EQ(0u, Log::CountContaining(dir.Path().string())) << "round " << round;
    }
}

TEST(ConcurrentPrefs, WriteWaitsForALockHeldAMoment) {
    ScratchDir dir;
    auto store = PrefStore::Open(dir.Path());
    store->SetInt("Coins", 1);
    Holder other(dir, false);
    ASSERT_TRUE(other.ok);
    // Released from a second thread because SetInt blocks this one.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        other.Release();
    });
    const auto start = Clock::now();
    store->SetInt("Coins", 2);
    // Taken before the join, so time spent waiting for the thread is not counted.
    const double waited = SecondsSince(start);
    release.join();
    // Less than the 400 ms hold, because the releasing thread may begin its sleep before start is
    // read.
    EXPECT_GE(waited, 0.3);
    EXPECT_EQ("2", InFile(dir, "Coins"));
    EXPECT_TRUE(store->Persistent());
    EXPECT_EQ(0u, Log::CountContaining(dir.Path().string()));
}

TEST(ConcurrentPrefs, OpenWaitsForAFileLockedAMoment) {
    ScratchDir dir;
    // The temporary store is destroyed at the end of this statement, so its connection is gone
    // before Holder asks for the exclusive lock.
    PrefStore::Open(dir.Path())->SetInt("Coins", 9);
    Holder other(dir, true);
    ASSERT_TRUE(other.ok);
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        other.Release();
    });
    // Here Open itself has to wait, since the exclusive lock keeps out even the reads it needs.
    auto store = PrefStore::Open(dir.Path());
    release.join();
    EXPECT_TRUE(store->Persistent());
    EXPECT_EQ(9, store->GetInt("Coins"));
    EXPECT_EQ(0u, Log::CountContaining(dir.Path().string()));
}

// Held past the budget: the change is kept, said so once in plain words, and saved once the
// file is free; the run never turns into a memory-only one.
TEST(ConcurrentPrefs, LockHeldPastTheBudgetHoldsChangesBackUntilItEnds) {
    ScratchDir dir;
    auto store = PrefStore::Open(dir.Path());
    store->SetInt("Coins", 1);
    Holder other(dir, false);
    ASSERT_TRUE(other.ok);
    auto start = Clock::now();
    store->SetInt("Coins", 2);
    const double firstWait = SecondsSince(start);
    // Nobody releases the lock during this call, so it returns when the store gives up waiting;
    // the wide bounds allow for a slow machine.
    EXPECT_GE(firstWait, 2.5);
    EXPECT_LT(firstWait, 6.0);
    ASSERT_EQ(1u, Log::CountContaining(dir.Path().string()));
    EXPECT_EQ(1u, Log::CountContaining((dir / "prefs.db").string() + " for now: another program has kept it locked"));
    start = Clock::now();
    {
        // The inner block ends the transaction before the time is read, so the work done at its
        // end counts towards the one second.
        Prefs::Transaction t(*store);
        store->SetInt("Jeep3", 1);
        store->SetInt("Coins", 3);
    }
    EXPECT_LT(SecondsSince(start), 1.0) << "a held-back store does not wait the whole budget again";
    EXPECT_EQ(1u, Log::CountContaining(dir.Path().string()));
    EXPECT_TRUE(store->Persistent());
    // The store answers with the held-back value although the file is still locked.
    EXPECT_EQ(3, store->GetInt("Coins"));

    other.Release();
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    // Once this write returns, the held-back changes must be in the file too. Coins shows 3, the
    // last value set, and not the 2 that first ran into the lock.
    store->SetInt("Later", 4);
    EXPECT_EQ("3", InFile(dir, "Coins"));
    EXPECT_EQ("1", InFile(dir, "Jeep3"));
    EXPECT_EQ("4", InFile(dir, "Later"));
    EXPECT_EQ(1u, Log::CountContaining("Settings saved to " + (dir / "prefs.db").string() + " again"));
}

TEST(ConcurrentPrefs, HeldBackChangesAreSavedWhenTheStoreCloses) {
    ScratchDir dir;
    auto store = PrefStore::Open(dir.Path());
    Holder other(dir, false);
    ASSERT_TRUE(other.ok);
    store->SetInt("Coins", 5);
    // The write lock lets this read through, and it finds no row: SetInt returned with the change
    // still unsaved.
    EXPECT_EQ("", InFile(dir, "Coins"));
    // Must come before the reset, as closing the store is what saves the change.
    other.Release();
    store.reset();
    EXPECT_EQ("5", InFile(dir, "Coins"));
}

TEST(ConcurrentPrefs, FileUnreadablePastTheBudgetIsSaidPlainly) {
    ScratchDir dir;
    PrefStore::Open(dir.Path())->SetInt("Coins", 9);
    Holder other(dir, true);
    ASSERT_TRUE(other.ok);
    // The lock is held throughout this call, so Open gives up and returns a store that works
    // without the file.
    auto store = PrefStore::Open(dir.Path());
    EXPECT_FALSE(store->Persistent());
    EXPECT_EQ(1u, Log::CountContaining(dir.Path().string()));
    EXPECT_EQ(1u, Log::CountContaining((dir / "prefs.db").string() + " is held by another program"));
    // Freed before the store closes, so a store that tried to write on closing could reach the
    // file; the 9 below shows that it did not.
    other.Release();
    store.reset();
    EXPECT_EQ(9, PrefStore::Open(dir.Path())->GetInt("Coins")) << "the saved value is untouched";
}

}  // namespace
}  // namespace tb
