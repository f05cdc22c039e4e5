// A process killed at any moment loses nothing it was told was stored, and never leaves a file
// the next run would treat as damaged.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "PrefTestSupport.h"
#include "platform/log/Log.h"
#include "platform/prefs/PrefStore.h"

namespace tb {
namespace {

constexpr int kKeys = 12;
constexpr int kKills = 220;

// Store number `seq` cycles through the keys and changes a key's type now and then.
std::string KeyOf(std::int64_t seq) {
    return "Key" + std::to_string(seq % kKeys);
}
bool IsFloat(std::int64_t seq) {
    return seq % 5 == 0;
}

void Apply(PrefStore& store, std::int64_t seq) {
    if (IsFloat(seq))
        store.SetFloat(KeyOf(seq), static_cast<float>(seq) + 0.5f);
    else
        store.SetInt(KeyOf(seq), static_cast<std::int32_t>(seq));
}

bool Holds(const PrefStore& store, std::int64_t seq) {
    const std::string key = KeyOf(seq);
    if (IsFloat(seq))
        return store.KindOf(key) == PrefKind::Float && store.GetFloat(key) == static_cast<float>(seq) + 0.5f;
    return store.KindOf(key) == PrefKind::Int && store.GetInt(key) == seq;
}

[[noreturn]] void Writer(const std::filesystem::path& dir, std::int64_t firstSeq, int ackFd) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a test run that died
    auto store = PrefStore::Open(dir);
    if (!store->Persistent()) ::_exit(3);
    for (std::int64_t seq = firstSeq; seq < firstSeq + 1'000'000; ++seq) {
        Apply(*store, seq);
        if (::write(ackFd, &seq, sizeof seq) != sizeof seq) ::_exit(4);
    }
    ::_exit(0);
}

bool ReadAck(int fd, std::int64_t& seq) {
    auto* out = reinterpret_cast<char*>(&seq);
    std::size_t got = 0;
    while (got < sizeof seq) {
        ssize_t n = ::read(fd, out + got, sizeof seq - got);
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

struct Round {
    std::optional<std::int64_t> lastAck;
    bool killed = false;
};

// Starts a writer, lets it acknowledge a few stores, kills it at a random moment and collects
// every acknowledgement it managed to send.
Round KillOneWriter(const std::filesystem::path& dir, std::int64_t firstSeq, std::mt19937& rng) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        Writer(dir, firstSeq, fds[1]);
    }
    ::close(fds[1]);
    Round round;
    std::int64_t seq = 0;
    for (int wanted = static_cast<int>(rng() % 6); wanted > 0 && ReadAck(fds[0], seq); --wanted) round.lastAck = seq;
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 1500));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    round.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    while (ReadAck(fds[0], seq)) round.lastAck = seq;
    ::close(fds[0]);
    return round;
}

TEST(PrefStoreCrash, KilledWriterLosesNoAcknowledgedStore) {
    test::ScratchDir dir;
    std::mt19937 rng(20261222);
    std::map<std::string, std::int64_t> committed;  // key -> seq of the store it must show
    std::int64_t nextSeq = 0;
    int acknowledged = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        Round round = KillOneWriter(dir.Path(), nextSeq, rng);
        ASSERT_TRUE(round.killed) << "writer ended on its own in round " << kill;
        std::int64_t last = round.lastAck.value_or(nextSeq - 1);
        for (std::int64_t s = nextSeq; s <= last; ++s) committed[KeyOf(s)] = s;
        acknowledged += static_cast<int>(last - nextSeq + 1);
        // The store in flight at the kill may or may not have landed.
        const std::int64_t inFlight = last + 1;

        ASSERT_EQ("ok", test::RawSql(dir / "prefs.db", "PRAGMA quick_check")) << "round " << kill;
        auto store = PrefStore::Open(dir.Path());
        ASSERT_TRUE(store->Persistent());
        if (Holds(*store, inFlight)) committed[KeyOf(inFlight)] = inFlight;
        for (const auto& [key, seq] : committed)
            ASSERT_TRUE(Holds(*store, seq)) << "round " << kill << ": " << key << " lost acknowledged store " << seq;
        nextSeq = inFlight + 1;
    }
    EXPECT_GT(acknowledged, kKills);  // the kills did not all land before the first store
    EXPECT_EQ(0u, Log::CountContaining(dir.Path().string())) << "the file was reported unusable";
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(std::string::npos, entry.path().filename().string().find("damaged"));
}

}  // namespace
}  // namespace tb
