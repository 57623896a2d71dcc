#pragma once
// `info`, `list` and `settings`: what the files hold, the entries and the stored settings.
#include <optional>
#include <string>

#include "cli/CommandGroup.h"
#include "core/Format.h"

namespace kov::cli {

class InfoCommands final : public CommandGroup {
public:
    void Define(CLI::App& cli, Options& options) override;
    bool Chosen() const override;
    void Check() override;
    int Run(Runner& runner) override;
    Access access() const override { return Access::Read; }

private:
    int Info(Runner& runner);
    int List(Runner& runner);
    int Settings(Runner& runner);

    CLI::App* info_ = nullptr;
    CLI::App* list_ = nullptr;
    CLI::App* settings_ = nullptr;
    std::optional<std::string> fromText_, toText_;
    std::optional<Date> from_, to_;
};

}  // namespace kov::cli
