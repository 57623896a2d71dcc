#pragma once
// What the table views share: the period of whole months they read from their combos, the
// date text of their rows, their colours, and the opening choices of their period combos.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Format.h"
#include "model/Colour.h"

namespace kov {

// The message every view gives for a period that starts after it ends.
inline constexpr std::u16string_view kBadPeriodMessage = u"조회기간이 잘못되었습니다.";

// The four period combos as numbers: from-year, from-month, to-year, to-month (months 1..12).
struct MonthSpan {
    int fromYear = 1970;
    int fromMonth = 1;
    int toYear = 1970;
    int toMonth = 1;
    friend bool operator==(const MonthSpan&, const MonthSpan&) = default;
};

// The days a span covers: the first day of the from-month to the last day of the to-month.
struct ViewPeriod {
    Date start;
    Date end;
};

// Result of a query refused for its period (the list keeps what it showed).
inline constexpr int kBadPeriod = -1;

// 0 and the period, or kBadPeriod when the from-month lies after the to-month.
int ReadPeriod(const MonthSpan& span, ViewPeriod& period);

// The period combos when a view opens on today: the basic view and the passbook show the
// current month, the card history the month before to the month after.
MonthSpan CurrentMonthSpan(const Date& today);
MonthSpan AroundMonthSpan(const Date& today);

// The years a view's year combos offer, first entry first: the current year down to four
// years back (basic view, passbook); the next year down to three years back (card history).
std::vector<int> BasicViewYears(const Date& today);
std::vector<int> CardViewYears(const Date& today);

// "%d%d.%d%d": month tens, month units, day tens, day units (7 May reads 05.07).
std::u16string MonthDayText(int month, int day);
// The same appended to text.
void AppendMonthDay(std::u16string& text, int month, int day);

inline constexpr Rgb kBlue{0, 0, 255};       // income, deposits
inline constexpr Rgb kGreen{0, 128, 0};      // card payments, balance settings
inline constexpr Rgb kRed{255, 0, 0};        // expense, withdrawals
inline constexpr Rgb kGrey{200, 200, 200};   // every second purchase or movement, card headings
inline constexpr Rgb kTotal{255, 235, 177};  // totals and subtotals

// Two list rows per purchase or movement: the rows of every second one are grey.
inline Rgb PairBand(std::size_t row) { return row % 4 >= 2 ? kGrey : kWhite; }

// A row of a card or passbook list: its cells, its background and the colour of its text
// (the amount column's on the passbook; black elsewhere).
struct ColourRow {
    std::vector<std::u16string> cells;
    Rgb background = kWhite;
    Rgb text = kBlack;
};

}  // namespace kov
