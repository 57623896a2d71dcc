#pragma once
// `assets` and `settlement`: the asset report and the monthly settlement report, row for row
// as their screens show them; nothing is written.
#include <optional>
#include <string>

#include "cli/CommandGroup.h"
#include "core/Format.h"
#include "model/AssetReport.h"

namespace kov::cli {

class ReportViewCommands final : public CommandGroup {
public:
    void Define(CLI::App& cli, Options& options) override;
    bool Chosen() const override;
    void Check() override;
    int Run(Runner& runner) override;
    Access access() const override { return Access::Read; }

private:
    int Assets(Runner& runner);
    int Settlement(Runner& runner);

    CLI::App* assets_ = nullptr;
    CLI::App* settlement_ = nullptr;
    std::optional<std::string> atText_, periodText_, monthText_;
    std::optional<Date> at_;
    std::optional<Date> month_;  // day 1 of the chosen month
    AssetPeriod period_ = kAssetOpeningPeriod;
};

}  // namespace kov::cli
