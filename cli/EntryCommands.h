#pragma once
// `add`: entries from JSON lines, each registered as an entry screen registers it, all saved
// at once at the end.
#include <fstream>
#include <istream>
#include <string>
#include <vector>

#include "cli/CliSupport.h"
#include "cli/CommandGroup.h"
#include "core/CLedgerApp.h"

namespace kov::cli {

class EntryCommands final : public CommandGroup {
public:
    void Define(CLI::App& cli, Options& options) override;
    bool Chosen() const override { return add_->parsed(); }
    void Check() override;
    int Run(Runner& runner) override;

    // What a failure to open the ledger ends `add` with: nothing was tried.
    int OpenFailedStatus() const override { return kAddNothingDone; }

    // The exit statuses of `add`, for scripts.
    static constexpr int kAddAllAdded = 0;  // every line added and saved (or no line given)
    static constexpr int kAddSomeRefused = kExitLedger;  // a line duplicate, invalid, not saved
    static constexpr int kAddNothingDone = kExitUsage;   // bad command line, no usable ledger
    static constexpr int kAddBackupNotWritten = kExitBackup;  // all saved, Money.Bak not written

private:
    enum Result { kAdded, kDuplicate, kInvalid, kNotSaved };
    // One line's result, printed once the batch is saved.
    struct LineResult {
        int number = 0;
        Result result = kInvalid;
        std::string reason;
    };
    // Registers one line's entry into the batch; reason, when not empty, is why the line is
    // invalid before it is even parsed.
    LineResult AddLine(Runner& runner, int number, const std::string& line, std::string reason);
    // Prints a line's result as the save left it.
    void PrintLine(Runner& runner, const LineResult& line, bool backedUp) const;
    // The next line of in without its line end into line_; false at the end of the input.
    // A line longer than kMaxEntryLine is skipped to its end unread (overlong is set).
    bool NextLine(std::istream& in, bool& overlong);

    CLI::App* add_ = nullptr;
    std::string fileName_;
    std::ifstream file_;
    std::vector<char> buffer_;
    std::string line_;
    bool allowUnregistered_ = false;
    CLedgerApp::EntryBatch batch_;
};

}  // namespace kov::cli
