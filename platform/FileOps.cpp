#include "platform/FileOps.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <string_view>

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

// Asks the system to write the range to disk now, without waiting for it: nothing is promised,
// the window in which a crash loses it only gets shorter.
void StartWriteBack([[maybe_unused]] int fd, [[maybe_unused]] off_t offset,
                    [[maybe_unused]] std::size_t size) {
#ifdef __linux__
    ::sync_file_range(fd, offset, off_t(size), SYNC_FILE_RANGE_WRITE);
#endif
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

// As many links as the kernel itself follows before it gives up (ELOOP).
constexpr int kMaxLinkHops = 40;

// Where writes to path land: path itself, or the end of its chain of symbolic links, so that a
// rename replaces the real file and leaves the links in place. Empty when the chain never ends.
std::filesystem::path RealTarget(const std::filesystem::path& path) {
    std::filesystem::path p = path;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
        std::error_code ec;
        const std::filesystem::path next = std::filesystem::read_symlink(p, ec);
        if (ec) return {};
        p = next.is_absolute() ? next : p.parent_path() / next;
    }
    return {};
}

// Opens an existing file (a resolved path) for writing when a save may change it: a regular
// file that we may write and whose mode has a write bit. -1 otherwise, errno ENOENT when there
// is no file (a save may create one).
int OpenForChange(const std::filesystem::path& real) {
    struct stat st {};
    if (::stat(real.c_str(), &st) != 0) return -1;
    // Looked at before opening it: opening a fifo or a device for writing may wait or act.
    if (!S_ISREG(st.st_mode) || (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        errno = EACCES;
        return -1;
    }
    // O_NONBLOCK: not even a fifo put in its place meanwhile holds the save up.
    const int fd = ::open(real.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EACCES;
        return -1;
    }
    return fd;
}

// A new file gets exactly 0600 whatever the umask (a umask that took the owner's write bit
// would make the next save refuse it), and a file written in place of an old one keeps the old
// one's owner where the system allows: a save run as root must not take a user's ledger away.
bool MakePrivate(int fd, const struct stat* replaced) {
    if (::fchmod(fd, 0600) != 0) return false;
    if (replaced != nullptr && ::fchown(fd, replaced->st_uid, replaced->st_gid) != 0) {
        // Not ours to give away: the new file stays ours.
    }
    return true;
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
    // The temporaries lie beside the real file, named after it.
    std::filesystem::path real = RealTarget(target);
    if (real.empty()) real = target;
    const std::string prefix = TemporaryPrefix(real);
    std::error_code ec;
    std::filesystem::directory_iterator it(FolderOf(real), ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (!it->path().filename().string().starts_with(prefix)) continue;
        std::error_code ignored;
        std::filesystem::remove(it->path(), ignored);
    }
}

namespace {

bool AllDigits(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// What UniqueSuffix gives: three numbers joined by '-'.
bool IsUniqueSuffix(std::string_view s) {
    for (int part = 0; part < 3; ++part) {
        const std::size_t dash = part < 2 ? s.find('-') : s.size();
        if (dash == std::string_view::npos || !AllDigits(s.substr(0, dash))) return false;
        s.remove_prefix(dash == s.size() ? dash : dash + 1);
    }
    return s.empty();
}

// "." name ["." number] ".tmp-" suffix.
bool IsTemporaryOf(std::string_view file, std::string_view name) {
    constexpr std::string_view kTmp = ".tmp-";
    if (!file.starts_with('.') || !file.substr(1).starts_with(name)) return false;
    file.remove_prefix(1 + name.size());
    const std::size_t tmp = file.find(kTmp);
    if (tmp == std::string_view::npos) return false;
    const std::string_view number = file.substr(0, tmp);
    if (!number.empty() && !(number.starts_with('.') && AllDigits(number.substr(1)))) return false;
    return IsUniqueSuffix(file.substr(tmp + kTmp.size()));
}

}  // namespace

void RemoveStaleNumberedTemporaries(const std::filesystem::path& folder,
                                    std::initializer_list<std::string_view> names) {
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string file = it->path().filename().string();
        const bool ours = std::any_of(names.begin(), names.end(), [&file](std::string_view name) {
            return IsTemporaryOf(file, name);
        });
        std::error_code ignored;
        if (!ours || !it->is_regular_file(ignored) || it->is_symlink(ignored)) continue;
        std::filesystem::remove(it->path(), ignored);
    }
}

bool AtomicFileWriter::Open(const std::filesystem::path& target) {
    Abort();
    if (target.filename().empty()) return false;
    const std::filesystem::path real = RealTarget(target);
    if (real.empty()) return false;
    // A file that an append would refuse is not replaced either.
    struct stat old {};
    bool replacing = false;
    if (const int fd = OpenForChange(real); fd >= 0) {
        replacing = ::fstat(fd, &old) == 0;
        ::close(fd);
    } else if (errno != ENOENT) {
        return false;
    }
    // A dot name keeps the half-written file out of plain listings; O_EXCL makes the name ours.
    const auto folder = FolderOf(real);
    const std::string base = TemporaryPrefix(real);
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto temp = folder / (base + UniqueSuffix());
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0 && !MakePrivate(fd, replacing ? &old : nullptr)) {
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        if (fd >= 0) {
            impl_->target = real;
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
                           const void* data, std::size_t size, Flush flush) {
    const std::filesystem::path real = RealTarget(target);
    if (real.empty()) return AppendResult::CannotOpen;
    // A missing file is created only when it is expected empty, so a mismatch leaves no trace.
    bool created = false;
    int fd = OpenForChange(real);
    if (fd < 0 && errno == ENOENT) {
        if (expectedSize != 0) return AppendResult::SizeMismatch;
        fd = ::open(real.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        created = fd >= 0;
        if (created && !MakePrivate(fd, nullptr)) {
            ::close(fd);
            ::unlink(real.c_str());
            return AppendResult::CannotOpen;
        }
    }
    if (fd < 0) return AppendResult::CannotOpen;

    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return AppendResult::CannotOpen;
    }
    if (std::uint64_t(st.st_size) != expectedSize) {
        ::close(fd);
        return AppendResult::SizeMismatch;
    }

    bool ok = WriteAll(fd, data, size, off_t(expectedSize));
    if (ok && (flush == Flush::Wait || created)) {
        ok = SyncFd(fd) && (!created || SyncFolder(FolderOf(real)));
    } else if (ok) {
        StartWriteBack(fd, off_t(expectedSize), size);
    }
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
    return WriteNewFile(target,
                        [data, size](const WriteFunction& write) { return write(data, size); });
}

bool WriteFileAtomic(const std::filesystem::path& target, const FillFunction& fill) {
    AtomicFileWriter writer;
    if (!writer.Open(target)) return false;
    const WriteFunction write = [&writer](const void* data, std::size_t size) {
        return writer.Write(data, size);
    };
    return fill(write) && writer.Commit();
}

NewFileResult WriteNewFile(const std::filesystem::path& target, const FillFunction& fill) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return errno == EEXIST ? NewFileResult::NameTaken : NewFileResult::Failed;
    bool written = true;
    const WriteFunction write = [fd, &written](const void* data, std::size_t size) {
        written = written && WriteAll(fd, data, size);
        return written;
    };
    bool ok = fill(write) && written && SyncFd(fd);
    ::close(fd);
    ok = ok && SyncFolder(FolderOf(target));
    if (!ok) ::unlink(target.c_str());
    return ok ? NewFileResult::Written : NewFileResult::Failed;
}

bool StampOf(const std::filesystem::path& file, FileStamp& stamp) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return false;
    const auto nanoseconds = [](const struct timespec& t) {
        return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
    };
    stamp = FileStamp{std::uint64_t(st.st_dev), std::uint64_t(st.st_ino), std::uint64_t(st.st_size),
                      nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
    return true;
}

ReadStatus ReadWholeFile(const std::filesystem::path& file, std::string& out) {
    out.clear();
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return ReadStatus::Failed;
        }
        if (n == 0) break;
        out.append(chunk, std::size_t(n));
    }
    ::close(fd);
    return ReadStatus::Ok;
}

