#pragma once
// The monthly settlement report: for a settlement month (starting on the day ViewSettleStartDay
// names) its income, expense and result, the largest income and expense category, and the
// reconciliation from the total balance carried over to the total balance at its end, each
// beside its change against the settlement month before. The eleven rows are the list's cells
// and colours as the screen shows them; the command line prints the same.
//
// The ledger is replayed on copies of the accounts; entries, accounts and cards are not
// touched. The application object's category summary is rebuilt (over the two months).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/CLedgerApp.h"
#include "core/Format.h"
#include "model/ReportCells.h"

namespace kov {

struct SettleMonth {
    int year = 1970;
    int month = 1;
    friend bool operator==(const SettleMonth&, const SettleMonth&) = default;
};

struct SettlePeriod {
    Date first;
    Date last;
    friend bool operator==(const SettlePeriod&, const SettlePeriod&) = default;
};

// Icons of the list, by index of its image list (kNoIcon for none).
inline constexpr int kSettleIncreaseIcon = 0;
inline constexpr int kSettleDecreaseIcon = 1;

// How a row's figure is written: 0 as it is; 1 with "+" before a positive figure; 2 with "-"
// before a positive figure and "+" in place of a negative one's minus.
enum SettleSignRule : int { kSignAsIs = 0, kSignPlus = 1, kSignOutgoing = 2 };

inline constexpr std::size_t kSettleRowCount = 11;
// The row numbers the colours and the reconciliation refer to.
enum SettleRowIndex : std::size_t {
    kRowIncome = 0,
    kRowTopIncome = 1,
    kRowExpense = 2,
    kRowTopExpense = 3,
    kRowResult = 4,
    kRowCarriedOver = 5,
    kRowCardPayments = 6,
    kRowMoved = 7,
    kRowCreditPurchases = 8,
    kRowLoans = 9,
    kRowClosing = 10,
};

struct SettleRow {
    std::u16string label;     // column 1 (column 0 has width 0)
    std::u16string change;    // column 2
    int icon = kNoIcon;       // column 2's icon
    std::u16string figure;    // column 3, after the sign rule
    Rgb background = kWhite;  // column 3's background (columns 1 and 2 are white)
    Rgb text = kWhite;        // the row's text colour
    std::int64_t changeValue = 0;
    std::int64_t figureValue = 0;
    int signRule = kSignAsIs;
};

// What one settlement month adds up to.
struct SettleTotals {
    std::int64_t income = 0;
    std::int64_t expense = 0;
    std::int64_t cardPayments = 0;
    std::int64_t creditPurchases = 0;
    std::int64_t loans = 0;  // borrowed and collected, less lent and repaid
    std::int64_t moved = 0;  // into accounts outside the total balance
    // What balance resets (초기잔고) and wallet settlements changed the total balance by,
    // beyond their own income and expense; and the accounts outside the total. They state
    // what the month started with, so they count in 전월이월금, and not as money moved.
    std::int64_t corrections = 0;
    std::int64_t correctionsOutside = 0;
};

struct SettleReport {
    SettleMonth month;
    int startDay = 1;
    SettlePeriod current;
    SettlePeriod previous;
    std::u16string periodText;  // "%d년 %d월 %d일 - %d년 %d월 %d일"
    std::array<SettleRow, kSettleRowCount> rows;

    SettleTotals currentTotals;
    SettleTotals previousTotals;
    std::int64_t previousOpening = 0;  // total balance before the previous month
    std::int64_t currentOpening = 0;   // before the month's first day
    std::int64_t closing = 0;          // at the month's end
    // 전월이월금: the opening total with the month's corrections, so that it, the result and
    // rows 6 to 9 add up to the closing total.
    std::int64_t carriedOver = 0;
};

// ViewSettleStartDay as the report uses it: 1 .. 30 (30 the last day); a stored value outside
// that range is taken as the nearest end of it.
int SettleStartDay(std::int32_t setting);

// The settlement period of month/year for start day 1 .. 30: consecutive months meet, without
// a day between them or in both.
SettlePeriod SettlementPeriod(const SettleMonth& month, int startDay);
// The month before.
SettleMonth PreviousSettleMonth(const SettleMonth& month);
// What the screen selects when it opens: the month whose period holds today (today's month,
// or the month before while today is before its first day).
SettleMonth InitialSettleMonth(const Date& today, int startDay);
// The same for the application object: its clock's day and its ViewSettleStartDay.
SettleMonth OpeningSettleMonth(const CLedgerApp& app);
std::u16string SettlePeriodText(const SettlePeriod& period);

// A figure after its sign rule.
std::u16string SignedFigure(std::int64_t figure, int rule);

SettleReport BuildSettleReport(CLedgerApp& app, const SettleMonth& month, int startDay);

}  // namespace kov
