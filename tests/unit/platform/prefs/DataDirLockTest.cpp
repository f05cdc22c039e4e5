// One game per data folder: a second holder is refused and told who holds it; a holder that
// ends, however it ends, lets the folder go; a lock file left behind blocks nobody.
#include "platform/prefs/DataDirLock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "PrefTestSupport.h"

namespace tb {
namespace {

namespace fs = std::filesystem;
using test::ScratchDir;

// The kernel cuts this name at 15 characters, so the tests compare program names in that cut form
// and not with the full file name of the test binary.
std::string OwnProgramName() {
    std::ifstream comm("/proc/self/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

// lstat reports on a link itself and not on its target. The failure value 010000 lies outside the
// 07777 mask, so a missing file cannot pass for one with an expected mode.
unsigned ModeOf(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 010000;
}

// A child that takes the lock, says so on the pipe and then waits to be killed.
pid_t StartHolder(const fs::path& dir) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::close(fds[0]);
        // The loop below has no way out, so this lock's destructor does not run in the child: the
        // folder comes free through the death of the process alone.
        DataDirLock lock(dir);
        char held = lock.Held() ? 'y' : 'n';
        if (::write(fds[1], &held, 1) != 1) ::_exit(3);
        for (;;) ::pause();
    }
    ::close(fds[1]);
    char held = 0;
    // This blocks until the child has reported, so a caller that gets a pid knows the lock is
    // already taken. The parent's own write end has to be closed first: otherwise a child that
    // died silently would leave this read waiting instead of returning 0.
    const bool told = ::read(fds[0], &held, 1) == 1;
    ::close(fds[0]);
    if (!told || held != 'y') {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return -1;
    }
    return pid;
}

// A lock that belongs to the process, as fcntl record locks do, would let the same process in
// twice. This asks for a refusal even then, with our own pid as the holder.
TEST(DataDirLock, SecondHolderInThisProcessIsRefusedWithOurPid) {
    ScratchDir dir;
    DataDirLock first(dir.Path());
    ASSERT_TRUE(first.Held()) << first.Message();
    EXPECT_TRUE(first.Message().empty());

    DataDirLock second(dir.Path());
    EXPECT_FALSE(second.Held());
    ASSERT_TRUE(second.Refused());
    EXPECT_EQ(::getpid(), second.HolderInfo().pid);
    EXPECT_EQ(OwnProgramName(), second.HolderInfo().program);
    EXPECT_FALSE(second.HolderInfo().started.empty());
    const std::string& message = second.Message();
    EXPECT_NE(std::string::npos, message.find(dir.Path().string())) << message;
    EXPECT_NE(std::string::npos, message.find("pid " + std::to_string(::getpid()))) << message;
}

TEST(DataDirLock, LetsGoWhenDestroyed) {
    ScratchDir dir;
    { DataDirLock first(dir.Path()); }
    // The process is still running, so its exit cannot have freed the folder; the destructor in
    // the block above must have done it.
    DataDirLock again(dir.Path());
    EXPECT_TRUE(again.Held()) << again.Message();
}

TEST(DataDirLock, OtherProcessIsNamedUntilItIsKilled) {
    ScratchDir dir;
    const pid_t holder = StartHolder(dir.Path());
    ASSERT_GT(holder, 0);
    {
        DataDirLock refused(dir.Path());
        EXPECT_TRUE(refused.Refused());
        EXPECT_EQ(holder, refused.HolderInfo().pid);
        EXPECT_NE(std::string::npos, refused.Message().find("pid " + std::to_string(holder))) << refused.Message();
    }
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    // Its lock file stays behind, naming a process that is gone.
    EXPECT_NE(std::string::npos, test::ReadAll(dir / DataDirLock::kFileName).find(std::to_string(holder)));
    // The waitpid above matters for this line: once the child is reaped its descriptors are
    // closed, so this attempt does not race with a process that is still dying.
    DataDirLock next(dir.Path());
    EXPECT_TRUE(next.Held()) << next.Message();
    EXPECT_NE(std::string::npos, test::ReadAll(dir / DataDirLock::kFileName).find("pid " + std::to_string(::getpid())))
        << "the new holder names itself";
}

TEST(DataDirLock, StaleOrUnreadableLockFilesDoNotBlock) {
    // What the file says must not decide. Pid 1 is a running process on any Linux system,
    // 999999999 is above the highest pid Linux hands out, and the rest hold no usable pid; the
    // folder is free in each case because nobody holds the lock.
    for (const char* content : {"pid 1\nhost elsewhere\n", "pid 999999999\n", "", "garbage\n\x01\x02", "pid -5\n"}) {
        ScratchDir dir;
        test::WriteAll(dir / DataDirLock::kFileName, content);
        DataDirLock lock(dir.Path());
        EXPECT_TRUE(lock.Held()) << "content: " << content << " - " << lock.Message();
    }
}

TEST(DataDirLock, HolderThatHasNotWrittenItsIdIsStillARefusal) {
    ScratchDir dir;
    DataDirLock first(dir.Path());
    ASSERT_TRUE(first.Held());
    // WriteAll truncates in place, so this is still the very file the first holder locked, now
    // without its text.
    test::WriteAll(dir / DataDirLock::kFileName, "");  // as just after the holder took it
    DataDirLock second(dir.Path());
    EXPECT_TRUE(second.Refused());
    // Zero means that no pid could be read; the refusal rests on the lock and not on the text.
    EXPECT_EQ(0, second.HolderInfo().pid);
    EXPECT_NE(std::string::npos, second.Message().find("has not written its id")) << second.Message();
}

TEST(DataDirLock, LockFileIsPrivateAndAnExistingOneKeepsItsMode) {
    ScratchDir dir;
    ::mode_t old = ::umask(0);
    { DataDirLock fresh(dir.Path()); }
    ::umask(old);
    // With the umask cleared nothing trimmed the mode at creation, so 0600 has to come from the
    // lock itself.
    EXPECT_EQ(0600u, ModeOf(dir / DataDirLock::kFileName));

    ScratchDir shared;
    test::WriteAll(shared / DataDirLock::kFileName, "");
    ::chmod((shared / DataDirLock::kFileName).c_str(), 0644);
    DataDirLock lock(shared.Path());
    EXPECT_TRUE(lock.Held());
    EXPECT_EQ(0644u, ModeOf(shared / DataDirLock::kFileName));
}

// A link or a folder in the lock file's place: nothing is written through it, the game is
// not stopped, and the message says why the folder is unguarded.
TEST(DataDirLock, LinkOrFolderInItsPlaceIsNotUsed) {
    ScratchDir dir;
    fs::create_directories(dir / "linked");
    test::WriteAll(dir / "target", "keep me");
    ::chmod((dir / "target").c_str(), 0644);
    fs::create_symlink(dir / "target", dir / "linked" / DataDirLock::kFileName);
    fs::create_directories(dir / "folder" / DataDirLock::kFileName);
    struct Case {
        fs::path dir;
        const char* why;
    };
    for (const Case& c : {Case{dir / "linked", "symbolic link"}, Case{dir / "folder", "directory"}}) {
        DataDirLock lock(c.dir);
        EXPECT_FALSE(lock.Held());
        // Neither held nor refused is the third outcome: no guard, but no other game either, so
        // the caller may go on.
        EXPECT_FALSE(lock.Refused());
        EXPECT_NE(std::string::npos, lock.Message().find(c.dir.string())) << lock.Message();
        EXPECT_NE(std::string::npos, lock.Message().find(c.why)) << lock.Message();
    }
    // Both are checked because a write through the link would change the text, and a chmod that
    // follows it would change the mode.
    EXPECT_EQ("keep me", test::ReadAll(dir / "target"));
    EXPECT_EQ(0644u, ModeOf(dir / "target"));
}

TEST(DataDirLock, ReadOnlyFolderGuardsWithAnExistingFileAndRunsWithoutOne) {
    ScratchDir with, without;
    { DataDirLock made(with.Path()); }
    // The lock file was made while the folder was still writable. Mode 0500 forbids new entries
    // but not opening an existing file for writing, so the lock still works here. The body puts
    // back 0700 so that the folder can be cleared away.
    test::RunUnprivileged(with.Path(), [&] {
        ASSERT_EQ(0, ::chmod(with.Path().c_str(), 0500));
        DataDirLock first(with.Path());
        EXPECT_TRUE(first.Held()) << first.Message();
        DataDirLock second(with.Path());
        EXPECT_TRUE(second.Refused());
        ::chmod(with.Path().c_str(), 0700);
    });
    // Here there is no file to open and none can be created, so the result is an unguarded run
    // with a message that names the folder.
    test::RunUnprivileged(without.Path(), [&] {
        ASSERT_EQ(0, ::chmod(without.Path().c_str(), 0500));
        DataDirLock lock(without.Path());
        EXPECT_FALSE(lock.Held());
        EXPECT_FALSE(lock.Refused());
        EXPECT_NE(std::string::npos, lock.Message().find(without.Path().string())) << lock.Message();
        ::chmod(without.Path().c_str(), 0700);
    });
}

}  // namespace
}  // namespace tb
