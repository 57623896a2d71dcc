#pragma once
// The billing table: per credit card and billing month, the usage periods whose purchases are
// paid that month and the instalment copies billed into it. Rebuilt on demand, never stored.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Format.h"
#include "core/Records.h"

namespace kov {

struct BillingPeriod {
    Date useStart;   // lump-sum and instalment period, from 00:00:00
    Date cashStart;  // cash-service period, from 00:00:00
    Date useEnd;     // to 23:59:59
    Date cashEnd;    // to 23:59:59
    Date payDate;
    std::vector<DatRecord> billed;  // one copy per instalment that falls here, in billing order
};

struct CardBilling {
    std::u16string name;
    int payDay = 0;
    std::vector<BillingPeriod> billMonths;  // ascending
};

// What is still to be paid by card, as the new-entry screen shows it.
struct CardUnpaid {
    std::int64_t cardUnpaid = 0;        // instalments of billing months paid after today
    std::int64_t cardDueThisMonth = 0;  // those of them paid before the first of next month
};

// Number of instalments (bits 0..6).
inline int InstalmentCount(const DatRecord& e) { return e.instalment & 0x7f; }

// What a billed copy asks in the billing month paid on payDate: amount / n, and the remainder
// with the first instalment (the month whose payment date is the copy's bill date).
inline std::int64_t InstalmentShare(const DatRecord& copy, const Date& payDate) {
    const int n = InstalmentCount(copy);
    if (n == 0) return 0;  // never billed; only a hand-made table could hold one
    std::int64_t share = copy.amount / n;
    if (n > 1 && Date{copy.billYear(), copy.billMonth(), copy.billDay()} == payDate) {
        share += copy.amount % n;
    }
    return share;
}

// What the period's billed copies ask in it, together.
std::int64_t DueIn(const BillingPeriod& period);

}  // namespace kov
