#pragma once
// The ledger's side of the rule for files written for the user (platform/OutputFile.h): which
// files are the ledger's own, and what the user is told when an output is refused.
#include <filesystem>
#include <string>

#include "platform/OutputFile.h"

namespace kov {

class CLedgerApp;

// Money.Dat, Money.Bak, Money.Old*, Money.Damaged*, the lock file and our temporary copies in
// the data and backup folders; the settings file and its kept .bad copies in its folder.
platform::OwnFiles LedgerOwnFiles(CLedgerApp& app);

// The message for a refused output at path, or "" for Written. cannotWrite is the caller's
// own text for a file that could not be written (or names a folder).
std::u16string OutputRefusal(platform::OutputResult result, const std::filesystem::path& path,
                             std::u16string_view cannotWrite);

}  // namespace kov
