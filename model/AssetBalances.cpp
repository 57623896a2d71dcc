#include "model/AssetBalances.h"

#include <utility>

namespace kov {

namespace {

void AddTotals(AssetBalances& b) {
    b.totalBalance = CLedgerApp::TotalBalance(b.wallet, b.accounts);
    b.totalAssets = CLedgerApp::TotalAssets(b.wallet, b.accounts);
}

}  // namespace

LedgerReplay::LedgerReplay(const CLedgerApp& app) : accounts(app.accounts) {
    for (PbkRecord& a : accounts) a.balance = 0;
}

Contribution LedgerReplay::Step(const CLedgerApp& app, const DatRecord& e) {
    Contribution own;
    own.wallet = running.wallet;
    CLedgerApp::EntryContribution(e, own);
    running.income += own.income;
    running.expense += own.expense;
    running.wallet = own.wallet;
    CLedgerApp::ApplyAccountEffect(e, 0, accounts);
    app.ApplyCheckCardEffect(e, 0, accounts);
    return own;
}

AssetBalances CurrentBalances(const CLedgerApp& app) {
    AssetBalances b;
    b.wallet = app.Wallet();
    b.accounts = app.accounts;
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
    AddTotals(b);
    return b;
}

}  // namespace kov
