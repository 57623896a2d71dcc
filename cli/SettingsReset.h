#pragma once
// `settings reset`: the way out of settings that lock the ledger for good (a damaged password):
// removes them after asking on the terminal (--yes: without asking), keeping the old file as
// registry.reg.bad. Runs without opening the ledger, so no password and no folder is needed.
#include "cli/CommandGroup.h"

namespace kov::cli {

class SettingsReset final : public CommandGroup {
public:
    // After InfoCommands, whose `settings` command it goes under.
    void Define(CLI::App& cli, Options& options) override;
    bool Chosen() const override { return reset_->parsed(); }
    bool OpensLedger() const override { return false; }
    int Run(Runner& runner) override;

private:
    CLI::App* reset_ = nullptr;
    bool yes_ = false;
};

}  // namespace kov::cli
