#pragma once
// `import`: a bank's or card issuer's statement file added to the ledger as one batch.
#include <string>

#include "cli/CliSupport.h"
#include "cli/CommandGroup.h"

namespace kov::cli {

class ImportCommands final : public CommandGroup {
public:
    void Define(CLI::App& cli, Options& options) override;
    bool Chosen() const override { return import_->parsed(); }
    void Check() override;
    bool OpensLedger() const override { return !listProfiles_; }
    int Run(Runner& runner) override;
    int OpenFailedStatus() const override { return kExitUsage; }

private:
    CLI::App* import_ = nullptr;
    std::string fileName_;
    std::string account_;
    std::string card_;
    std::string profile_;
    bool dryRun_ = false;
    bool listProfiles_ = false;
};

}  // namespace kov::cli
