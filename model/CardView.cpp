#include "model/CardView.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace kov {

namespace {

constexpr int kInterestFree = 0x80;
// Billing months built before the first one shown by payment date.
constexpr int kLeadMonths = 2;

// "%d%d년 %d월 %d일 %s": the payment date with its year in two digits, and the card.
std::u16string StatementHeading(const Date& payDate, std::u16string_view card) {
    const int year = payDate.year % 100;
    std::u16string text = DecimalText(year / 10) + DecimalText(year % 10) + u"년 " +
                          DecimalText(payDate.month) + u"월 " + DecimalText(payDate.day) + u"일 ";
    text += card;
    return text;
}

}  // namespace

int CardView::Run(CLedgerApp& app, const MonthSpan& span, int listMode) {
    ViewPeriod period;
    if (ReadPeriod(span, period) != 0) return kBadPeriod;
    listMode_ = listMode == kByPayment ? kByPayment : kByPurchase;
    rows_.clear();
    if (listMode_ == kByPayment) {
        ByPayment(app, period);
    } else {
        ByPurchase(app, period);
    }
    return 0;
}

void CardView::ByPurchase(CLedgerApp& app, const ViewPeriod& period) {
    // Three months either side: a purchase's first payment may lie that far from it.
    const Date from = NormalizeDate(period.start.year, period.start.month - 3, 1);
    const Date to = NormalizeDate(period.end.year, period.end.month + 3, 1);
    app.BuildBilling(from, to);
    for (const DatRecord& e : app.entries) {
        if (e.kind != kCard) continue;
        const Date date = EntryDate(e);
        if (date < period.start || date > period.end) continue;
        DatRecord copy;
        // A check card pays at once, whatever its cancelled flag and instalments say.
        const bool check = app.IsCheckCard(FieldText(e.cardName)) != 0;
        if (!check && app.BillCopy(e, &copy) != 0) continue;

        const std::size_t at = rows_.size();
        ColourRow& first = rows_.emplace_back();
        first.cells = {
            std::u16string(), MonthDayText(e.month, e.day), GetText(e.memo),
            check ? std::u16string(u"당일") : MonthDayText(copy.billMonth(), copy.billDay())};
        ColourRow& second = rows_.emplace_back();
        std::u16string months;
        if (const int n = InstalmentCount(e); n > 1) {
            months = (e.instalment & kInterestFree) != 0 ? u"무이자 " : u"";
            months += DecimalText(n) + u"개월";
        }
        second.cells = {std::u16string(), GetText(e.cardName), std::move(months),
                        FormatAmount(e.amount)};
        rows_[at].background = PairBand(at);
        rows_[at + 1].background = PairBand(at + 1);
    }
}

void CardView::ByPayment(CLedgerApp& app, const ViewPeriod& period) {
    // Usage periods that overlap (from the 1st to the 30th, say) reach two months back. The
    // table starts that much earlier, unshown, so that an instalment of an earlier month goes
    // there and not into the first month shown: a month's statement is the same whatever
    // months are asked with it.
    const Date tableFrom = NormalizeDate(period.start.year, period.start.month - kLeadMonths, 1);
    app.BuildBilling(tableFrom, Date{period.end.year, period.end.month, 1});
    for (const DatRecord& e : app.entries) app.BillCopy(e);
    // Cards of the same payment day keep their register order.
    std::stable_sort(
        app.billing.begin(), app.billing.end(),
        [](const CardBilling& a, const CardBilling& b) { return a.payDay < b.payDay; });
    if (app.billing.empty()) return;

    const std::size_t months = app.billing.front().billMonths.size();
    for (std::size_t m = kLeadMonths; m < months; ++m) {
        for (const CardBilling& card : app.billing) {
            const BillingPeriod& month = card.billMonths[m];
            if (month.billed.empty()) continue;
            ColourRow& heading = rows_.emplace_back();
            heading.cells = {std::u16string(), StatementHeading(month.payDate, card.name),
                             std::u16string()};
            heading.background = kGrey;

            std::int64_t total = 0;
            for (const DatRecord& copy : month.billed) {
                std::u16string text = MonthDayText(copy.month, copy.day);
                text += u"  ";
                text += FieldText(copy.memo);
                if (const int n = InstalmentCount(copy); n > 1) {
                    text += (copy.instalment & kInterestFree) != 0 ? u" (무" : u" (";
                    text += DecimalText(n) + u")";
                }
                const std::int64_t share = InstalmentShare(copy, month.payDate);
                total += share;
                ColourRow& row = rows_.emplace_back();
                row.cells = {std::u16string(), std::move(text), FormatAmount(share)};
            }
            ColourRow& sum = rows_.emplace_back();
            sum.cells = {std::u16string(), std::u16string(), FormatAmount(total)};
            sum.background = kTotal;
        }
    }
}

std::vector<int> CardView::Widths(int listMode, std::size_t rows, bool enlarged) {
    const bool narrow = rows > (enlarged ? 14u : 11u);
    if (listMode == kByPayment) return {0, narrow ? 156 : 168, 70};
    return {0, 55, narrow ? 101 : 113, 70};
}

Rgb CardView::Background(std::size_t row, int column) const {
    if (row >= rows_.size()) return kWhite;
    // A statement's total is the only row of that colour.
    if (rows_[row].background == kTotal && column < 2) return kWhite;
    return rows_[row].background;
}

}  // namespace kov
