/*
 * Rebuilds the billing table for a date range, bills a copy of each entry into it, and reads
 * statements or a due sum from the result. Both readers rebuild the table, so calling either ends
 * the life of statements returned earlier.
 */
#include "model/CardStatements.h"

namespace kov {

void BillEveryEntry(CLedgerApp& app, const Date& from, const Date& to) {
    app.BuildBilling(from, to);
    // No date test here: a purchase made before the range can have instalments paid within it.
    for (const DatRecord& e : app.entries) app.BillCopy(e);
}

std::vector<CardStatement> BillingStatements(CLedgerApp& app, const Date& from, const Date& to) {
    BillEveryEntry(app, from, to);
    std::vector<CardStatement> cards;
    cards.reserve(app.billing.size());
    // The loops must go by reference, since the addresses of these elements are stored in the
    // result.
    for (const CardBilling& card : app.billing) {
        CardStatement& statement = cards.emplace_back();
        statement.card = &card;
        statement.months.reserve(card.billMonths.size());
        for (const BillingPeriod& period : card.billMonths) {
            MonthStatement& month = statement.months.emplace_back();
            month.period = &period;
            month.lines.reserve(period.billed.size());
            for (const DatRecord& copy : period.billed) {
                const std::int64_t share = InstalmentShare(copy, period.payDate);
                month.lines.push_back({&copy, share});
                month.total += share;
            }
        }
    }
    return cards;
}

std::int64_t CardPaymentsDue(CLedgerApp& app, const Date& from, const Date& to) {
    BillEveryEntry(app, from, to);
    return app.DueCardPayments(from, to);
}

}  // namespace kov
