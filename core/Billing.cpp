// Card billing: the usage periods and payment dates per credit card and month, the placing of
// purchases and their instalments into billing months, and the sums still to be paid.
//
// Periods start at 00:00:00 and end at 23:59:59 while the dates they are compared with lie at
// 00:00:00, so every comparison is one of calendar days.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/BuiltinData.h"
#include "core/CLedgerApp.h"

namespace kov {

namespace {

// Day `day` of the month that lies `months` after year/month; in February a larger day is
// lowered to the month's last day (other months keep it, and 30 stays 30 in a 31-day month).
Date DayOfMonth(const Date& month, int months, int day) {
    const Date first = NormalizeDate(month.year, month.month + months, 1);
    if (first.month == 2) day = std::min(day, FebruaryDays(first.year));
    return NormalizeDate(first.year, first.month, day);
}

// The usage period paid in the billing month: it ends in that month when its end day is not
// after the payment day, else in the month before; it starts one month before it ends.
void UsagePeriod(const Date& month, int from, int to, int payDay, Date& start, Date& end) {
    const int endMonth = to > payDay ? -1 : 0;
    end = DayOfMonth(month, endMonth, to);
    start = DayOfMonth(month, endMonth - 1, from);
}

Date MonthsFrom(Date date, int n, int day) {
    AddMonths(date, n, day);
    return date;
}

}  // namespace

std::int64_t DueIn(const BillingPeriod& period) {
    std::int64_t sum = 0;
    for (const DatRecord& copy : period.billed) sum += InstalmentShare(copy, period.payDate);
    return sum;
}

void CLedgerApp::BuildBilling(const Date& from, const Date& to) {
    billing.clear();
    const Date first = NormalizeDate(from.year, from.month, from.day);
    for (const CrdRecord& card : cards) {
        if (card.cardType != 0) continue;
        CardBilling& element = billing.emplace_back();
        element.name = GetText(card.name);
        element.payDay = card.payDay;
        for (Date month = first; month <= to; AddMonths(month, 1, 1)) {
            BillingPeriod& period = element.billMonths.emplace_back();
            UsagePeriod(month, card.useFrom, card.useTo, card.payDay, period.useStart,
                        period.useEnd);
            UsagePeriod(month, card.cashFrom, card.cashTo, card.payDay, period.cashStart,
                        period.cashEnd);
            period.payDate = DayOfMonth(month, 0, card.payDay);
        }
    }
    billingIndex_.element.clear();
    billingIndex_.element.reserve(billing.size());
    for (std::size_t i = 0; i < billing.size(); ++i)
        billingIndex_.element.emplace(billing[i].name, i);
    billingIndex_.table = billing.data();
    billingIndex_.size = billing.size();
}

CardBilling* CLedgerApp::BillingElementOf(const DatRecord& entry) {
    if (entry.kind != kCard || entry.cancelled != 0) return nullptr;
    const std::u16string_view cardName = FieldText(entry.cardName);
    if (billingIndex_.table == billing.data() && billingIndex_.size == billing.size()) {
        const auto found = billingIndex_.element.find(std::u16string(cardName));
        if (found == billingIndex_.element.end()) return nullptr;
        CardBilling& element = billing[found->second];
        if (element.name == cardName) return &element;
    }
    const auto element = std::find_if(billing.begin(), billing.end(),
                                      [&](const CardBilling& b) { return b.name == cardName; });
    return element == billing.end() ? nullptr : &*element;
}

namespace {

// The days entry's instalments are billed as of: instalment g on `day` of the month g months
// after base. They rise with g, so the first and the last bound them all.
struct Instalments {
    int count = 0;
    int day = 0;
    Date base;
    bool cashService = false;

