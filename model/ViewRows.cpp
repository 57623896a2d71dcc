#include "model/ViewRows.h"

#include <cstdio>

namespace kov {

namespace {

// "%d" of each digit: a damaged record may hold any number, which then shows as C shows it.
void AppendDigit(std::u16string& text, int digit) { text += DecimalText(digit); }

std::vector<int> YearsDown(int first, int count) {
    std::vector<int> years;
    for (int i = 0; i < count; ++i) years.push_back(first - i);
    return years;
}

}  // namespace

int ReadPeriod(const MonthSpan& span, ViewPeriod& period) {
    const Date start = NormalizeDate(span.fromYear, span.fromMonth, 1);
    const Date last = NormalizeDate(span.toYear, span.toMonth, 1);
    if (start > last) return kBadPeriod;
    period.start = start;
    // The first day of the following month less one day; December rolls into January.
    period.end = NormalizeDate(last.year, last.month + 1, 0);
    return 0;
}

MonthSpan CurrentMonthSpan(const Date& today) {
    return {today.year, today.month, today.year, today.month};
}

MonthSpan AroundMonthSpan(const Date& today) {
    const Date before = NormalizeDate(today.year, today.month - 1, 1);
    const Date after = NormalizeDate(today.year, today.month + 1, 1);
    return {before.year, before.month, after.year, after.month};
}

std::vector<int> BasicViewYears(const Date& today) { return YearsDown(today.year, 5); }
std::vector<int> CardViewYears(const Date& today) { return YearsDown(today.year + 1, 5); }

void AppendMonthDay(std::u16string& text, int month, int day) {
    AppendDigit(text, month / 10);
    AppendDigit(text, month % 10);
    text += u'.';
    AppendDigit(text, day / 10);
    AppendDigit(text, day % 10);
}

std::u16string MonthDayText(int month, int day) {
    std::u16string text;
    AppendMonthDay(text, month, day);
    return text;
}

}  // namespace kov