LinkResult LinkNewName(const std::filesystem::path& file, const std::filesystem::path& name) {
    if (::linkat(AT_FDCWD, file.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        switch (errno) {
            case EEXIST:
                return LinkResult::NameTaken;
            case EXDEV:
            case EPERM:  // what FAT and the like answer
            case EOPNOTSUPP:
            case EMLINK:
            case ENOSYS:
                return LinkResult::Unsupported;
            default:
                return LinkResult::Failed;
        }
    }
    if (!SyncFolder(FolderOf(name))) {
        ::unlink(name.c_str());
        return LinkResult::Failed;
    }
    return LinkResult::Linked;
}

MappedFile::~MappedFile() {
    if (data_ != nullptr) ::munmap(data_, size_);
}

ReadStatus MappedFile::Open(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
    struct stat st {};
    ReadStatus status = ReadStatus::Failed;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        status = ReadStatus::Ok;
        if (st.st_size > 0) {
            void* p = ::mmap(nullptr, std::size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (p == MAP_FAILED) {
                status = ReadStatus::Failed;
            } else {
                data_ = static_cast<char*>(p);
                size_ = std::size_t(st.st_size);
                ::madvise(data_, size_, MADV_SEQUENTIAL);
            }
        }
    }
    ::close(fd);
    return status;
}

void MappedFile::Release(std::size_t before) {
    const auto page = std::size_t(::sysconf(_SC_PAGESIZE));
    const std::size_t end = std::min(before, size_) / page * page;
    if (end <= released_) return;
    ::madvise(data_ + released_, end - released_, MADV_DONTNEED);
    released_ = end;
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
