#pragma once
// `backup` and `restore`: Money.Dat copied to Money.Bak and back, with the counts of the files;
// `repair`: a damaged Money.Dat salvaged by its records' own tags.
#include "cli/CommandGroup.h"

namespace kov::cli {

class BackupCommands final : public CommandGroup {
public:
    void Define(CLI::App& cli, Options& options) override;
    bool Chosen() const override {
        return backup_->parsed() || restore_->parsed() || repair_->parsed();
    }
    void Check() override;
    int Run(Runner& runner) override;
    // Restoring and repairing are the ways out of a damaged Money.Dat.
    Access access() const override { return backup_->parsed() ? Access::Write : Access::Mend; }

private:
    int Backup(Runner& runner);
    int Restore(Runner& runner);
    int Repair(Runner& runner);

    CLI::App* backup_ = nullptr;
    CLI::App* restore_ = nullptr;
    CLI::App* repair_ = nullptr;
    bool yes_ = false;
};

}  // namespace kov::cli