    explicit Instalments(const DatRecord& entry)
        : count(InstalmentCount(entry)),
          // Days past the 28th are billed as the 28th, so that every month has the day.
          day(std::min(entry.day, 28)),
          base(MonthsFrom(EntryDate(entry), entry.billShift, day)),
          cashService(FieldText(entry.category) == kCashService) {}
    Date At(int g) const { return MonthsFrom(base, g, day); }
};

// Whether some period of the element could hold an instalment: one that starts by the last
// instalment's day and ends on or after the first's.
bool MayFall(const CardBilling& element, const Instalments& at) {
    const Date first = at.At(0), last = at.At(at.count - 1);
    return std::any_of(element.billMonths.begin(), element.billMonths.end(),
                       [&](const BillingPeriod& p) {
                           const Date& start = at.cashService ? p.cashStart : p.useStart;
                           const Date& end = at.cashService ? p.cashEnd : p.useEnd;
                           return start <= last && first <= end;
                       });
}

int Place(CardBilling& element, const Instalments& at, DatRecord& entry, int undo) {
    int result = -1;
    for (int g = 0; g < at.count; ++g) {
        const Date t = at.At(g);
        BillingPeriod* match = nullptr;
        for (BillingPeriod& period : element.billMonths) {
            const Date& start = at.cashService ? period.cashStart : period.useStart;
            const Date& end = at.cashService ? period.cashEnd : period.useEnd;
            if (start > t) break;
            if (end < t) continue;
            match = &period;
            break;
        }
        if (match == nullptr) continue;
        if (undo == 0) {
            if (g == 0) {
                entry.setBillYear(match->payDate.year);
                entry.setBillMonth(match->payDate.month);
                entry.setBillDay(match->payDate.day);
            }
            match->billed.push_back(entry);
        } else {
            auto& billed = match->billed;
            const auto copy = std::find_if(billed.begin(), billed.end(), [&](const DatRecord& c) {
                return std::memcmp(&c, &entry, sizeof entry) == 0;
            });
            if (copy != billed.end()) billed.erase(copy);
        }
        result = 0;
    }
    return result;
}

}  // namespace

int CLedgerApp::BillEntry(DatRecord& entry, int undo) {
    CardBilling* element = BillingElementOf(entry);
    if (element == nullptr) return -1;
    const Instalments at(entry);
    if (at.count == 0) return -1;
    return Place(*element, at, entry, undo);
}

int CLedgerApp::BillCopy(const DatRecord& entry, DatRecord* billed) {
    CardBilling* element = BillingElementOf(entry);
    if (element == nullptr) return -1;
    const Instalments at(entry);
    if (at.count == 0 || !MayFall(*element, at)) return -1;
    DatRecord copy = entry;
    const int result = Place(*element, at, copy, 0);
    if (billed != nullptr) *billed = copy;
    return result;
}

std::int64_t CLedgerApp::DueCardPayments(const Date& from, const Date& to) const {
    std::int64_t sum = 0;
    for (const CardBilling& element : billing) {
        for (const BillingPeriod& period : element.billMonths) {
            if (period.payDate > from && period.payDate <= to) sum += DueIn(period);
        }
    }
    return sum;
}

void CLedgerApp::UnpaidWindow(const Date& today, Date& from, Date& to) const {
    // In 64 bits: the registry value may be any number.
    const std::int64_t back = settings.viewLastMonthCard != 0 ? 3 : 0;
    const std::int64_t first = std::max<std::int64_t>(settings.viewUnpaid1 - back, INT32_MIN);
    from = MonthsFrom(today, static_cast<int>(first), 1);
    to = MonthsFrom(today, settings.viewUnpaid2, 1);
}

CardUnpaid CLedgerApp::SumUnpaid(const Date& today) const {
    CardUnpaid unpaid;
    const Date nextMonth = MonthsFrom(today, 1, 1);
    for (const CardBilling& element : billing) {
        for (const BillingPeriod& period : element.billMonths) {
            // A payment date is at 00:00:00 and now is later that day: today's is paid already.
            if (period.payDate <= today) continue;
            const std::int64_t due = DueIn(period);
            unpaid.cardUnpaid += due;
            if (period.payDate < nextMonth) unpaid.cardDueThisMonth += due;
        }
    }
    return unpaid;
}

}  // namespace kov
