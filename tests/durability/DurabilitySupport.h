#pragma once
// What a ledger file on disk looks like after a crash or a failed save, and the pipe that
// brings a child's report back.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/DataFile.h"

namespace kov::test {

struct LedgerOnDisk {
    bool exists = false;
    // Empty when the file reads and counts without error and both agree; otherwise what is
    // wrong.
    std::string problem;
    std::uint64_t bytes = 0;
    // Bytes beyond the records found (44g + 60a + 220c + 260e): a partial record at the end.
    std::uint64_t extraBytes = 0;
    LedgerCounts counts;
    LedgerCollections ledger;
};

LedgerOnDisk ProbeLedger(const std::filesystem::path& file);

// Files in folder whose name starts with prefix; the safe writer's temporaries are hidden
// files named after their target (".Money.Dat.tmp-...").
std::vector<std::string> HiddenFiles(const std::filesystem::path& folder,
                                     const std::string& prefix = ".");

// The position of the first entry that is not MakeLoopEntry(position), or -1.
int FirstWrongLoopEntry(const LedgerCollections& ledger);

// Everything a pipe delivers until its writers are gone; closes fd.
std::string ReadToEnd(int fd);

}  // namespace kov::test
