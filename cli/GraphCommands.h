#pragma once
// `graph monthly|yearly|category|assets`: a graph screen's detail lines, its drawing list
// (--json) and its very image (--png FILE); nothing in the ledger is written.
#include <optional>
#include <string>
#include <vector>

#include "cli/CommandGroup.h"
#include "core/Format.h"
#include "model/GraphPicture.h"

namespace kov::cli {

class GraphCommands final : public CommandGroup {
public:
    void Define(CLI::App& cli, Options& options) override;
    bool Chosen() const override;
    void Check() override;
    int Run(Runner& runner) override;
    Access access() const override { return Access::Read; }

private:
    // Prints lines (text) or the document with the picture (--json), writes --png.
    int Show(Runner& runner, const std::vector<std::u16string>& lines, std::optional<int> scale,
             const GraphPicture& picture);
    int Monthly(Runner& runner);
    int Yearly(Runner& runner);
    int Category(Runner& runner);
    int Assets(Runner& runner);

    CLI::App* graph_ = nullptr;
    CLI::App* monthly_ = nullptr;
    CLI::App* yearly_ = nullptr;
    CLI::App* category_ = nullptr;
    CLI::App* assets_ = nullptr;
    const Options* options_ = nullptr;
    std::optional<std::string> monthText_, yearText_, fromText_, toText_, seriesText_, pngFile_;
    std::optional<int> scale_;
    bool income_ = false, expense_ = false;
    std::optional<Date> month_, from_, to_;
    std::optional<int> year_;
};

}  // namespace kov::cli
