/*
 * Turns the ledger entries of a span of months into list rows, either one per entry or grouped by
 * category, and supplies the colours and column widths to draw them with. Run reads the period,
 * fixes the mode, empties the old result and hands over to one of two builders that append to the
 * same rows. The basic builder also keeps the period totals, while the category builder takes its
 * groups and amounts from the summary that SumCategories leaves in the application object. Rows
 * store only look and colour codes, which Background and TextColour turn into RGB values.
 */
#include "model/BasicView.h"

#include <string_view>

#include "core/BuiltinData.h"
#include "core/EntryKinds.h"
#include "core/Summaries.h"
#include "model/AmountShare.h"

namespace kov {

namespace {

constexpr Rgb kBandA{220, 255, 255};
constexpr Rgb kIncomeHeading{120, 120, 255};
constexpr Rgb kExpenseHeading{255, 120, 120};
constexpr Rgb kCompleted{180, 180, 180};

// The register position of the first record of that name, or -1.
template <typename Records>
int PositionOf(const Records& records, std::u16string_view name) {
    int p = 0;
    for (const auto& r : records) {
        if (FieldText(r.name) == name) return p;
        ++p;
    }
    return -1;
}

// Registered accounts take icons 16 to 23 and registered cards 24 to 31. The card at position 9
// gets 24 + 1 = 25, the same as the one at position 1.
int KindIcon(const CLedgerApp& app, const DatRecord& e) {
    switch (e.kind) {
        case kCard: {
            const int p = PositionOf(app.cards, FieldText(e.cardName));
            return p < 0 ? kIconCard : kIconRegisteredCard + p % 8;
        }
        case kAccount: {
            const int p = PositionOf(app.accounts, FieldText(e.account));
            return p < 0 ? kIconAccount : kIconRegisteredAccount + p % 8;
        }
        case kLoan:
            return kIconLoan;
        default:
            return kIconCash;
    }
}

bool ShowsPlace(const DatRecord& e) { return e.kind == kCash || e.kind == kCard; }
bool ShowsFee(const DatRecord& e) { return MovesByAccount(e); }

bool IsGrey(const DatRecord& e) {
    return (e.kind == kCard && e.cancelled == 1) || (IsLendOrBorrow(e) && e.settled == 1);
}

bool KindSelected(const DatRecord& e, int kindFilter) {
    // Kinds from 32 up are ruled out first, because shifting a 32-bit value that far is undefined.
    // A filter of 5, binary 101, selects kinds 0 and 2.
    return e.kind < 32 && ((static_cast<unsigned>(kindFilter) >> e.kind) & 1u) != 0;
}

// The text of an entry under its category: the memo, or for an account entry without one the
// account it moved ("입:", "출:", "이:" and both accounts of a transfer).
std::u16string CategoryEntryText(const DatRecord& e) {
    const std::u16string_view memo = FieldText(e.memo);
    if (e.kind != kAccount || !memo.empty()) return std::u16string(memo);
    const std::u16string_view account = FieldText(e.account);
    switch (e.subKind) {
        case 0:
            return u"입:" + std::u16string(account);
        case 1:
            return u"출:" + std::u16string(account);
        case 2:
            return u"이:" + std::u16string(account) + u"-" + GetText(e.toAccount);
        default:
            return {};
    }
}

}  // namespace

int BasicView::Run(CLedgerApp& app, const Query& query) {
    ViewPeriod period;
    // A bad period returns before anything is cleared or the mode changes, so the previous result
    // stays whole.
    if (ReadPeriod(query.period, period) != 0) return kBadPeriod;
    // Any mode value other than kByCategory counts as the basic view.
    viewMode_ = query.viewMode == kByCategory ? kByCategory : kBasic;
    Clear();
    if (viewMode_ == kByCategory) {
        RunByCategory(app, period, query.kindFilter);
    } else {
        RunBasic(app, period, query.kindFilter);
    }
    return 0;
}

void BasicView::Clear() {
    rows_.clear();
    periodIncome_ = 0;
    periodExpense_ = 0;
}

void BasicView::RunBasic(const CLedgerApp& app, const ViewPeriod& period, int kindFilter) {
    const bool colourExpense = app.settings.viewColorExpense != 0;
    // Entries count by their month: the day plays no part.
    const Date first = period.start, last{period.end.year, period.end.month, 1};
    Contribution running;
    int band = 0;
    const DatRecord* previous = nullptr;
    for (const DatRecord& e : app.entries) {
        const Date month{e.year, e.month, 1};
        if (month < first || month > last || !KindSelected(e, kindFilter)) continue;

        BasicViewRow& row = rows_.emplace_back();
        row.icon = KindIcon(app, e);
        std::u16string text;
        row.textIcon = EntryListText(e, text);
        row.cells.reserve(kBasicColumns);
        // Column 0 carries the icon and has no text, but its cell must exist so that the amount
        // lands at index kAmountColumn.
        row.cells.emplace_back();
        row.cells.push_back(MonthDayText(e.month, e.day));
        row.cells.push_back(GetText(e.category));
        row.cells.push_back(ShowsPlace(e) ? GetText(e.place) : std::u16string());
        row.cells.push_back(std::move(text));
        row.cells.push_back(ShowsFee(e) ? FormatAmount(e.fee) : std::u16string());
        row.cells.push_back(FormatAmount(e.amount));

        CLedgerApp::EntryContribution(e, running);
        // The band flips when the date differs from that of the last listed entry; entries
        // filtered out do not count. The first row always flips, from 0 to 1, so the list opens
        // with the white band.
        if (previous == nullptr || EntryDate(e) != EntryDate(*previous)) band ^= 1;
        previous = &e;
        row.style.look = band;
        // The amount column is coloured by what the amount is: a fee alone is an expense,
        // and does not make a transfer or a withdrawal to cash one.
        const Contribution share = AmountShare(e);
        // The order decides: income wins, then an expense if the setting colours it. With the
        // setting off, an expense still goes on to the card payment test and may turn green;
        // otherwise it stays black.
        if (share.income != 0) {
            row.style.amountColour = kAmountIncome;
        } else if (share.expense != 0 && colourExpense) {
            row.style.amountColour = kAmountExpense;
        } else if (e.kind == kAccount && FieldText(e.category) == kCardPayment) {
            row.style.amountColour = kAmountCardPayment;
        }
        // Grey replaces the band only after the band has advanced, so the rows that follow
        // alternate as if this one were not grey.
        if (IsGrey(e)) row.style.look = kLookGrey;
    }
    periodIncome_ = running.income;
    periodExpense_ = running.expense;
}

void BasicView::RunByCategory(CLedgerApp& app, const ViewPeriod& period, int kindFilter) {
    app.SumCategories(period.start, period.end, kindFilter);
    auto addRow = [&](int look, std::u16string text, std::u16string amount) {
        BasicViewRow& row = rows_.emplace_back();
        row.style.look = look;
        row.cells = {std::u16string(), std::move(text), std::move(amount)};
    };
    // Every category in the summary gets its heading and subtotal, even one without entries.
    for (const CategorySum& node : app.categorySums) {
        addRow(node.isExpense == 0 ? kLookIncomeHeading : kLookExpenseHeading, node.name, {});
        for (const CategoryItem& item : node.entries) {
            const DatRecord& e = *item.entry;
            std::u16string text = MonthDayText(e.month, e.day);
            text += u' ';
            text += CategoryEntryText(e);
            // The amount is the one the summary counted for this category, not read from the entry
            // itself.
            addRow(kLookBandB, std::move(text), FormatAmount(item.amount));
        }
        addRow(kLookSubtotal, u"합계", FormatAmount(node.Sum()));
    }
}

std::vector<int> BasicView::Widths(int viewMode, bool detailed, bool viewIcon, std::size_t rows) {
    if (viewMode == kByCategory) return {0, rows >= 12 ? 156 : 168, 70};
    const int icon = viewIcon ? 20 : 0;
    // The detailed layout keeps its widths whatever the number of rows.
    if (detailed) return {icon, 50, 80, 60, 100, 50, 70};
    // The scroll bar of more than nine rows takes its room from the 내역 column.
    const int text = (viewIcon ? 98 : 118) - (rows > 9 ? 12 : 0);
    // Hidden columns get width 0 instead of being left out, so column indexes hold in both
    // layouts. The icon's 20 pixels come out of the text column: 20 + 50 + 98 + 70 and 0 + 50 +
    // 118 + 70 are both 238.
    return {icon, 50, 0, 0, text, 0, 70};
}

std::array<int, 4> BasicView::TotalsWidths(std::size_t mainRows) {
    // The limit of nine rows matches the basic list in Widths; the label column gives up the same
    // 12 pixels there.
    if (mainRows > 9) return {0, 136, 90, 14};
    return {0, 148, 90, 0};
}

std::array<std::array<std::u16string, 2>, 2> BasicView::TotalsRows() const {
    std::array<std::array<std::u16string, 2>, 2> totals{
        {{u"조회기간 총 수입", {}}, {u"조회기간 총 지출", {}}}};
    if (viewMode_ == kBasic) {
        totals[0][1] = FormatAmount(periodIncome_);
        totals[1][1] = FormatAmount(periodExpense_);
    }
    return totals;
}

Rgb BasicView::Background(int look, int column) {
    switch (look) {
        case kLookBandA:
            return column == 0 ? kWhite : kBandA;
        case kLookIncomeHeading:
            return kIncomeHeading;
        case kLookExpenseHeading:
            return kExpenseHeading;
        case kLookSubtotal:
            return column == 2 ? kTotal : kWhite;
        case kLookGrey:
            return kCompleted;
        default:
            return kWhite;
    }
}

Rgb BasicView::TextColour(const RowStyle& style, int column) {
    // The view by category has its amounts in column 2, so its text is always black.
    if (column != kAmountColumn) return kBlack;
    switch (style.amountColour) {
        case kAmountIncome:
            return kBlue;
        case kAmountCardPayment:
            return kGreen;
        case kAmountExpense:
            return kRed;
        default:
            return kBlack;
    }
}

}  // namespace kov
