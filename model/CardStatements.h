#pragma once
// The card statements: the billing table over a range of payment months with every entry
// billed, and what each billing month asks of each purchase. Copies are billed, so no stored
// bill date changes; the application object's billing table holds the result.
#include <cstdint>
#include <vector>

#include "core/CLedgerApp.h"
#include "core/Format.h"
#include "core/Records.h"

namespace kov {

struct StatementLine {
    const DatRecord* copy = nullptr;  // the billed copy, in the billing table
    std::int64_t share = 0;           // the instalment it asks in this month
};

struct MonthStatement {
    const BillingPeriod* period = nullptr;
    std::vector<StatementLine> lines;  // in billing order
    std::int64_t total = 0;
};

struct CardStatement {
    const CardBilling* card = nullptr;
    std::vector<MonthStatement> months;  // one per billing month, empty ones too
};

// BuildBilling(from, to), then a copy of every entry billed in ledger order.
void BillEveryEntry(CLedgerApp& app, const Date& from, const Date& to);

// The statements of every credit card (in card order) for the payment months of from..to.
// The pointers are into app.billing: valid until it is rebuilt.
std::vector<CardStatement> BillingStatements(CLedgerApp& app, const Date& from, const Date& to);

// The instalments of the billing months paid after `from` and on or before `to`.
std::int64_t CardPaymentsDue(CLedgerApp& app, const Date& from, const Date& to);

}  // namespace kov
