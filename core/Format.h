#pragma once
// Shared formatting and date helpers: every screen formats amounts and moves dates this way.
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/Records.h"

namespace kov {

// A calendar day (no time of day).
struct Date {
    std::int32_t year = 1970;
    std::int32_t month = 1;
    std::int32_t day = 1;
    friend auto operator<=>(const Date&, const Date&) = default;
};

// Calendar normalisation: 31 April becomes 1 May, month 13 becomes January of the next year,
// day 0 the last day of the previous month.
Date NormalizeDate(std::int32_t year, std::int32_t month, std::int32_t day);
inline Date EntryDate(const DatRecord& e) { return Date{e.year, e.month, e.day}; }

// Inserts "," separators into a decimal number held as text, in place ("-1234" -> "-1,234").
void FormatThousands(std::u16string& text);
// The number as plain decimal text ("-1234").
std::u16string DecimalText(std::int64_t value);
// The amount as decimal text with separators.
std::u16string FormatAmount(std::int64_t amount);

// A number read the way the C conversion reads typed text: white space, a sign, the leading
// digits (none gives 0); past the int32 range it stays at the limit instead of wrapping.
std::int32_t ReadDecimal(std::u16string_view text);

// Checks year/month/day text; -1 invalid, 0 valid and equal to date, 1 valid and different
// (date updated). Valid years run from 1970 to currentYear + 1.
int ParseDate(std::u16string_view text, Date& date, int currentYear);

// "2006/05/17", as the date field shows it.
std::u16string DateText(const Date& date);

// Moves date by n calendar months (n may be negative or 0), then sets the day of the month;
// a day beyond the month's end rolls into the next month.
void AddMonths(Date& date, int n, int day);

// 28 or 29.
int FebruaryDays(int year);
// 28 to 31: the days of the month.
int DaysInMonth(int year, int month);

// The day's number counted from 1 January 1970 (proleptic Gregorian calendar), so that two
// days' numbers differ by the days between them.
std::int64_t DayNumber(const Date& date);

// The short text and icon index every entry list shows for an entry (icon 0: chosen by kind).
int EntryListText(const DatRecord& entry, std::u16string& text);

}  // namespace kov
