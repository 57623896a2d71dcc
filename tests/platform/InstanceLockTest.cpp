#include "platform/InstanceLock.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace kov::platform
