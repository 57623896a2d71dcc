#pragma once
// Every file the program writes for its user that is not the ledger (an export page, a graph's
// picture, any later format) goes through WriteOutputFile, so one rule holds for all of them:
//
// - It never becomes one of the ledger's own files, whatever path or link leads there. The
//   caller names those files as folders and name stems (OwnFiles); an existing target is
//   compared by device and inode with every file of those folders that bears such a name (so
//   a hard link or another path to Money.Dat is caught too), and a target that does not exist
//   yet by its real folder (device and inode again) and its name.
// - A symbolic link at the path is followed only out of a folder no other account can change:
//   another account could have made it or could swap it at any time. In a sticky folder
//   (/tmp) only the links we own ourselves are followed, as the kernel's protected_symlinks
//   would have it. Such a link is refused rather than replaced: renaming over another
//   account's link in a sticky folder fails anyway, and writing beside it would put the page
//   where that account chose.
// - An existing file is replaced only when the caller says so (after asking, or when told to);
//   otherwise the file is created anew and never written over.
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/FileOps.h"

namespace kov::platform {

// The files an output may never become: in each folder, every name equal to a stem, a stem
// followed by "." and more (numbered copies: Money.Old.2, registry.reg.bad.1) or "." + a stem +
// "." (our temporary files).
struct OwnFiles {
    struct Place {
        std::filesystem::path folder;
        std::vector<std::string> stems;
    };
    std::vector<Place> places;

    // True when name is one of those names (the folder is not looked at).
    static bool NameMatches(const std::string& name, const std::vector<std::string>& stems);
};

enum class OutputResult {
    Written,
    NoFileName,  // empty, or names a folder: nothing written
    OwnFile,     // the path or its links lead to one of the own files: nothing written
    UnsafeLink,  // a link at the path lies in a folder another account can change
    Exists,      // the file exists and replacing it was not allowed
    Failed,      // could not be written (an existing file is left as it was)
};

// Where an output would go and whether it is there already, without writing anything.
struct OutputTarget {
    OutputResult result = OutputResult::Failed;  // Written: the path may be written
    std::filesystem::path real;                  // where the chain of links ends
    bool exists = false;                         // a file is there already
};

OutputTarget InspectOutput(const std::filesystem::path& target, const OwnFiles& own);

// Writes data (0600, whole or not at all) at target under the rules above. replace: an existing
// file may be replaced; otherwise only a new file is made.
OutputResult WriteOutputFile(const std::filesystem::path& target, const void* data,
                             std::size_t size, const OwnFiles& own, bool replace);
// The same with the content streamed by fill: a page of tens of
// megabytes is never held whole.
OutputResult WriteOutputFile(const std::filesystem::path& target, const FillFunction& fill,
                             const OwnFiles& own, bool replace);

}  // namespace kov::platform
