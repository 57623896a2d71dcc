#pragma once
// `backup` and `restore`: Money.Dat copied to Money.Bak and back, with the counts of the files.
#include "cli/CommandGroup.h"

namespace kov::cli {

class BackupCommands final : public CommandGroup {
public:
    void Define(CLI::App& cli, Options& options) override;
    bool Chosen() const override { return backup_->parsed() || restore_->parsed(); }
    void Check() override;
    int Run(Runner& runner) override;

private:
    int Backup(Runner& runner);
    int Restore(Runner& runner);

    CLI::App* backup_ = nullptr;
    CLI::App* restore_ = nullptr;
    bool yes_ = false;
};

}  // namespace kov::cli
