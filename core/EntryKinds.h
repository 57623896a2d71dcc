#pragma once
// Which entries the loan, account and wallet rules apply to; for the core and the screens
// built on its sums.
#include "core/BuiltinData.h"
#include "core/Records.h"

namespace kov {

inline bool IsLendOrBorrow(const DatRecord& e) {
    return e.kind == kLoan && (e.subKind == loan::kLend || e.subKind == loan::kBorrow);
}
inline bool IsCollectOrRepay(const DatRecord& e) {
    return e.kind == kLoan && (e.subKind == loan::kCollect || e.subKind == loan::kRepay);
}
// Account entries, and loan entries paid through an account.
inline bool MovesByAccount(const DatRecord& e) {
    return e.kind == kAccount || (e.kind == kLoan && e.medium == loan::kByAccount);
}

// The initial wallet settlement: it sets the wallet rather than moving it.
inline bool IsInitialWalletSettlement(const DatRecord& e) {
    return e.kind == kCash && e.subKind == cash::kIncome && FieldText(e.place) == kMyWallet &&
           FieldText(e.memo) == kInitialSettle;
}

}  // namespace kov
