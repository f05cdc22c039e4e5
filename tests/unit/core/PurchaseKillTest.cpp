// The game's multi-key operations killed at random moments: after every kill the file holds
// each operation whole or not at all. A child runs the first-run block in a fresh folder and
// then buys one item after another with the functions the menus call; the parent kills it
// (SIGKILL) at a random moment, reopens both stores and checks:
//   - the five first-run keys are all there or all absent (all there once it said so);
//   - the coins spent equal the sum of the prices of the items owned, and every purchase
//     the child reported is owned.
// The seed is printed; TB_KILL_SEED=N repeats a run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>

#include "../platform/prefs/PrefTestSupport.h"
#include "core/FirstRun.h"
#include "core/GameConfigration.h"
#include "core/Purchase.h"
#include "platform/log/Log.h"
#include "platform/prefs/PrefStore.h"

namespace tb {
namespace {

namespace fs = std::filesystem;

constexpr int kRuns = 200;
constexpr int kStartCoins = 1'000'000;
constexpr std::int32_t kOpened = -1, kSeeded = -2;  // acknowledgements besides item numbers

const char* const kFirstRunKeys[] = {"UnlockAllText", "RateUs", "RateUsYes", "TotalNewModeLevel", "CurrentLevel"};
constexpr int kFirstRunValues[] = {3, 0, 0, 1, 0};

std::string ItemKey(int item) {
    return "Item" + std::to_string(item);
}
int PriceOf(int item) {
    return 1 + (item * 37) % 101;
}

void Ack(int fd, std::int32_t what) {
    if (::write(fd, &what, sizeof what) != sizeof what) ::_exit(4);
}

[[noreturn]] void Child(const fs::path& firstRunDir, const fs::path& shopDir, int ackFd) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a test run that died
    Log::SetEcho(false);
    {
        auto store = PrefStore::Open(firstRunDir);
        if (!store->Persistent()) ::_exit(3);
        Prefs::Use(store.get());
        Ack(ackFd, kOpened);
        SeedFirstRun();
        Ack(ackFd, kSeeded);
    }
    auto store = PrefStore::Open(shopDir);
    if (!store->Persistent()) ::_exit(3);
    Prefs::Use(store.get());
    int item = 0;
    while (Prefs::GetInt(ItemKey(item)) == 1) ++item;
    for (;; ++item) {
        StorePurchase(ItemKey(item), PriceOf(item));
        Ack(ackFd, item);
    }
}

bool ReadAck(int fd, std::int32_t& what) {
    auto* out = reinterpret_cast<char*>(&what);
    std::size_t got = 0;
    while (got < sizeof what) {
        ssize_t n = ::read(fd, out + got, sizeof what - got);
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

struct Round {
    bool killed = false;
    bool seeded = false;  // the child said the first-run block returned
    int lastItem = -1;    // the last purchase it said had returned
};

// Starts a child and kills it at a random moment: during the first-run block (a few
// microseconds after its store opened) or after some purchases (up to 2 ms after one).
Round KillOneChild(const fs::path& firstRunDir, const fs::path& shopDir, std::mt19937& rng) {
    Round round;
    int fds[2];
    if (::pipe(fds) != 0) return round;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        Child(firstRunDir, shopDir, fds[1]);
    }
    ::close(fds[1]);
    auto note = [&](std::int32_t what) {
        if (what == kSeeded) round.seeded = true;
        if (what >= 0) round.lastItem = what;
    };
    const bool duringFirstRun = rng() % 3 == 0;
    std::int32_t what = 0;
    auto delay = std::chrono::microseconds(rng() % 200);
    if (duringFirstRun) {
        while (ReadAck(fds[0], what) && what != kOpened) note(what);
    } else {
        for (int wanted = 1 + static_cast<int>(rng() % 4); wanted > 0 && ReadAck(fds[0], what);) {
            note(what);
            if (what >= 0) --wanted;
        }
        delay = std::chrono::microseconds(rng() % 2000);
    }
    // Spun, not slept: a sleep's timer slack is as long as the whole first-run block.
    for (const auto end = std::chrono::steady_clock::now() + delay; std::chrono::steady_clock::now() < end;) {
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    round.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    while (ReadAck(fds[0], what)) note(what);
    ::close(fds[0]);
    return round;
}

unsigned Seed() {
    if (const char* s = std::getenv("TB_KILL_SEED"); s && *s)
        return static_cast<unsigned>(std::strtoul(s, nullptr, 10));
    return 20261225;
}

TEST(PurchaseKill, EveryOperationIsStoredWholeOrNotAtAll) {
    test::ScratchDir dir;
    const fs::path shop = dir / "shop";
    {
        auto store = PrefStore::Open(shop);
        ASSERT_TRUE(store->Persistent());
        store->SetInt("Coins", kStartCoins);
    }
    const unsigned seed = Seed();
    std::cout << "kill seed " << seed << " (TB_KILL_SEED repeats it)\n";
    std::mt19937 rng(seed);
    int whole = 0, absent = 0, bought = 0;
    for (int run = 0; run < kRuns; ++run) {
        const fs::path firstRun = dir / ("first-run-" + std::to_string(run));
        Round round = KillOneChild(firstRun, shop, rng);
        ASSERT_TRUE(round.killed) << "child ended on its own in run " << run << " (seed " << seed << ")";

        auto fresh = PrefStore::Open(firstRun);
        ASSERT_TRUE(fresh->Persistent()) << "run " << run;
        int present = 0;
        for (int k = 0; k < 5; ++k) {
            if (!fresh->HasKey(kFirstRunKeys[k])) continue;
            ++present;
            EXPECT_EQ(kFirstRunValues[k], fresh->GetInt(kFirstRunKeys[k], -1)) << kFirstRunKeys[k];
        }
        ASSERT_TRUE(present == 0 || present == 5)
            << "run " << run << " (seed " << seed << "): " << present << " of the 5 first-run keys stored";
        ASSERT_TRUE(present == 5 || !round.seeded) << "run " << run << ": the returned first-run block was lost";
        (present == 5 ? whole : absent) += 1;
        fresh.reset();
        fs::remove_all(firstRun);

        ASSERT_EQ("ok", test::RawSql(shop / "prefs.db", "PRAGMA quick_check")) << "run " << run;
        auto store = PrefStore::Open(shop);
        ASSERT_TRUE(store->Persistent());
        std::int64_t spent = 0;
        int owned = 0;
        while (store->GetInt(ItemKey(owned)) == 1) spent += PriceOf(owned++);
        EXPECT_FALSE(store->HasKey(ItemKey(owned))) << "run " << run << ": an item stored as not owned";
        EXPECT_FALSE(store->HasKey(ItemKey(owned + 1))) << "run " << run << ": owned items with a gap";
        ASSERT_EQ(kStartCoins - spent, store->GetInt("Coins"))
            << "run " << run << " (seed " << seed << "): coins and the " << owned << " items owned disagree";
        ASSERT_GT(owned, round.lastItem) << "run " << run << ": a returned purchase was lost";
        bought = owned;
    }
    std::cout << kRuns << " kills: first-run block whole " << whole << ", absent " << absent << "; " << bought
              << " purchases stored\n";
    EXPECT_GT(bought, kRuns) << "the kills did not land among the purchases";
}

}  // namespace
}  // namespace tb
