#pragma once
// One program instance owns a data folder at a time.
#include <filesystem>

struct flock;

namespace kov::platform {

inline constexpr char kLockFileName[] = "Kovarin.lock";

class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    // Hands the lock over without a moment in which nobody holds it; the lock held before
    // by the target is released.
    InstanceLock(InstanceLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    InstanceLock& operator=(InstanceLock&& other) noexcept;

    // Takes the lock file "Kovarin.lock" in folder (created 0600 when missing). False when
    // another process holds it or the file cannot be created. The lock is released by Release()
    // or when the process ends, whatever way it ends.
    bool Acquire(const std::filesystem::path& folder) { return Take(folder) == Result::Taken; }
    enum class Result {
        Taken,
        Held,          // another process holds it
        CannotCreate,  // the lock file cannot be made (a read-only folder or medium)
        Unsupported,   // the file system cannot lock (ENOLCK, EOPNOTSUPP)
    };
    Result Take(const std::filesystem::path& folder);
    void Release();
    bool held() const { return fd_ >= 0; }

    // Whether a program holds the lock of folder, found without taking it, creating anything
    // or waiting: a reader never stands in a writer's way.
    enum class Holder {
        None,
        Other,
        Unknown,  // the file system cannot lock
    };
    static Holder Probe(const std::filesystem::path& folder);

    // The lock call (fcntl with F_OFD_SETLK or F_OFD_GETLK); a test puts in one that fails
    // as a file system without locks does. nullptr restores the real one.
    using LockCall = int (*)(int fd, int command, struct ::flock* range);
    static void SetLockCall(LockCall call);

private:
    int fd_ = -1;
};

}  // namespace kov::platform
