/*
 * Keeps the state that passes between the steps of a run: Define binds the option texts, Check
 * derives the dates and the summary choice from them, and Run only reads the result.
 */
#pragma once
// `balances`, `categories`, `billing` and `due`: figures replayed from the entries; nothing
// is written.
#include <cstdint>
#include <optional>
#include <string>

#include "cli/CommandGroup.h"
#include "core/Format.h"

namespace kov::cli {

class ReportCommands final : public CommandGroup {
public:
    void Define(CLI::App& cli, Options& options) override;
    bool Chosen() const override;
    void Check() override;
    int Run(Runner& runner) override;
    Access access() const override { return Access::Read; }

private:
    int Balances(Runner& runner);
    int CategoryLists(Runner& runner);
    int CategorySummary(Runner& runner);
    int Billing(Runner& runner);
    int Due(Runner& runner);

    CLI::App* balances_ = nullptr;
    CLI::App* categories_ = nullptr;
    CLI::App* billing_ = nullptr;
    CLI::App* due_ = nullptr;

    // An empty optional means the option was not given, which Check treats differently from any
    // text.
    std::optional<std::string> atText_, fromText_, toText_;
    std::optional<int> kinds_;
    std::optional<Date> at_;
    // Set by Check except for `balances`; `billing` reads them as months.
    Date from_, to_;
    bool summary_ = false;  // categories with a period
};

}  // namespace kov::cli
