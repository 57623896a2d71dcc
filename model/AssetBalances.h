#pragma once
// The wallet, the account balances and the two totals, as they stand or replayed up to a day
// as the asset report replays them: from nothing, on copies of the accounts, so that no stored
// balance changes.
#include <cstdint>
#include <list>
#include <vector>

#include "core/CLedgerApp.h"
#include "core/Format.h"
#include "core/Records.h"
#include "core/Summaries.h"

namespace kov {

struct AssetBalances {
    std::int64_t wallet = 0;
    // Copies, in register order; their balances are in `balances`, whose sums no record field
    // limits (a replay may pass the int32 range where a stored balance cannot).
    std::list<PbkRecord> accounts;
    std::vector<std::int64_t> balances;  // balances[p]: the account at position p
    std::int64_t totalBalance = 0;       // the wallet and the accounts counted in the total
    std::int64_t totalAssets = 0;        // the wallet and every account
};

// The ledger replayed from nothing, as the reports walk it: copies of the accounts with every
// balance 0 and the wallet 0, then entry by entry with the effects AddEntry gives it, so that
// no stored balance changes.
struct LedgerReplay {
    explicit LedgerReplay(const CLedgerApp& app);
    // The entry's wallet share, its account effect and its check-card effect (a cancelled
    // purchase takes nothing). An entry has one of the two effects at most, by its kind, so
    // their order is of no account. Returns the entry's own income and expense, and the wallet
    // after it.
    Contribution Step(const CLedgerApp& app, const DatRecord& e);
    std::int64_t TotalBalance() const;
    std::int64_t TotalAssets() const;

    std::list<PbkRecord> accounts;       // in register order, for their names and inTotal
    std::vector<std::int64_t> balances;  // balances[p]: the account at position p, in 64 bits
    Contribution running;                // income, expense and wallet so far
};

// The wallet over every entry and the balances the accounts hold now.
AssetBalances CurrentBalances(const CLedgerApp& app);

// Every account from 0 and the wallet from 0, then each entry in ledger order, up to the first
// one dated after `at`, with the effects AddEntry gives it: its wallet share, its account
// effect and its check-card effect (a cancelled purchase takes nothing).
AssetBalances BalancesAt(const CLedgerApp& app, const Date& at);

}  // namespace kov
