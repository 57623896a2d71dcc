#pragma once
// `card`, `account` and `category`: the registers of the personal-information pages, with
// their rules; a change is written to the ledger at once. `card list` and `account list` give
// the registers as data, for scripts.
#include <optional>
#include <string>

#include "cli/CommandGroup.h"
#include "core/Format.h"
#include "core/Records.h"

namespace kov::cli {

class RegisterCommands final : public CommandGroup {
public:
    void Define(CLI::App& cli, Options& options) override;
    bool Chosen() const override;
    void Check() override;
    int Run(Runner& runner) override;
    // The lists only read the ledger.
    Access access() const override;

private:
    void DefineCards(CLI::App& cli, Options& options);
    void DefineAccounts(CLI::App& cli, Options& options);
    void DefineCategories(CLI::App& cli, Options& options);
    void CheckCard();

    int ListCards(Runner& runner);
    int ListAccounts(Runner& runner);
    int AddCard(Runner& runner);
    int DeleteCard(Runner& runner);
    int AddAccount(Runner& runner);
    int DeleteAccount(Runner& runner);
    int SettleAccount(Runner& runner);
    int ChangeCategories(Runner& runner);

    // The register as it stands after a change.
    void PrintCards(Runner& runner, const std::string& line);
    void PrintAccounts(Runner& runner, const std::string& line);
    void PrintCategories(Runner& runner, const std::string& line);

    CLI::App* card_ = nullptr;
    CLI::App* cardAdd_ = nullptr;
    CLI::App* cardDelete_ = nullptr;
    CLI::App* cardList_ = nullptr;
    CLI::App* account_ = nullptr;
    CLI::App* accountAdd_ = nullptr;
    CLI::App* accountDelete_ = nullptr;
    CLI::App* accountSettle_ = nullptr;
    CLI::App* accountList_ = nullptr;
    CLI::App* category_ = nullptr;
    CLI::App* categoryAdd_ = nullptr;
    CLI::App* categoryDelete_ = nullptr;
    CLI::App* categoryDefaults_ = nullptr;

    std::string name_;
    // card add
    std::string type_ = "credit";
    std::string payDay_ = "1";
    std::string company_ = "KB";
    std::optional<std::string> grade_, accountName_, use_, cash_;
    CrdRecord form_{};
    // account add / settle
    bool inTotal_ = false;
    bool initial_ = false, general_ = false;
    std::optional<std::string> amountText_, dateText_;
    std::int32_t amount_ = 0;
    std::optional<Date> date_;
    // category add / delete
    bool income_ = false, expense_ = false;
};

}  // namespace kov::cli
