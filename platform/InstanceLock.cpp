#include "platform/InstanceLock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace kov::platform {
namespace {

int RealLockCall(int fd, int command, struct ::flock* range) { return ::fcntl(fd, command, range); }

InstanceLock::LockCall lockCall = RealLockCall;

// The whole file, for writing.
struct ::flock WholeFile() {
    struct ::flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    return range;
}

// The lock call, again when a signal broke into it.
int CallLock(int fd, int command, struct ::flock& range) {
    int rc;
    do {
        rc = lockCall(fd, command, &range);
    } while (rc != 0 && errno == EINTR);
    return rc;
}

bool CannotLock(int error) {
    // EINVAL: a kernel without open-file-description locks.
    return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL;
}

}  // namespace

InstanceLock::~InstanceLock() { Release(); }

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
    if (this != &other) {
        Release();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

void InstanceLock::SetLockCall(LockCall call) { lockCall = call ? call : RealLockCall; }

InstanceLock::Result InstanceLock::Take(const std::filesystem::path& folder) {
    Release();
    const auto file = folder / kLockFileName;
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return Result::CannotCreate;
    // An open-file-description lock belongs to the open file, as flock's does, so the kernel
    // drops it however the process ends; unlike flock it can be tested without being taken.
    struct ::flock range = WholeFile();
    if (CallLock(fd, F_OFD_SETLK, range) != 0) {
        const int error = errno;
        ::close(fd);
        return CannotLock(error) ? Result::Unsupported : Result::Held;
    }
    fd_ = fd;
    return Result::Taken;
}

InstanceLock::Holder InstanceLock::Probe(const std::filesystem::path& folder) {
    const auto file = folder / kLockFileName;
    // Not waited on, whatever stands there (a pipe would hold a plain read-only open).
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    // No lock file: no program has ever held this folder.
    if (fd < 0) return Holder::None;
    struct ::flock range = WholeFile();
    const int rc = CallLock(fd, F_OFD_GETLK, range);
    const int error = errno;
    ::close(fd);
    if (rc != 0) return CannotLock(error) ? Holder::Unknown : Holder::Other;
    return range.l_type == F_UNLCK ? Holder::None : Holder::Other;
}

// The file itself stays: removing it would let two processes lock two different files.
void InstanceLock::Release() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

}  // namespace kov::platform
