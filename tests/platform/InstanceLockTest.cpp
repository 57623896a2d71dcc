#include "platform/InstanceLock.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "support/TestSupport.h"

namespace kov::platform {
namespace {

using kov::test::TempDir;

enum ChildExit { kAcquired = 10, kRefused = 11, kForkFailed = -1 };

// Runs an Acquire in a child process (a second program instance). With releaseOnExit false
// the child ends holding the lock, as a crashed instance would.
int AcquireInChild(const std::filesystem::path& folder, bool releaseOnExit = true) {
    const pid_t pid = fork();
    if (pid < 0) return kForkFailed;
    if (pid == 0) {
        InstanceLock lock;
        const bool acquired = lock.Acquire(folder);
        if (releaseOnExit) lock.Release();
        _exit(acquired ? kAcquired : kRefused);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return kForkFailed;
    return WEXITSTATUS(status);
}

TEST(InstanceLockTest, SecondProcessIsRefusedWhileFirstHoldsLock) {
    TempDir dir;
    InstanceLock lock;
    ASSERT_TRUE(lock.Acquire(dir.path()));
    EXPECT_TRUE(lock.held());
    EXPECT_EQ(AcquireInChild(dir.path()), kRefused);

    lock.Release();
    EXPECT_FALSE(lock.held());
    EXPECT_EQ(AcquireInChild(dir.path()), kAcquired);
    EXPECT_TRUE(lock.Acquire(dir.path()));
}

TEST(InstanceLockTest, MovingHandsTheLockOverAndReleasesTheTargetsOld) {
    TempDir oldDir, newDir;
    InstanceLock held;
    ASSERT_TRUE(held.Acquire(oldDir.path()));
    InstanceLock probe;
    ASSERT_TRUE(probe.Acquire(newDir.path()));

    held = std::move(probe);
    EXPECT_TRUE(held.held());
    EXPECT_FALSE(probe.held());
    EXPECT_EQ(AcquireInChild(newDir.path()), kRefused);
    EXPECT_EQ(AcquireInChild(oldDir.path()), kAcquired);

    InstanceLock moved(std::move(held));
    EXPECT_TRUE(moved.held());
    EXPECT_EQ(AcquireInChild(newDir.path()), kRefused);
}

TEST(InstanceLockTest, LockDiesWithItsProcess) {
    TempDir dir;
    EXPECT_EQ(AcquireInChild(dir.path(), false), kAcquired);
    InstanceLock lock;
    EXPECT_TRUE(lock.Acquire(dir.path()));
}

TEST(InstanceLockTest, SecondLockInSameProcessIsRefused) {
    TempDir dir;
    InstanceLock first;
    InstanceLock second;
    ASSERT_TRUE(first.Acquire(dir.path()));
    EXPECT_FALSE(second.Acquire(dir.path()));
    EXPECT_FALSE(second.held());
}

TEST(InstanceLockTest, LockFileIsPrivateAndStaysAfterRelease) {
    TempDir dir;
    {
        InstanceLock lock;
        ASSERT_TRUE(lock.Acquire(dir.path()));
    }
    struct stat st {};
    ASSERT_EQ(stat((dir / "Kovarin.lock").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST(InstanceLockTest, UnusableFolderFails) {
    TempDir dir;
    kov::test::WriteBytes(dir / "afile", {1});
    InstanceLock lock;
    EXPECT_FALSE(lock.Acquire(dir / "afile"));
    EXPECT_FALSE(lock.Acquire(dir / "missing"));
    EXPECT_FALSE(lock.held());
}

// Probe tells a held folder from a free one without taking the lock or making the file, so a
// reader neither blocks the holder nor a program starting after it.
TEST(InstanceLockTest, ProbeFindsTheHolderWithoutTakingIt) {
    TempDir dir;
    EXPECT_EQ(InstanceLock::Probe(dir.path()), InstanceLock::Holder::None);
    EXPECT_FALSE(std::filesystem::exists(dir / "Kovarin.lock"));

    // A child holds the lock until this process closes the pipe.
    int ready[2], hold[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(hold), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(ready[0]);
        close(hold[1]);
        InstanceLock lock;
        const char took = lock.Acquire(dir.path()) ? 'y' : 'n';
        if (write(ready[1], &took, 1) != 1) _exit(1);
        char end;
        while (read(hold[0], &end, 1) > 0) {
        }
        _exit(0);
    }
    close(ready[1]);
    close(hold[0]);
    char took = 0;
    ASSERT_EQ(read(ready[0], &took, 1), 1);
    ASSERT_EQ(took, 'y');
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(InstanceLock::Probe(dir.path()), InstanceLock::Holder::Other);
        InstanceLock second;
        EXPECT_EQ(second.Take(dir.path()), InstanceLock::Result::Held);
    }
    close(hold[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    close(ready[0]);
    EXPECT_EQ(InstanceLock::Probe(dir.path()), InstanceLock::Holder::None);

    // The holder in this process is another holder too; a probe leaves it holding.
    InstanceLock own;
    ASSERT_TRUE(own.Acquire(dir.path()));
    EXPECT_EQ(InstanceLock::Probe(dir.path()), InstanceLock::Holder::Other);
    EXPECT_EQ(AcquireInChild(dir.path()), kRefused);
}

// A pipe standing in for the lock file does not hold a reader up.
TEST(InstanceLockTest, ProbeDoesNotWaitOnAPipe) {
    TempDir dir;
    ASSERT_EQ(mkfifo((dir / "Kovarin.lock").c_str(), 0600), 0);
    alarm(10);  // a probe that waited would end the test here
    EXPECT_EQ(InstanceLock::Probe(dir.path()), InstanceLock::Holder::None);
    alarm(0);
}

int failWith = 0;
int FailingLock(int, int, struct ::flock*) {
    errno = failWith;
    return -1;
}

// Only a file system that cannot lock is told apart from a holder.
TEST(InstanceLockTest, ALockCallThatCannotLockIsNotAHolder) {
    struct Case {
        int error;
        InstanceLock::Result taken;
        InstanceLock::Holder probed;
    } cases[] = {
        {ENOLCK, InstanceLock::Result::Unsupported, InstanceLock::Holder::Unknown},
        {EOPNOTSUPP, InstanceLock::Result::Unsupported, InstanceLock::Holder::Unknown},
        {EAGAIN, InstanceLock::Result::Held, InstanceLock::Holder::Other},
        {EACCES, InstanceLock::Result::Held, InstanceLock::Holder::Other},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        failWith = c.error;
        InstanceLock::SetLockCall(FailingLock);
        InstanceLock lock;
        EXPECT_EQ(lock.Take(dir.path()), c.taken);
        EXPECT_FALSE(lock.held());
        EXPECT_EQ(InstanceLock::Probe(dir.path()), c.probed);
        InstanceLock::SetLockCall(nullptr);
    }
    InstanceLock lock;
    EXPECT_EQ(lock.Take(dir.path()), InstanceLock::Result::Taken);
}

}  // namespace
}  // namespace kov::platform
