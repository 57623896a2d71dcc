/*
 * Checks date arithmetic, number and date texts, date parsing and entry descriptions, mostly
 * through tables of inputs with their expected results. NormalizeDate, AddMonths and DayNumber are
 * also compared with a small calendar defined here that steps one day at a time, which covers long
 * ranges without listing them. The entry tests build records from a short spec and look at both
 * the returned icon number and the text written to the caller's string.
 */
#include "core/Format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace kov {
namespace {

// The ends of the year range, where a carry into the next or previous year has nowhere to go.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

std::string Show(const Date& d) {
    return std::to_string(d.year) + "/" + std::to_string(d.month) + "/" + std::to_string(d.day);
}

// A plain calendar written independently of the library, to walk dates one day at a time.
bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
// The month must already be 1 to 12, since it indexes the table directly.
int MonthLength(int y, int m) {
    static const int kLength[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kLength[m - 1];
}
// Expects a valid date. From 2006/12/31 the day becomes 32, which is past 31, so it restarts at 1;
// the month then becomes 13 and the whole date turns into 2007/1/1.
Date NextDay(Date d) {
    if (++d.day > MonthLength(d.year, d.month)) {
        d.day = 1;
        if (++d.month > 12) d = Date{d.year + 1, 1, 1};
    }
    return d;
}
// The month is lowered before its length is looked up, because the new day is the last one of the
// earlier month: 2006/3/1 goes to day 0, then month 2, then day 28.
Date PreviousDay(Date d) {
    if (--d.day < 1) {
        if (--d.month < 1) d = Date{d.year - 1, 12, 31};
        d.day = MonthLength(d.year, d.month);
    }
    return d;
}

TEST(NormalizeDate, RollsOverflowAndUnderflowIntoNeighbouringMonthsAndYears) {
    struct Case {
        std::int32_t y, m, d;
        Date want;
    };
    // Months carry into the year first, then days are counted from the month reached. For {2006,
    // 14, 0}, month 14 is February 2007 and day 0 is the day before its first, 2007/1/31. Month 0
    // is December of the year before, so month -11 is January 2005. 1900 has no February 29, which
    // therefore lands on March 1.
    const Case cases[] = {
        {2006, 5, 17, {2006, 5, 17}},          {2006, 2, 30, {2006, 3, 2}},
        {2006, 4, 31, {2006, 5, 1}},           {2006, 12, 32, {2007, 1, 1}},
        {2006, 13, 1, {2007, 1, 1}},           {2006, 25, 1, {2008, 1, 1}},
        {2006, 0, 1, {2005, 12, 1}},           {2006, -11, 1, {2005, 1, 1}},
        {2006, -12, 1, {2004, 12, 1}},         {2006, 3, 0, {2006, 2, 28}},
        {2008, 3, 0, {2008, 2, 29}},           {2006, 1, 0, {2005, 12, 31}},
        {2006, 1, -30, {2005, 12, 1}},         {2006, 1, 366, {2007, 1, 1}},
        {2000, 2, 29, {2000, 2, 29}},          {1900, 2, 29, {1900, 3, 1}},
        {2006, 14, 0, {2007, 1, 31}},          {1970, 1, 0, {1969, 12, 31}},
        {1970, 1, 100000001, {275760, 9, 13}}, {1970, 1, -99999999, {-271821, 4, 20}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NormalizeDate(c.y, c.m, c.d), c.want) << c.y << "/" << c.m << "/" << c.d;
    }
}

TEST(NormalizeDate, AgreesWithADayByDayWalk) {
    Date walked{1968, 1, 1};
    // 58560 days lead from 1968 into 2128, across the start of 1970, the leap year 2000 and the
    // common year 2100.
    for (int i = 0; i < 160 * 366; ++i) {
        const Date next = NextDay(walked);
        // The day passed here may be one past the month's end, and the one in the next check may
        // be 0, so each month boundary is crossed in both directions.
        ASSERT_EQ(NormalizeDate(walked.year, walked.month, walked.day + 1), next) << Show(walked);
        ASSERT_EQ(NormalizeDate(next.year, next.month, next.day - 1), walked) << Show(next);
        walked = next;
    }
}

TEST(NormalizeDate, ExtremeFieldsStayWithinTheInt32Years) {
    // Month 13 would belong to a year that no int32 can hold, so the result stops at the last day
    // of the last year. Month 0 of the smallest year stops at its first day in the same way.
    EXPECT_EQ(NormalizeDate(kMax, 13, 1), (Date{kMax, 12, 31}));
    EXPECT_EQ(NormalizeDate(kMin, 0, 1), (Date{kMin, 1, 1}));
    EXPECT_EQ(NormalizeDate(kMax, 12, 31), (Date{kMax, 12, 31}));
    // For these mixtures only the month and day ranges are required, not a particular date.
    for (const Date& d : {NormalizeDate(2006, kMax, kMax), NormalizeDate(2006, kMin, kMin),
                          NormalizeDate(kMin, kMax, kMin), NormalizeDate(kMax, kMin, kMax)}) {
        EXPECT_GE(d.month, 1) << Show(d);
        EXPECT_LE(d.month, 12) << Show(d);
        EXPECT_GE(d.day, 1) << Show(d);
        EXPECT_LE(d.day, 31) << Show(d);
    }
}

TEST(FormatThousands, InsertsACommaEveryThreeDigitsKeepingTheSign) {
    struct Case {
        std::u16string in, want;
    };
    // Leading zeros count as digits, so the seven in 0001234 become 0,001,234. In -1234,567 the
    // run of digits ends at the existing comma: 1234 becomes 1,234 and the rest is kept, giving
    // -1,234,567. A minus is skipped before grouping, but a plus or a second minus leaves the text
    // unchanged.
    const Case cases[] = {
        {u"-100000", u"-100,000"},
        {u"0", u"0"},
        {u"1000", u"1,000"},
        {u"123", u"123"},
        {u"-123", u"-123"},
        {u"1234567", u"1,234,567"},
        {u"-1234", u"-1,234"},
        {u"999", u"999"},
        {u"100000", u"100,000"},
        {u"-2147483648", u"-2,147,483,648"},
        {u"0001234", u"0,001,234"},
        // Only the leading digits are grouped; text that is not a number stays as it is.
        {u"", u""},
        {u"-", u"-"},
        {u"--1234", u"--1234"},
        {u"abc", u"abc"},
        {u"+1234", u"+1234"},
        {u"1234 원", u"1,234 원"},
        {u"-1234,567", u"-1,234,567"},
    };
    for (const Case& c : cases) {
        // FormatThousands rewrites its argument, so it gets a copy and the case stays constant.
        std::u16string text = c.in;
        FormatThousands(text);
        EXPECT_EQ(text, c.want);
    }
}

TEST(FormatAmount, WritesEveryInt32WithSeparators) {
    EXPECT_EQ(FormatAmount(0), u"0");
    EXPECT_EQ(FormatAmount(-1), u"-1");
    EXPECT_EQ(FormatAmount(1234000), u"1,234,000");
    EXPECT_EQ(FormatAmount(-120000), u"-120,000");
    EXPECT_EQ(FormatAmount(kMax), u"2,147,483,647");
    // The magnitude here is one more than kMax, so negating the value as an int32 would overflow.
    EXPECT_EQ(FormatAmount(kMin), u"-2,147,483,648");
}

TEST(ParseDate, ChecksAndNormalisesTypedDates) {
    constexpr int kThisYear = 2006;
    const Date start{2006, 5, 17};
    struct Case {
        std::u16string text;
        // 1 when the text gives a date other than the one held, 0 when it gives the same date, -1
        // when it is refused.
        int want;
        Date result;  // the date afterwards
    };
    // Parts are range-checked before the date is normalised: day 31 passes for any month, so
    // 2006/4/31 rolls to 2006/5/1, while day 32 or month 13 is refused. Years run from 1970 to the
    // one after kThisYear, so 2007/12/31 is accepted and 2008/1/1 is not.
    const Case cases[] = {
        {u"2006/2/30", 1, {2006, 3, 2}},
        {u"2006/4/31", 1, {2006, 5, 1}},
        {u"2006/2/29", 1, {2006, 3, 1}},
        {u"2006/5/17", 0, start},
        {u"2006/05/017", 0, start},
        {u"2006/5/18", 1, {2006, 5, 18}},
        {u"2007/12/31", 1, {2007, 12, 31}},
        {u"1970/1/1", 1, {1970, 1, 1}},
        {u"2006/12/31", 1, {2006, 12, 31}},
        // Leading blanks and a plus sign read as an integer conversion reads them; anything
        // after a part's digits is ignored.
        {u" 2006/ 5/\t18", 1, {2006, 5, 18}},
        {u"+2006/+5/+18", 1, {2006, 5, 18}},
        {u"2006/5/18일", 1, {2006, 5, 18}},
        {u"2006/5/18/3", 1, {2006, 5, 18}},
        {u"2006/13/1", -1, start},
        {u"2006/0/1", -1, start},
        {u"2006/1/0", -1, start},
        {u"2006/1/32", -1, start},
        {u"1969/1/1", -1, start},
        {u"1969/12/31", -1, start},
        {u"2008/1/1", -1, start},
        {u"2006-5-17", -1, start},
        {u"2006/5", -1, start},
        {u"", -1, start},
        {u"//", -1, start},
        {u"2006//17", -1, start},
        {u"/5/17", -1, start},
        {u"-2006/5/17", -1, start},
        {u"2006/-5/17", -1, start},
        {u"2006/5/ -17", -1, start},
        {u"년2006/5/17", -1, start},
        // Overlong numbers saturate: 2^32 + 2006, 2^32 + 5 and 2^32 + 17 must not wrap into
        // valid values.
        {u"4294969302/5/17", -1, start},
        {u"2006/4294967301/17", -1, start},
        {u"2006/5/4294967313", -1, start},
        {u"2006/5/99999999999999999999999", -1, start},
        {u"-99999999999999999999/5/17", -1, start},
    };
    for (const Case& c : cases) {
        // Each case starts from the same date, which shows both that a refusal leaves it alone and
        // that 0 means unchanged.
        Date date = start;
        EXPECT_EQ(ParseDate(c.text, date, kThisYear), c.want)
            << std::string(c.text.begin(), c.text.end());
        EXPECT_EQ(date, c.result) << Show(date);
    }
}

TEST(ParseDate, AcceptsUpToNextYear) {
    Date date{2006, 5, 17};
    EXPECT_EQ(ParseDate(u"2008/2/29", date, 2007), 1);
    EXPECT_EQ(date, (Date{2008, 2, 29}));
    EXPECT_EQ(ParseDate(u"2009/1/1", date, 2007), -1);
    // The year after kMax does not fit an int32, yet the upper limit must still let 2099 through.
    EXPECT_EQ(ParseDate(u"2099/1/1", date, kMax), 1);
    EXPECT_EQ(date, (Date{2099, 1, 1}));
}

TEST(DateText, PadsMonthAndDayToTwoDigits) {
    // One-digit and two-digit months and days are both covered, so padding must not touch 12 or
    // 31.
    EXPECT_EQ(DateText(Date{2006, 5, 17}), u"2006/05/17");
    EXPECT_EQ(DateText(Date{2006, 12, 1}), u"2006/12/01");
    EXPECT_EQ(DateText(Date{1970, 1, 1}), u"1970/01/01");
    EXPECT_EQ(DateText(Date{2007, 10, 31}), u"2007/10/31");
}

TEST(AddMonths, MovesByWholeMonthsThenSetsTheDay) {
    struct Case {
        Date from;
        int n, day;
        Date want;
    };
    // The day is not cut to the month's length but rolls over: 2006/1/15 plus 3 months with day 31
    // is April 31, hence 2006/5/1. An invalid starting date counts as the date it normalises to,
    // so 2006/2/30 is in March before the day is set. A step beyond the first or last int32 year
    // stops at that year's first or last day, whatever day was asked for.
    const Case cases[] = {
        {{2006, 1, 31}, 1, 28, {2006, 2, 28}},
        {{2006, 3, 15}, -1, 1, {2006, 2, 1}},
        {{2006, 5, 17}, 1, 1, {2006, 6, 1}},
        {{2006, 5, 17}, 0, 1, {2006, 5, 1}},
        {{2006, 5, 17}, -3, 1, {2006, 2, 1}},
        {{2006, 12, 31}, 1, 1, {2007, 1, 1}},
        {{2007, 1, 1}, -1, 31, {2006, 12, 31}},
        {{2006, 11, 5}, 14, 10, {2008, 1, 10}},
        {{2006, 2, 5}, -14, 10, {2004, 12, 10}},
        {{2006, 1, 15}, -24, 28, {2004, 1, 28}},
        {{2006, 1, 15}, 3, 31, {2006, 5, 1}},
        {{2008, 1, 31}, 1, 30, {2008, 3, 1}},
        {{2006, 1, 31}, 1, 29, {2006, 3, 1}},
        {{2006, 5, 17}, 0, 31, {2006, 5, 31}},
        {{2006, 5, 17}, 0, 0, {2006, 4, 30}},
        {{2006, 2, 30}, 0, 1, {2006, 3, 1}},
        {{2008, 2, 29}, 12, 28, {2009, 2, 28}},
        {{2007, 2, 29}, 0, 1, {2007, 3, 1}},
        {{2006, 13, 5}, 0, 1, {2007, 1, 1}},
        {{2006, 0, 5}, 1, 1, {2006, 1, 1}},
        {{2006, 5, 0}, 0, 1, {2006, 4, 1}},
        {{1900, 2, 29}, 0, 1, {1900, 3, 1}},
        {{2147483647, 12, 1}, 1, 1, {2147483647, 12, 31}},
        {{-2147483647 - 1, 1, 1}, -1, 1, {-2147483647 - 1, 1, 1}},
    };
    for (const Case& c : cases) {
        Date date = c.from;
        AddMonths(date, c.n, c.day);
        EXPECT_EQ(date, c.want) << Show(c.from) << " n " << c.n << " day " << c.day;
    }
}

TEST(AddMonths, AgreesWithSteppingDayByDayToEachMonthChange) {
    // Starts every third day from 1999 through 2001, so month ends and the leap day's year are
    // among them, with up to 15 months either way.
    for (Date from{1999, 1, 1}; from.year < 2002; from = NextDay(NextDay(NextDay(from)))) {
        for (int n = -15; n <= 15; ++n) {
            Date stepped = from;
            // Each pass walks until the month number changes, which is exactly one month however
            // long it is. From 1999/1/31 with n = 1 a single day is enough. Where in the month the
            // walk ends does not matter, as only its year and month are used.
            for (int i = 0; i < (n < 0 ? -n : n); ++i) {
                const int month = stepped.month;
                while (stepped.month == month)
                    stepped = n > 0 ? NextDay(stepped) : PreviousDay(stepped);
            }
            // These days exist in every month, so no rollover can hide a wrong month.
            for (int day : {1, 15, 28}) {
                Date date = from;
                AddMonths(date, n, day);
                ASSERT_EQ(date, (Date{stepped.year, stepped.month, day}))
                    << Show(from) << " n " << n;
            }
        }
    }
}

TEST(FebruaryDays, FollowsTheGregorianLeapYears) {
    // 1900 and 2100 divide by 100 but not by 400 and stay common years, while 2000 and 2400 divide
    // by 400 and are leap years.
    const struct {
        int year, days;
    } cases[] = {{2008, 29}, {2006, 28}, {1900, 28}, {2000, 29},
                 {2100, 28}, {2400, 29}, {1970, 28}};
    for (const auto& c : cases) EXPECT_EQ(FebruaryDays(c.year), c.days) << c.year;
}

TEST(DaysInMonth, GivesEachMonthItsLength) {
    const struct {
        int year, month, days;
    } cases[] = {{2006, 1, 31}, {2006, 2, 28}, {2008, 2, 29}, {1900, 2, 28},
                 {2000, 2, 29}, {2006, 4, 30}, {2006, 12, 31}};
    for (const auto& c : cases) EXPECT_EQ(DaysInMonth(c.year, c.month), c.days) << c.month;
}

TEST(DayNumber, CountsOneADayFromTheFirstOf1970) {
    EXPECT_EQ(DayNumber({1970, 1, 1}), 0);
    // The far days NormalizeDate reaches 10^8 days either side.
    EXPECT_EQ(DayNumber({275760, 9, 13}), 100000000);
    // Day 1 of January 1970 has number 0, so a day field counted from there is one more than the
    // number: the field -99999999 used above stands for day -100000000.
    EXPECT_EQ(DayNumber({-271821, 4, 20}), -99999999 - 1);
    Date walked{1968, 1, 1};
    for (int i = 0; i < 160 * 366; ++i) {
        const Date next = NextDay(walked);
        // Together with the fixed zero at 1970/1/1, steps of exactly one settle every number along
        // the walk, the negative ones before 1970 included.
        ASSERT_EQ(DayNumber(next), DayNumber(walked) + 1) << Show(walked);
        walked = next;
    }
}

// An entry of the given kind with the text fields and flags EntryListText looks at.
struct EntrySpec {
    // The cases fill this by position, so the order of the fields is part of how they read; fields
    // left off the end take their defaults.
    std::uint8_t kind, subKind;
    // The views do not own their text, which is fine for the string literals used here but would
    // dangle for a temporary string.
    std::u16string_view memo;
    std::u16string_view account = u"";
    std::u16string_view toAccount = u"";
    std::u16string_view counterpart = u"";
    std::uint8_t cancelled = 0;
    std::int8_t billShift = 0;
    std::int32_t settled = 0;
};

DatRecord MakeEntry(const EntrySpec& s) {
    // Fields the spec does not name keep the values MakeDatRecord gives them.
    DatRecord e = MakeDatRecord();
    e.kind = s.kind;
    e.subKind = s.subKind;
    SetText(e.memo, s.memo);
    SetText(e.account, s.account);
    SetText(e.toAccount, s.toAccount);
    SetText(e.counterpart, s.counterpart);
    e.cancelled = s.cancelled;
    e.billShift = s.billShift;
    e.settled = s.settled;
    return e;
}

TEST(EntryListText, GivesEachKindItsTextAndIcon) {
    struct Case {
        const char* name;
        EntrySpec entry;
        std::u16string text;
        int icon;
    };
    // Cancelling wins over a shift, so a cancelled card shifted by 2 still gives 11. Shifts beyond
    // two either way take the icon for two: 3 gives 13 and -128 gives 15. A memo on a deposit,
    // withdrawal or transfer replaces the account names and drops the icon to 0. Lend and borrow
    // keep the colon even with no memo, while collect and repay show the counterpart alone and
    // treat any settled value but 0 as settled. Other kinds and subkinds fall back to the memo
    // with icon 0.
    const Case cases[] = {
        {"cash", {kCash, 1, u"점심"}, u"점심", 0},
        {"cash income", {kCash, 0, u"월급"}, u"월급", 0},
        {"card", {kCard, 0, u"책"}, u"책", 0},
        {"card cancelled", {kCard, 0, u"책", u"", u"", u"", 1}, u"책", 11},
        {"card cancelled and shifted", {kCard, 0, u"책", u"", u"", u"", 1, 2}, u"책", 11},
        {"card +1", {kCard, 0, u"책", u"", u"", u"", 0, 1}, u"책", 12},
        {"card +2", {kCard, 0, u"책", u"", u"", u"", 0, 2}, u"책", 13},
        {"card -1", {kCard, 0, u"책", u"", u"", u"", 0, -1}, u"책", 14},
        {"card -2", {kCard, 0, u"책", u"", u"", u"", 0, -2}, u"책", 15},
        {"card +3 (damaged)", {kCard, 0, u"책", u"", u"", u"", 0, 3}, u"책", 13},
        {"card -128 (damaged)", {kCard, 0, u"책", u"", u"", u"", 0, -128}, u"책", 15},
        {"deposit", {kAccount, 0, u"", u"국민"}, u"국민", 4},
        {"withdrawal", {kAccount, 1, u"", u"국민"}, u"국민", 5},
        {"transfer", {kAccount, 2, u"", u"A", u"B"}, u"A-B", 6},
        {"withdrawal with memo", {kAccount, 1, u"삼성 결제", u"국민"}, u"삼성 결제", 0},
        {"transfer with memo", {kAccount, 2, u"적금", u"A", u"B"}, u"적금", 0},
        {"balance reset", {kAccount, 3, u"", u"국민"}, u"", 0},
        {"account subKind 5", {kAccount, 5, u"", u"국민"}, u"", 0},
        {"lend", {kLoan, 0, u"학비", u"", u"", u"홍길동"}, u"홍길동:학비", 7},
        {"borrow", {kLoan, 1, u"", u"", u"", u"홍길동"}, u"홍길동:", 8},
        {"collect settled",
         {kLoan, 2, u"5/17 홍길동 1,000", u"", u"", u"홍길동", 0, 0, 1},
         u"홍길동",
         9},
        {"repay settled",
         {kLoan, 3, u"5/17 홍길동 1,000", u"", u"", u"홍길동", 0, 0, 1},
         u"홍길동",
         9},
        {"repay settled 7", {kLoan, 3, u"x", u"", u"", u"홍길동", 0, 0, 7}, u"홍길동", 9},
        {"collect open", {kLoan, 2, u"x", u"", u"", u"홍길동"}, u"홍길동", 10},
        {"repay open", {kLoan, 3, u"x", u"", u"", u"홍길동"}, u"홍길동", 10},
        {"loan subKind 4", {kLoan, 4, u"x", u"", u"", u"홍길동"}, u"x", 0},
        {"unknown kind", {7, 0, u"x", u"A", u"B", u"홍길동"}, u"x", 0},
    };
    for (const Case& c : cases) {
        // The old content must be replaced even where the expected text is empty; appending or
        // leaving it untouched would show.
        std::u16string text = u"previous";
        EXPECT_EQ(EntryListText(MakeEntry(c.entry), text), c.icon) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
    }
}

TEST(EntryListText, ReadsFullFieldsWithoutRunningIntoTheNext) {
    // account[8] lies right before toAccount: a field with no 0 unit ends at its array's end.
    DatRecord e = MakeEntry({kAccount, 2, u"", u"", u"B"});
    const std::u16string eight = u"ABCDEFGH";
    // Writes all eight units straight into the array, leaving no room for a 0 unit, so a read that
    // looks only for a 0 would go on into toAccount and pick up the B twice.
    std::copy(eight.begin(), eight.end(), e.account);
    std::u16string text;
    EXPECT_EQ(EntryListText(e, text), 6);
    EXPECT_EQ(text, u"ABCDEFGH-B");

    DatRecord loan = MakeEntry({kLoan, 0, u"", u"", u"", u""});
    const std::u16string full(33, u'm');
    // The memo and counterpart are likewise filled directly, with no 0 written after the last
    // unit.
    std::copy(full.begin(), full.end(), loan.memo);
    const std::u16string name(14, u'n');
    std::copy(name.begin(), name.end(), loan.counterpart);
    loan.settled = 0;
    // The string still holds the transfer's text from above, which this call must replace.
    EXPECT_EQ(EntryListText(loan, text), 7);
    EXPECT_EQ(text, name + u":" + full);
}

}  // namespace
}  // namespace kov
