#pragma once
// kovarin-cli: the ledger without a window, over the same core as the program.
#include <filesystem>
#include <iosfwd>

#include "platform/Clock.h"

namespace kov::cli {

struct Environment {
    std::filesystem::path registryFile;
    std::filesystem::path programFolder;  // default data and backup folder
    platform::Clock* clock = nullptr;
    std::ostream* out = nullptr;
    std::ostream* err = nullptr;
    std::istream* in = nullptr;  // entries for `add`, and the password with --password-stdin
    // The process ends right after the command: the ledger is left to it instead of being
    // taken apart node by node (a large one costs as much to free as to read).
    bool processEndsAfter = false;
};

// Runs one command line; the result is the process exit status (0 success, 1 the ledger could
// not be used or a rule refused the change, 2 bad command line).
int RunCli(int argc, const char* const* argv, const Environment& env);

}  // namespace kov::cli
