#pragma once
// `add`: entries from JSON lines, each registered as an entry screen registers it.
#include <fstream>
#include <string>

#include "cli/CommandGroup.h"

namespace kov::cli {

class EntryCommands final : public CommandGroup {
public:
    void Define(CLI::App& cli, Options& options) override;
    bool Chosen() const override { return add_->parsed(); }
    void Check() override;
    int Run(Runner& runner) override;

private:
    enum Result { kAdded, kDuplicate, kInvalid };
    // Registers one line's entry and prints its result line.
    Result AddLine(Runner& runner, int number, const std::string& line);

    CLI::App* add_ = nullptr;
    std::string fileName_;
    std::ifstream file_;
    bool saveFailed_ = false;
    bool backupFailed_ = false;
};

}  // namespace kov::cli
