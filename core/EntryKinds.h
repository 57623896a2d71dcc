#pragma once
// Which entries the loan and account rules apply to; for the core's own sources.
#include "core/Records.h"

namespace kov {

inline bool IsLendOrBorrow(const DatRecord& e) {
    return e.kind == kLoan && (e.subKind == 0 || e.subKind == 1);
}
inline bool IsCollectOrRepay(const DatRecord& e) {
    return e.kind == kLoan && (e.subKind == 2 || e.subKind == 3);
}
// Account entries, and loan entries paid through an account.
inline bool MovesByAccount(const DatRecord& e) {
    return e.kind == kAccount || (e.kind == kLoan && e.medium == 1);
}

}  // namespace kov
