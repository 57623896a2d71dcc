#pragma once
// What an entry's amount counts as, apart from its fee. A fee is an expense of its own: a
// withdrawal to cash or a transfer with a fee is an expense of the fee alone, while the
// amount it moves is neither income nor expense.
#include "core/CLedgerApp.h"
#include "core/Records.h"
#include "core/Summaries.h"

namespace kov {

// The entry's income and expense as EntryContribution counts them without the fee (wallet
// from 0).
inline Contribution AmountShare(const DatRecord& e) {
    DatRecord amountAlone = e;
    amountAlone.fee = 0;
    Contribution share;
    CLedgerApp::EntryContribution(amountAlone, share);
    return share;
}

// Whether the amount is neither income nor expense (a fee aside).
inline bool AmountIsNeither(const DatRecord& e) {
    const Contribution share = AmountShare(e);
    return share.income == 0 && share.expense == 0;
}

}  // namespace kov
