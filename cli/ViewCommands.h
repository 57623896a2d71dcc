#pragma once
// `view`, `cards` and `passbook`: the rows the basic and category view, the card history and
// the passbook show for a period, computed by the same model the screens draw; nothing is
// written.
#include <optional>
#include <string>

#include "cli/CommandGroup.h"
#include "core/Summaries.h"
#include "model/ViewRows.h"

namespace kov::cli {

class ViewCommands final : public CommandGroup {
public:
    void Define(CLI::App& cli, Options& options) override;
    bool Chosen() const override;
    void Check() override;
    int Run(Runner& runner) override;
    Access access() const override { return Access::Read; }

private:
    int View(Runner& runner, const MonthSpan& span);
    int Cards(Runner& runner, const MonthSpan& span);
    int Passbook(Runner& runner, const MonthSpan& span);
    // The period given, each end not given as the screen opens on today.
    MonthSpan Span(const MonthSpan& opening) const;

    CLI::App* view_ = nullptr;
    CLI::App* cards_ = nullptr;
    CLI::App* passbook_ = nullptr;

    std::optional<std::string> fromText_, toText_;
    std::optional<Date> from_, to_;
    std::optional<std::string> kindsText_;
    int kinds_ = kAllKinds;
    bool byCategory_ = false;
    bool detailed_ = false;
    bool byPayment_ = false;
    std::string account_;
};

}  // namespace kov::cli
