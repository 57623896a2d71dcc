#pragma once
// What each entry does to the books, as postings of a double-entry journal: the wallet, the
// accounts, the card debts and the loans move exactly as the ledger computes them (the replay
// of the reports), income and expense go to the categories as the category summary counts
// them, and what balances the rest comes from equity. The journal and the OFX statements are
// written from it.
//
// Account names (users' queries rely on them): 자산:지갑, 자산:계좌:NAME, 부채:카드:NAME,
// 수입:NAME, 지출:NAME (지출:은행수수료 for the fees of account entries, as the category summary
// names them), 자산:빌려준돈:PERSON, 부채:빌린돈:PERSON, and under 자본: what balances an entry
// that moves money from outside the books (settlements, loans in kind, unregistered names).
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/CLedgerApp.h"
#include "model/AssetBalances.h"

namespace kov {

struct Posting {
    std::string account;
    std::int64_t change = 0;  // what the entry moves there
    enum class Form {
        Amount,      // written as the change
        Assignment,  // written as the balance after it (balance), the change left to compute
        Inferred,    // written without an amount: the rest of the transaction
    } form = Form::Amount;
    std::int64_t balance = 0;  // Assignment: the balance after the entry
};

class EntryPostings {
public:
    explicit EntryPostings(const CLedgerApp& app);

    // Follows e without postings (an entry before the period).
    void Skip(const DatRecord& e) { replay_.Step(app_, e); }
    // The wallet and every account as they stand now, as assignments against 자본:기초잔액.
    std::vector<Posting> Opening() const;
    // Follows e and gives its postings, which add up to 0.
    std::vector<Posting> Of(const DatRecord& e);
    // "place | memo" (a loan: its counterpart for the place), one line.
    static std::string Description(const DatRecord& e);

    // A name as one part of an account name: no ":" (which would open a sub-account), no run of
    // blanks (two end the name), nothing that starts a comment, a virtual posting or a status.
    static std::string AccountPart(std::u16string_view name);
    // A text as a description: one line, no comment, no code or status in front.
    static std::string DescriptionText(std::u16string_view text);
    static std::string AccountOf(std::u16string_view accountName);
    static std::string CardOf(std::u16string_view cardName);

    static constexpr std::string_view kWallet = "자산:지갑";

private:
    void AccountPostings(const DatRecord& e, const std::vector<std::int64_t>& before,
                         std::vector<Posting>& postings, std::string& counter) const;
    void CategoryPostings(const DatRecord& e, const Contribution& own,
                          std::vector<Posting>& postings) const;
    void OtherPostings(const DatRecord& e, bool accountMoved, std::vector<Posting>& postings,
                       std::string& counter) const;

    const CLedgerApp& app_;
    std::map<std::u16string, bool> expenseNode_;  // the summary's nodes: name -> is expense
    // Card name -> a check card (the last card of a name counts, as the effects take it).
    std::map<std::u16string, bool> checkCard_;
    LedgerReplay replay_;
};

}  // namespace kov
