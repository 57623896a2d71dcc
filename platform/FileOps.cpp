#include "platform/FileOps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>

namespace kov::platform {

namespace {

// Large enough that a million small records go out in a few hundred system calls.
constexpr std::size_t kBufferSize = 1 << 20;

// Writes everything, at offset when given (pwrite) or at the file position.
bool WriteAll(int fd, const void* data, std::size_t size, off_t offset = -1) {
    auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = offset < 0 ? ::write(fd, p, size) : ::pwrite(fd, p, size, offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;
        p += n;
        size -= std::size_t(n);
        if (offset >= 0) offset += n;
    }
    return true;
}

bool SyncFd(int fd) {
    while (::fsync(fd) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

// A rename or a new name is durable only once the folder holding it is synced.
bool SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = SyncFd(fd);
    ::close(fd);
    return ok;
}

std::filesystem::path FolderOf(const std::filesystem::path& file) {
    auto folder = file.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

// Temporary files of target are named "." + its name + ".tmp-" + a unique suffix.
std::string TemporaryPrefix(const std::filesystem::path& target) {
    // Built step by step: "literal" + string&& trips a false -Wrestrict in g++ 12 at -O3.
    std::string prefix = ".";
    prefix += target.filename().string();
    prefix += ".tmp-";
    return prefix;
}

std::string UniqueSuffix() {
    static std::atomic<unsigned> counter{0};
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    return std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
           std::to_string(ticks % 1000000007);
}

}  // namespace

struct AtomicFileWriter::Impl {
    std::filesystem::path target;
    std::filesystem::path temp;
    int fd = -1;
    bool failed = false;
    std::unique_ptr<char[]> buffer;
    std::size_t used = 0;

    bool Flush() {
        if (used > 0 && !WriteAll(fd, buffer.get(), used)) failed = true;
        used = 0;
        return !failed;
    }
};

AtomicFileWriter::AtomicFileWriter() : impl_(std::make_unique<Impl>()) {}

AtomicFileWriter::~AtomicFileWriter() { Abort(); }

void RemoveStaleTemporaries(const std::filesystem::path& target) {
    const std::string prefix = TemporaryPrefix(target);
    std::error_code ec;
    std::filesystem::directory_iterator it(FolderOf(target), ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (!it->path().filename().string().starts_with(prefix)) continue;
        std::error_code ignored;
        std::filesystem::remove(it->path(), ignored);
    }
}

bool AtomicFileWriter::Open(const std::filesystem::path& target) {
    Abort();
    if (target.filename().empty()) return false;
    // A dot name keeps the half-written file out of plain listings; O_EXCL makes the name ours.
    const auto folder = FolderOf(target);
    const std::string base = TemporaryPrefix(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto temp = folder / (base + UniqueSuffix());
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            impl_->target = target;
            impl_->temp = std::move(temp);
            impl_->fd = fd;
            impl_->failed = false;
            impl_->used = 0;
            if (!impl_->buffer) impl_->buffer = std::make_unique<char[]>(kBufferSize);
            return true;
        }
        if (errno != EEXIST && errno != EINTR) return false;
    }
    return false;
}

bool AtomicFileWriter::Write(const void* data, std::size_t size) {
    Impl& d = *impl_;
    if (d.fd < 0 || d.failed) return false;
    auto* p = static_cast<const char*>(data);
    if (d.used + size > kBufferSize) {
        if (!d.Flush()) return false;
        if (size >= kBufferSize) {  // large blocks go straight out
            if (!WriteAll(d.fd, p, size)) d.failed = true;
            return !d.failed;
        }
    }
    if (size > 0) std::copy(p, p + size, d.buffer.get() + d.used);
    d.used += size;
    return true;
}

bool AtomicFileWriter::Commit() {
    Impl& d = *impl_;
    if (d.fd < 0) return false;
    bool ok = d.Flush() && SyncFd(d.fd);
    ok = (::close(d.fd) == 0) && ok;
    d.fd = -1;
    if (ok) ok = ::rename(d.temp.c_str(), d.target.c_str()) == 0;
    if (!ok) {
        Abort();
        return false;
    }
    d.temp.clear();
    // The new file is in place now; a folder that cannot be synced still makes the save
    // unconfirmed, and an unconfirmed save is a failed one.
    return SyncFolder(FolderOf(d.target));
}

void AtomicFileWriter::Abort() {
    Impl& d = *impl_;
    if (d.fd >= 0) {
        ::close(d.fd);
        d.fd = -1;
    }
    if (!d.temp.empty()) {
        ::unlink(d.temp.c_str());
        d.temp.clear();
    }
    d.used = 0;
    d.failed = false;
}

bool WriteFileAtomic(const std::filesystem::path& target, const void* data, std::size_t size) {
    AtomicFileWriter writer;
    return writer.Open(target) && writer.Write(data, size) && writer.Commit();
}

bool CopyFileSafe(const std::filesystem::path& from, const std::filesystem::path& to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    AtomicFileWriter writer;
    bool ok = writer.Open(to);
    if (ok) {
        auto chunk = std::make_unique<char[]>(kBufferSize);
        for (;;) {
            const ssize_t n = ::read(in, chunk.get(), kBufferSize);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                ok = n == 0;
                break;
            }
            if (!writer.Write(chunk.get(), std::size_t(n))) {
                ok = false;
                break;
            }
        }
    }
    ::close(in);
    return ok && writer.Commit();
}

AppendResult AppendChecked(const std::filesystem::path& target, std::uint64_t expectedSize,
                           const void* data, std::size_t size) {
    // A missing file is created only when it is expected empty, so a mismatch leaves no trace.
    bool created = false;
    int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        if (expectedSize != 0) return AppendResult::SizeMismatch;
        fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        created = fd >= 0;
    }
    if (fd < 0) return AppendResult::CannotOpen;

    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return AppendResult::CannotOpen;
    }
    if (std::uint64_t(st.st_size) != expectedSize) {
        ::close(fd);
        return AppendResult::SizeMismatch;
    }

    bool ok = WriteAll(fd, data, size, off_t(expectedSize)) && SyncFd(fd);
    if (ok && created) ok = SyncFolder(FolderOf(target));
    if (!ok) {
        // Never leave a partial record behind: the file goes back to its old length.
        while (::ftruncate(fd, off_t(expectedSize)) != 0 && errno == EINTR) {
        }
        SyncFd(fd);
    }
    ::close(fd);
    return ok ? AppendResult::Ok : AppendResult::WriteFailed;
}

NewFileResult WriteNewFile(const std::filesystem::path& target, const void* data,
                           std::size_t size) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return errno == EEXIST ? NewFileResult::NameTaken : NewFileResult::Failed;
    bool ok = WriteAll(fd, data, size) && SyncFd(fd);
    ::close(fd);
    ok = ok && SyncFolder(FolderOf(target));
    if (!ok) ::unlink(target.c_str());
    return ok ? NewFileResult::Written : NewFileResult::Failed;
}

bool EnsureFolder(const std::filesystem::path& folder) {
    if (folder.empty()) return false;
    std::filesystem::path partial;
    for (const auto& part : folder.lexically_normal()) {
        if (part.empty()) continue;  // the empty name after a trailing "/"
        partial /= part;
        if (part == "/" || part == "." || part == "..") continue;
        if (::mkdir(partial.c_str(), 0700) == 0) {
            ::chmod(partial.c_str(), 0700);  // exact mode whatever the umask
        } else if (errno != EEXIST) {
            return false;
        }
    }
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace kov::platform
