/*
 * Turns what a killed save loop leaves behind into values a test can assert on: a ledger file's
 * state, leftover hidden files, the first unexpected entry and the child's piped output. Failures
 * come back as a problem text, an empty list or shortened output, so callers must check for them.
 */
#include "durability/DurabilitySupport.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "durability/LoopEntry.h"

namespace kov::test {

LedgerOnDisk ProbeLedger(const std::filesystem::path& file) {
    LedgerOnDisk disk;
    std::error_code ec;
    disk.exists = std::filesystem::exists(file, ec);
    if (!disk.exists) {
        disk.problem = "missing";
        return disk;
    }
    disk.bytes = std::filesystem::file_size(file, ec);
    if (ReadLedgerFile(file, disk.ledger) != 0) {
        disk.problem = "read failed";
    } else if (CountLedgerFile(file, disk.counts) != 0) {
        disk.problem = "count failed";
    } else if (!(CountsOf(disk.ledger) == disk.counts)) {
        // Two separate passes over the file must find the same record counts before its size is
        // judged.
        disk.problem = "reading and counting disagree";
    } else if (LedgerByteSize(disk.counts) > disk.bytes) {
        disk.problem = "shorter than its records";
    } else {
        // The branch above rules out unsigned wrap-around here. One 260-byte entry plus 100 bytes
        // of a second gives 360 - 260 = 100.
        disk.extraBytes = disk.bytes - LedgerByteSize(disk.counts);
    }
    return disk;
}

std::vector<std::string> HiddenFiles(const std::filesystem::path& folder,
                                     const std::string& prefix) {
    std::vector<std::string> names;
    std::error_code ec;
    // A folder that cannot be opened yields no names, just like one without matches.
    for (const auto& item : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = item.path().filename().string();
        if (name.starts_with(prefix)) names.push_back(name);
    }
    return names;
}

// An empty ledger also gives -1, so callers check the entry count separately.
int FirstWrongLoopEntry(const LedgerCollections& ledger) {
    int k = 0;
    for (const DatRecord& e : ledger.entries) {
        const DatRecord want = MakeLoopEntry(k);
        if (std::memcmp(&e, &want, sizeof e) != 0) return k;
        ++k;
    }
    return -1;
}

// The caller must close its own copy of the write end first, or the end of the pipe never arrives.
std::string ReadToEnd(int fd) {
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, std::size_t(n));
        } else if (n == 0 || errno != EINTR) {
            // A signal only repeats the read; other errors end it like end of file, keeping the
            // text so far.
            break;
        }
    }
    ::close(fd);
    return text;
}

}  // namespace kov::test
