/*
 * Reads a settings file in 64 KiB chunks and either condenses it into a bounded text or passes its
 * bytes on unchanged. For the bounded text, a gatherer joins line pieces split across chunks, then
 * keeps each finished line, drops it as a repeated blank or puts a marker in its place. It writes
 * straight into the caller's result and must be told when the input ends, or an unterminated last
 * line is lost.
 */
#include "platform/RegistryFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kov::platform {
namespace {

// Closes the descriptor on every way out. Two copies would close the same number twice, so copying
// is off; a negative number from a failed open is held without a close.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Reads into buffer, retrying on EINTR: the count, 0 at the end, -1 on an error.
ssize_t ReadSome(int fd, char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t n = ::read(fd, buffer, size);
        if (n >= 0 || errno != EINTR) return n;
    }
}

bool IsBlankLine(std::string_view line) {
    while (line.ends_with('\r')) line.remove_suffix(1);
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

// Gathers the lines of the file into the bounded text.
class LineGatherer {
public:
    explicit LineGatherer(RegistryFileText& out) : out_(out) {}

    // A chunk can end inside a line, so a piece without '\n' waits in line_ for the next call:
    // "ab\ncd" ends the line "ab" and keeps "cd" pending.
    void Take(const char* data, std::size_t size) {
        while (size > 0) {
            const char* end = static_cast<const char*>(std::memchr(data, '\n', size));
            const std::size_t length = end == nullptr ? size : std::size_t(end - data);
            Extend(data, length);
            if (end == nullptr) return;
            EndLine(true);
            data += length + 1;
            size -= length + 1;
        }
    }
    // The last line, when the file does not end with a line end.
    void Finish() {
        // An overlong line has an empty line_, so tooLong_ is tested too; otherwise its marker
        // would be missing at the end of the file.
        if (!line_.empty() || tooLong_) EndLine(false);
    }

private:
    void Extend(const char* data, std::size_t size) {
        if (tooLong_) return;
        // Checked before the append, so line_ never outgrows the limit; the rest of an overlong
        // line is skipped up to its end.
        if (line_.size() + size > kRegistryMaxLine) {
            tooLong_ = true;
            line_.clear();
            return;
        }
        line_.append(data, size);
    }

    void EndLine(bool lineEnd) {
        if (tooLong_) {
            Emit(kRegistryCutLine, true);
            out_.shortened = true;
            blankBefore_ = false;
        } else if (IsBlankLine(line_)) {
            // Only the first blank line of a run is kept: "a\n\n \n\nb" becomes "a\n\nb".
            if (blankBefore_) {
                out_.shortened = true;
            } else {
                Emit(line_, lineEnd);
            }
            blankBefore_ = true;
        } else {
            Emit(line_, lineEnd);
            blankBefore_ = false;
        }
        line_.clear();
        tooLong_ = false;
    }

    void Emit(std::string_view line, bool lineEnd) {
        if (full_) return;
        // Once one line does not fit, full_ drops every later one, even a shorter one, so no text
        // follows the gap.
        if (out_.text.size() + line.size() + 1 > kRegistryMaxText) {
            full_ = true;
            out_.shortened = true;
            out_.text += kRegistryCutLine;
            out_.text += '\n';
            return;
        }
        out_.text += line;
        if (lineEnd) out_.text += '\n';
    }

    RegistryFileText& out_;
    std::string line_;
    bool tooLong_ = false;
    bool blankBefore_ = false;
    bool full_ = false;
};

}  // namespace

ReadStatus ReadRegistryFile(const std::filesystem::path& file, RegistryFileText& out) {
    out = {};
    const Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return errno == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
    LineGatherer lines(out);
    char chunk[65536];
    for (;;) {
        const ssize_t n = ReadSome(fd.get(), chunk, sizeof chunk);
        if (n < 0) {
            // Lines gathered before the error are dropped, so a failure never hands out half a
            // file.
            out = {};
            return ReadStatus::Failed;
        }
        if (n == 0) break;
        lines.Take(chunk, std::size_t(n));
    }
    lines.Finish();
    return ReadStatus::Ok;
}

FillFunction FileContent(const std::filesystem::path& file) {
    // The path is captured by value because the function can run after the caller's path is gone.
    // Each call opens the file anew and reads from its start.
    return [file](const WriteFunction& write) {
        const Fd from(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
        if (from.get() < 0) return false;
        char chunk[65536];
        for (;;) {
            const ssize_t n = ReadSome(from.get(), chunk, sizeof chunk);
            if (n <= 0) return n == 0;
            if (!write(chunk, std::size_t(n))) return false;
        }
    };
}

}  // namespace kov::platform
