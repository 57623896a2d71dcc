#pragma once
// `export`: the entries of a date range written as the HTML page the export dialog writes,
// with the dialog's range and file name unless told otherwise, or as a journal or CSV of the
// whole ledger (or the range given), or an account's or card's OFX statement. The ledger is
// only read.
#include <optional>
#include <string>

#include "cli/CommandGroup.h"

namespace kov::cli {

class ExportCommands final : public CommandGroup {
public:
    void Define(CLI::App& cli, Options& options) override;
    bool Chosen() const override { return export_->parsed(); }
    void Check() override;
    int Run(Runner& runner) override;
    Access access() const override { return Access::Read; }

private:
    CLI::App* export_ = nullptr;
    std::optional<std::string> fromText_, toText_, output_, account_, card_;
    std::optional<Date> from_, to_;
    std::string format_ = "html";
    bool noBasic_ = false;
    bool noColours_ = false;
    bool force_ = false;
};

}  // namespace kov::cli
