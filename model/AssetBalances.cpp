#include "model/AssetBalances.h"

#include <utility>

namespace kov {

namespace {

// The wallet and the balances of the accounts counted (all of them, or only those in the
// total balance).
std::int64_t Sum(std::int64_t wallet, const std::list<PbkRecord>& accounts,
                 const std::vector<std::int64_t>& balances, bool inTotalOnly) {
    std::size_t p = 0;
    for (const PbkRecord& a : accounts) {
        if (!inTotalOnly || a.inTotal != 0) wallet += balances[p];
        ++p;
    }
    return wallet;
}

void AddTotals(AssetBalances& b) {
    b.totalBalance = Sum(b.wallet, b.accounts, b.balances, true);
    b.totalAssets = Sum(b.wallet, b.accounts, b.balances, false);
}

}  // namespace

LedgerReplay::LedgerReplay(const CLedgerApp& app)
    : accounts(app.accounts), balances(app.accounts.size(), 0) {
    // The records' own balances are not the replay's: none of them may be read by mistake.
    for (PbkRecord& a : accounts) a.balance = 0;
}

Contribution LedgerReplay::Step(const CLedgerApp& app, const DatRecord& e) {
    Contribution own;
    own.wallet = running.wallet;
    CLedgerApp::EntryContribution(e, own);
    running.income += own.income;
    running.expense += own.expense;
    running.wallet = own.wallet;
    CLedgerApp::ApplyAccountEffect(e, 0, accounts, balances);
    app.ApplyCheckCardEffect(e, 0, accounts, balances);
    return own;
}

std::int64_t LedgerReplay::TotalBalance() const {
    return Sum(running.wallet, accounts, balances, true);
}

std::int64_t LedgerReplay::TotalAssets() const {
    return Sum(running.wallet, accounts, balances, false);
}

AssetBalances CurrentBalances(const CLedgerApp& app) {
    AssetBalances b;
    b.wallet = app.Wallet();
    b.accounts = app.accounts;
    for (const PbkRecord& a : app.accounts) b.balances.push_back(a.balance);
    AddTotals(b);
    return b;
}

AssetBalances BalancesAt(const CLedgerApp& app, const Date& at) {
    LedgerReplay replay(app);
    // Entries are in date order; one placed out of it by a replacement ends the replay where
    // it stands, as the report's own walk does.
    for (const DatRecord& e : app.entries) {
        if (at < EntryDate(e)) break;
        replay.Step(app, e);
    }
    AssetBalances b;
    b.wallet = replay.running.wallet;
    b.accounts = std::move(replay.accounts);
    b.balances = std::move(replay.balances);
    AddTotals(b);
    return b;
}

}  // namespace kov
