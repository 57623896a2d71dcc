#include "model/AssetBalances.h"

namespace kov {

namespace {

void AddTotals(AssetBalances& b) {
    b.totalBalance = CLedgerApp::TotalBalance(b.wallet, b.accounts);
    b.totalAssets = CLedgerApp::TotalAssets(b.wallet, b.accounts);
}

}  // namespace

AssetBalances CurrentBalances(const CLedgerApp& app) {
    AssetBalances b;
    b.wallet = app.Wallet();
    b.accounts = app.accounts;
    AddTotals(b);
    return b;
}

AssetBalances BalancesAt(const CLedgerApp& app, const Date& at) {
    AssetBalances b;
    b.accounts = app.accounts;
    for (PbkRecord& a : b.accounts) a.balance = 0;
    Contribution running;
    // Entries are in date order; one placed out of it by a replacement ends the replay where
    // it stands, as the report's own walk does.
    for (const DatRecord& e : app.entries) {
        if (at < EntryDate(e)) break;
        CLedgerApp::EntryContribution(e, running);
        app.ApplyCheckCardEffect(e, 0, b.accounts);
        CLedgerApp::ApplyAccountEffect(e, 0, b.accounts);
    }
    b.wallet = running.wallet;
    AddTotals(b);
    return b;
}

}  // namespace kov
