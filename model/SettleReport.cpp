#include "model/SettleReport.h"

#include <algorithm>
#include <list>
#include <vector>

#include "core/BuiltinData.h"
#include "core/EntryKinds.h"
#include "core/Summaries.h"
#include "model/AssetBalances.h"

namespace kov {

namespace {

constexpr Rgb kGrey{128, 128, 128};

// Column 3's background of the four rows written in black; the others are grey on white.
struct RowLook {
    std::size_t row;
    Rgb background;
};
constexpr RowLook kBlackRows[] = {
    {kRowIncome, {200, 200, 255}},
    {kRowExpense, {255, 200, 200}},
    {kRowResult, {200, 255, 200}},
    {kRowClosing, {255, 235, 177}},
};

// The total balance and the total assets as they stand at a point of the replay.
struct Standing {
    std::int64_t total = 0;
    std::int64_t assets = 0;
    // What the accounts outside the total hold.
    std::int64_t Other() const { return assets - total; }
};

bool InPeriod(const Date& day, const SettlePeriod& period) {
    return day >= period.first && day <= period.last;
}

bool IsRegistered(const CLedgerApp& app, std::u16string_view account) {
    return std::any_of(app.accounts.begin(), app.accounts.end(),
                       [&](const PbkRecord& a) { return FieldText(a.name) == account; });
}

// A balance reset and the wallet settlement set a balance rather than move it.
bool SetsBalance(const DatRecord& e) {
    return (e.kind == kAccount && e.subKind == account::kReset) || IsInitialWalletSettlement(e);
}

// Card payments, credit purchases and loans, as the report sorts an entry.
void Classify(const CLedgerApp& app, const DatRecord& e, SettleTotals& totals) {
    if (e.kind == kAccount && FieldText(e.category) == kCardPayment) {
        totals.cardPayments += e.amount;
    } else if (e.kind == kCard && app.IsCheckCard(FieldText(e.cardName)) == 0 && e.cancelled == 0) {
        totals.creditPurchases += e.amount;
    } else if (e.kind == kLoan &&
               (e.medium == 0 || (e.medium == 1 && IsRegistered(app, FieldText(e.account))))) {
        // Loans in kind (medium 2) move no money. subKind 1 borrowed, 2 collected: money in;
        // 0 lent, 3 repaid: money out. One through an account outside the total counts too:
        // that account's change counts as moved, and the two cancel out in the total.
        if (e.subKind == 1 || e.subKind == 2) totals.loans += e.amount;
        if (e.subKind == 0 || e.subKind == 3) totals.loans -= e.amount;
    }
}

// The largest category of the month and its sum in the month before.
struct TopCategory {
    std::u16string label = u" ";
    std::int64_t current = 0;
    std::int64_t previous = 0;
};

// A node of the category summary over both months, summed per month.
struct NodeSums {
    const CategorySum* node = nullptr;
    std::int64_t current = 0, previous = 0;
    bool inCurrent = false, inPrevious = false;
};

// What the first items of the two months' category shares give: the month's largest income
// and expense category (the first in summary order of the largest sum) and the sum of the
// item of its name among the month before's shares of its kind (again the first of the
// largest). One summary over both months serves for the two a summary each would cost.
void TopCategories(CLedgerApp& app, const SettlePeriod& cur, const SettlePeriod& prev,
                   TopCategory& income, TopCategory& expense) {
    app.SumCategories(prev.first, cur.last, kAllKinds);
    std::vector<NodeSums> sums;
    for (const CategorySum& node : app.categorySums) {
        NodeSums s;
        s.node = &node;
        for (const CategoryItem& item : node.entries) {
            const Date day = EntryDate(*item.entry);
            if (InPeriod(day, cur)) s.current += item.amount, s.inCurrent = true;
            if (InPeriod(day, prev)) s.previous += item.amount, s.inPrevious = true;
        }
        sums.push_back(s);
    }
    for (const bool isExpense : {false, true}) {
        const auto ofKind = [&](const NodeSums& s) {
            return (s.node->isExpense != 0) == isExpense;
        };
        const NodeSums* top = nullptr;
        for (const NodeSums& s : sums) {
            if (ofKind(s) && s.inCurrent && (!top || s.current > top->current)) top = &s;
        }
        if (top == nullptr) continue;  // none of that kind this month: " " and 0
        TopCategory& result = isExpense ? expense : income;
        result.label += top->node->name;
        result.current = top->current;
        const NodeSums* same = nullptr;
        for (const NodeSums& s : sums) {
            if (ofKind(s) && s.inPrevious && s.node->name == top->node->name &&
                (!same || s.previous > same->previous)) {
                same = &s;
            }
        }
        if (same != nullptr) result.previous = same->previous;
    }
}

// The first day of the settlement month of month/year (month may run past 12): the start
// day, the last day of a month shorter than it, and the last day of every month for 30 (말일).
Date FirstSettleDay(int year, int month, int startDay) {
    const Date first = NormalizeDate(year, month, 1);
    const int days = DaysInMonth(first.year, first.month);
    return {first.year, first.month, startDay >= 30 ? days : std::min(startDay, days)};
}

std::u16string DayText(const Date& d) {
    return DecimalText(d.year) + u"년 " + DecimalText(d.month) + u"월 " + DecimalText(d.day) +
           u"일";
}

}  // namespace

int SettleStartDay(std::int32_t setting) { return std::clamp<std::int32_t>(setting, 1, 30); }

SettlePeriod SettlementPeriod(const SettleMonth& month, int startDay) {
    const int s = SettleStartDay(startDay);
    SettlePeriod period;
    period.first = FirstSettleDay(month.year, month.month, s);
    // A month ends the day before the next one starts: the last day of February may start
    // February (말일, or 29 in a common year), and then January must end the day before it.
    const Date next = FirstSettleDay(month.year, month.month + 1, s);
    period.last = NormalizeDate(next.year, next.month, next.day - 1);
    return period;
}

SettleMonth PreviousSettleMonth(const SettleMonth& month) {
    const Date first = NormalizeDate(month.year, month.month - 1, 1);
    return {first.year, first.month};
}

SettleMonth InitialSettleMonth(const Date& today, int startDay) {
    // The month whose period holds today: before this month's first day it is the month
    // before (on 30 May with 말일 April's period runs until today; on 28 February February's
    // starts).
    const SettleMonth month{today.year, today.month};
    return today < SettlementPeriod(month, startDay).first ? PreviousSettleMonth(month) : month;
}

SettleMonth OpeningSettleMonth(const CLedgerApp& app) {
    return InitialSettleMonth(app.Today(), app.settings.viewSettleStartDay);
}

std::u16string SettlePeriodText(const SettlePeriod& period) {
    return DayText(period.first) + u" - " + DayText(period.last);
}

std::u16string SignedFigure(std::int64_t figure, int rule) {
    std::u16string text = FormatAmount(figure);
    if (rule == kSignPlus && figure > 0) return u"+" + text;
    if (rule == kSignOutgoing) {
        if (figure > 0) return u"-" + text;
        if (figure < 0) text[0] = u'+';
    }
    return text;
}

SettleReport BuildSettleReport(CLedgerApp& app, const SettleMonth& month, int startDay) {
    SettleReport report;
    report.month = month;
    report.startDay = SettleStartDay(startDay);
    report.current = SettlementPeriod(month, report.startDay);
    report.previous = SettlementPeriod(PreviousSettleMonth(month), report.startDay);
    report.periodText = SettlePeriodText(report.current);
    const SettlePeriod& cur = report.current;
    const SettlePeriod& prev = report.previous;

    LedgerReplay replay(app);
    const auto standing = [&] { return Standing{replay.TotalBalance(), replay.TotalAssets()}; };
    Standing previousOpening, currentOpening;
    bool previousTaken = false, currentTaken = false;
    for (const DatRecord& e : app.entries) {
        const Date day = EntryDate(e);
        if (day > cur.last) break;
        if (!previousTaken && day >= prev.first) {
            previousOpening = standing();
            previousTaken = true;
        }
        if (!currentTaken && day >= cur.first) {
            currentOpening = standing();
            currentTaken = true;
        }
        SettleTotals* totals = InPeriod(day, prev)  ? &report.previousTotals
                               : InPeriod(day, cur) ? &report.currentTotals
                                                    : nullptr;
        const bool corrects = totals != nullptr && SetsBalance(e);
        const Standing before = corrects ? standing() : Standing{};
        const Contribution step = replay.Step(app, e);
        if (totals == nullptr) continue;
        totals->income += step.income;
        totals->expense += step.expense;
        Classify(app, e, *totals);
        if (corrects) {
            const Standing after = standing();
            totals->corrections += after.total - before.total - (step.income - step.expense);
            totals->correctionsOutside += after.Other() - before.Other();
        }
    }
    const Standing closing = standing();
    if (!previousTaken) previousOpening = closing;
    if (!currentTaken) currentOpening = closing;
    // What went into (or came out of) the accounts outside the total, for any month: a month
    // still to come shows what its entries dated ahead move, as its other rows do.
    SettleTotals& c = report.currentTotals;
    SettleTotals& p = report.previousTotals;
    c.moved = closing.Other() - currentOpening.Other() - c.correctionsOutside;
    p.moved = currentOpening.Other() - previousOpening.Other() - p.correctionsOutside;
    report.previousOpening = previousOpening.total;
    report.currentOpening = currentOpening.total;
    report.closing = closing.total;
    report.carriedOver = currentOpening.total + c.corrections;
    const std::int64_t previousCarriedOver = previousOpening.total + p.corrections;

    TopCategory topIncome, topExpense;
    TopCategories(app, cur, prev, topIncome, topExpense);

    struct Line {
        std::u16string label;
        std::int64_t change, figure;
        int rule;
    };
    const Line lines[kSettleRowCount] = {
        {u"당월 수입", c.income - p.income, c.income, kSignAsIs},
        {topIncome.label, topIncome.current - topIncome.previous, topIncome.current, kSignAsIs},
        {u"당월 지출", c.expense - p.expense, c.expense, kSignAsIs},
        {topExpense.label, topExpense.current - topExpense.previous, topExpense.current, kSignAsIs},
        {u"당월 손익", (c.income - c.expense) - (p.income - p.expense), c.income - c.expense,
         kSignAsIs},
        {u" 전월이월금", report.carriedOver - previousCarriedOver, report.carriedOver, kSignPlus},
        {u" 카드결제금", c.cardPayments - p.cardPayments, c.cardPayments, kSignOutgoing},
        {u" 계좌이체금", c.moved - p.moved, c.moved, kSignOutgoing},
        {u" 신용거래금", c.creditPurchases - p.creditPurchases, c.creditPurchases, kSignPlus},
        {u" 대차금", c.loans - p.loans, c.loans, kSignPlus},
        {u"당월 잔액", report.closing - report.currentOpening, report.closing, kSignAsIs},
    };
    for (std::size_t i = 0; i < kSettleRowCount; ++i) {
        const Line& line = lines[i];
        SettleRow& row = report.rows[i];
        const ChangeCell cell = ChangeCellOf(line.change);
        row.label = line.label;
        row.change = cell.text;
        row.icon = IconIndex(cell.icon, kSettleIncreaseIcon, kSettleDecreaseIcon);
        row.figure = SignedFigure(line.figure, line.rule);
        row.changeValue = line.change;
        row.figureValue = line.figure;
        row.signRule = line.rule;
        row.background = kWhite;
        row.text = kGrey;
    }
    for (const RowLook& look : kBlackRows) {
        report.rows[look.row].background = look.background;
        report.rows[look.row].text = kBlack;
    }
    return report;
}

}  // namespace kov
