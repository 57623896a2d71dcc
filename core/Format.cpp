#include "core/Format.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

namespace kov {

namespace {

using i64 = std::int64_t;
constexpr i64 kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr i64 kInt32Min = std::numeric_limits<std::int32_t>::min();

i64 FloorDiv(i64 a, i64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days since 1970-01-01 in the proleptic Gregorian calendar; month 1..12, day 1..31.
i64 DaysFromCivil(i64 y, i64 m, i64 d) {
    y -= m <= 2;
    const i64 era = FloorDiv(y, 400);
    const i64 yoe = y - era * 400;
    const i64 doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const i64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(i64 z, i64& y, i64& m, i64& d) {
    z += 719468;
    const i64 era = FloorDiv(z, 146097);
    const i64 doe = z - era * 146097;
    const i64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const i64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const i64 mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = yoe + era * 400 + (m <= 2);
}

// Works in 64 bits so that any int32 year, month and day (and a month moved by any int) is
// exact; only a result outside the int32 years is pinned to the first or last day there.
Date Normalize(i64 year, i64 month, i64 day) {
    const i64 m0 = month - 1;
    const i64 y = year + FloorDiv(m0, 12);
    const i64 m = m0 - FloorDiv(m0, 12) * 12 + 1;
    i64 ry, rm, rd;
    CivilFromDays(DaysFromCivil(y, m, 1) + day - 1, ry, rm, rd);
    if (ry > kInt32Max) return Date{static_cast<std::int32_t>(kInt32Max), 12, 31};
    if (ry < kInt32Min) return Date{static_cast<std::int32_t>(kInt32Min), 1, 1};
    return Date{static_cast<std::int32_t>(ry), static_cast<std::int32_t>(rm),
                static_cast<std::int32_t>(rd)};
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

// Saturates instead of wrapping, so that an overlong number can never wrap into a valid range.
std::int32_t ReadDecimal(std::u16string_view s) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == u' ' || (s[i] >= u'\t' && s[i] <= u'\r'))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
    i64 value = 0;
    for (; i < s.size() && IsDigit(s[i]); ++i) {
        value = std::min(value * 10 + (s[i] - u'0'), kInt32Max + 1);
    }
    if (negative) value = -value;
    return static_cast<std::int32_t>(std::clamp(value, kInt32Min, kInt32Max));
}

Date NormalizeDate(std::int32_t year, std::int32_t month, std::int32_t day) {
    return Normalize(year, month, day);
}

void FormatThousands(std::u16string& text) {
    const std::size_t start = !text.empty() && text[0] == u'-' ? 1 : 0;
    std::size_t end = start;
    while (end < text.size() && IsDigit(text[end])) ++end;
    // Anything after the digits (not expected) is left as it is.
    for (std::size_t k = 3; k < end - start; k += 3) text.insert(end - k, 1, u',');
}

std::u16string DecimalText(std::int64_t value) {
    std::u16string text;
    for (char c : std::to_string(value)) text.push_back(static_cast<char16_t>(c));
    return text;
}

std::u16string FormatAmount(std::int64_t amount) {
    std::u16string text = DecimalText(amount);
    FormatThousands(text);
    return text;
}

int ParseDate(std::u16string_view text, Date& date, int currentYear) {
    const std::size_t first = text.find(u'/');
    if (first == std::u16string_view::npos) return -1;
    const std::size_t second = text.find(u'/', first + 1);
    if (second == std::u16string_view::npos) return -1;
    const std::int32_t year = ReadDecimal(text.substr(0, first));
    const std::int32_t month = ReadDecimal(text.substr(first + 1, second - first - 1));
    const std::int32_t day = ReadDecimal(text.substr(second + 1));
    if (year < 1970 || year > static_cast<i64>(currentYear) + 1) return -1;
    if (month < 1 || month > 12 || day < 1 || day > 31) return -1;
    const Date parsed = NormalizeDate(year, month, day);
    if (parsed == date) return 0;
    date = parsed;
    return 1;
}

std::u16string DateText(const Date& date) {
    // Tens and units apart, as the date field has always written them: 5 shows as 05.
    return DecimalText(date.year) + u"/" + DecimalText(date.month / 10) +
           DecimalText(date.month % 10) + u"/" + DecimalText(date.day / 10) +
           DecimalText(date.day % 10);
}

namespace {

bool IsLeapYear(i64 y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

// A date that normalising leaves as it is.
bool IsRealDate(const Date& d) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (d.month < 1 || d.month > 12 || d.day < 1) return false;
    return d.day <= kDays[d.month - 1] || (d.month == 2 && d.day == 29 && IsLeapYear(d.year));
}

}  // namespace

void AddMonths(Date& date, int n, int day) {
    // Stepping day by day to the next (or previous) month change always lands in the adjacent
    // month, whatever the day, so n months is plain month arithmetic on the normalised date.
    // Billing moves every card entry this way at each opening: a real date and a day every
    // month has need no calendar conversion.
    if (day >= 1 && day <= 28 && IsRealDate(date)) {
        const i64 m0 = static_cast<i64>(date.month) - 1 + n;
        const i64 y = date.year + FloorDiv(m0, 12);
        if (y >= kInt32Min && y <= kInt32Max) {
            date = Date{static_cast<std::int32_t>(y),
                        static_cast<std::int32_t>(m0 - FloorDiv(m0, 12) * 12 + 1), day};
            return;
        }
    }
    const Date from = NormalizeDate(date.year, date.month, date.day);
    date = Normalize(from.year, static_cast<i64>(from.month) + n, day);
}

int FebruaryDays(int year) { return NormalizeDate(year, 3, 0).day; }

int DaysInMonth(int year, int month) { return NormalizeDate(year, month + 1, 0).day; }

std::int64_t DayNumber(const Date& date) { return DaysFromCivil(date.year, date.month, date.day); }

int EntryListText(const DatRecord& entry, std::u16string& text) {
    text = GetText(entry.memo);
    switch (entry.kind) {
        case kCard: {
            if (entry.cancelled == 1) return 11;
            if (entry.cancelled != 0) return 0;
            // Only -2..+2 have icons; a shift beyond them (a damaged file) shows the outermost
            // icon of its direction rather than another shift's icon or one past the list.
            const int s = std::clamp<int>(entry.billShift, -2, 2);
            if (s > 0) return 11 + s;
            if (s < 0) return 13 - s;
            return 0;
        }
        case kAccount:
            if (!text.empty()) return 0;
            switch (entry.subKind) {
                case account::kDeposit:
                    text = GetText(entry.account);
                    return 4;
                case account::kWithdrawal:
                    text = GetText(entry.account);
                    return 5;
                case account::kTransfer:
                    text = GetText(entry.account) + u"-" + GetText(entry.toAccount);
                    return 6;
                default:
                    return 0;
            }
        case kLoan:
            switch (entry.subKind) {
                case loan::kLend:
                case loan::kBorrow:
                    text = GetText(entry.counterpart) + u":" + text;
                    return entry.subKind == loan::kLend ? 7 : 8;
                case loan::kCollect:
                case loan::kRepay:
                    text = GetText(entry.counterpart);
                    return entry.settled != 0 ? 9 : 10;
                default:
                    return 0;
            }
        default:
            return 0;
    }
}

}  // namespace kov
