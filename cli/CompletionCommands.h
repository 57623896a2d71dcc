#pragma once
// `completion bash|zsh`: the shell completion script, made from the command tree itself so it
// offers what the parser accepts. Needs neither the ledger nor its password.
#include <string>
#include <string_view>

#include "cli/CommandGroup.h"

namespace kov::cli {

// The script for shell ("bash" or "zsh") completing every command and option below app.
std::string CompletionScript(const CLI::App& app, std::string_view shell);

class CompletionCommands final : public CommandGroup {
public:
    // Last of the groups, so the tree it walks is whole by the time it runs.
    void Define(CLI::App& cli, Options& options) override;
    bool Chosen() const override { return completion_->parsed(); }
    bool OpensLedger() const override { return false; }
    int Run(Runner& runner) override;

private:
    const CLI::App* root_ = nullptr;
    CLI::App* completion_ = nullptr;
    std::string shell_;
};

}  // namespace kov::cli
