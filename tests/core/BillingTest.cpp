/*
 * Checks how billing periods are laid out for credit cards and how card purchases are spread over
 * them, against dates and amounts written out by hand or against a second way to the same result.
 * BuildBilling makes a table with one element per credit card and one period per month. BillEntry
 * puts copies of a purchase into the periods its instalments fall in, or takes them out again, and
 * DueCardPayments and SumUnpaid add up money from those copies. A test therefore builds the table
 * first, then bills, then reads. Where the rows of a loop each bill something, the table is built
 * anew per row, since copies would otherwise pile up.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/BuiltinData.h"
#include "core/CLedgerApp.h"
#include "tests/core/LedgerBuilder.h"

namespace kov {
namespace {

using test::EntryMaker;
using test::MakeCard;

// The five day numbers in the order MakeCard takes them after name and kind. A first day may be
// larger than its last day, as in 9 ~ 8, because the period starts in the month before the one it
// ends in.
struct CardDays {
    int payDay, useFrom, useTo, cashFrom, cashTo;
};

// The last day falls in the billing month unless it is after the payment day, then in the month
// before. The first day lies one calendar month before the last, and a day the month lacks is
// lowered to the month's end, each date by itself. For June 2006 and payment day 25, 9 ~ 8 gives 9
// May to 8 June, but 27 ~ 26 gives 27 April to 26 May, as 26 is after 25.
TEST(BuildBillingTest, PeriodsAndPaymentDateOfABillingMonth) {
    const struct {
        const char* name;
        CardDays card;
        Date month;
        Date useStart, useEnd, cashStart, cashEnd, payDate;
    } cases[] = {
        {"payment day 25, 9~8: the period ends in the billing month",
         {25, 9, 8, 27, 26},
         {2006, 6, 1},
         {2006, 5, 9},
         {2006, 6, 8},
         {2006, 4, 27},
         {2006, 5, 26},
         {2006, 6, 25}},
        {"payment day 1, 15~14: the end day is after the payment day",
         {1, 15, 14, 3, 2},
         {2006, 6, 1},
         {2006, 4, 15},
         {2006, 5, 14},
         {2006, 4, 3},
         {2006, 5, 2},
         {2006, 6, 1}},
        {"across the year end",
         {1, 15, 14, 3, 2},
         {2007, 1, 1},
         {2006, 11, 15},
         {2006, 12, 14},
         {2006, 11, 3},
         {2006, 12, 2},
         {2007, 1, 1}},
        {"day 30 in February",
         {30, 1, 30, 1, 30},
         {2006, 2, 1},
         {2006, 1, 1},
         {2006, 2, 28},
         {2006, 1, 1},
         {2006, 2, 28},
         {2006, 2, 28}},
        {"day 30 in a leap February",
         {30, 1, 30, 1, 30},
         {2008, 2, 1},
         {2008, 1, 1},
         {2008, 2, 29},
         {2008, 1, 1},
         {2008, 2, 29},
         {2008, 2, 29}},
        {"day 30 stays 30 in a month of 31 days",
         {30, 30, 29, 30, 29},
         {2006, 3, 1},
         {2006, 2, 28},
         {2006, 3, 29},
         {2006, 2, 28},
         {2006, 3, 29},
         {2006, 3, 30}},
        {"start and end days lowered in February",
         {16, 30, 29, 18, 17},
         {2006, 3, 1},
         {2006, 1, 30},
         {2006, 2, 28},
         {2006, 1, 18},
         {2006, 2, 17},
         {2006, 3, 16}},
        {"S <= E: the period covers two calendar months",
         {25, 1, 30, 27, 26},
         {2006, 6, 1},
         {2006, 4, 1},
         {2006, 5, 30},
         {2006, 4, 27},
         {2006, 5, 26},
         {2006, 6, 25}},
    };
    for (const auto& c : cases) {
        test::TestLedger ledger;
        const CardDays& d = c.card;
        ledger->cards = {MakeCard(u"카드", 0, d.payDay, d.useFrom, d.useTo, d.cashFrom, d.cashTo)};
        ledger->BuildBilling(c.month, c.month);
        ASSERT_EQ(ledger->billing.size(), 1u) << c.name;
        ASSERT_EQ(ledger->billing[0].billMonths.size(), 1u) << c.name;
        const BillingPeriod& p = ledger->billing[0].billMonths[0];
        EXPECT_EQ(p.useStart, c.useStart) << c.name;
        EXPECT_EQ(p.useEnd, c.useEnd) << c.name;
        EXPECT_EQ(p.cashStart, c.cashStart) << c.name;
        EXPECT_EQ(p.cashEnd, c.cashEnd) << c.name;
        EXPECT_EQ(p.payDate, c.payDate) << c.name;
        EXPECT_TRUE(p.billed.empty()) << c.name;
    }
}

TEST(BuildBillingTest, OneElementPerCreditCardAndOnePeriodPerMonthOfTheRange) {
    test::TestLedger ledger;
    ledger->cards = {MakeCard(u"가", 0, 25, 9, 8, 27, 26), MakeCard(u"체크", 1, 25, 9, 8, 27, 26),
                     MakeCard(u"나", 0, 14, 28, 27, 16, 15)};
    // Left over from an earlier build: must go.
    ledger->billing.resize(5);

    // Ranges are taken by month: 30 November to 2 January gives three periods. If the second date
    // lies in an earlier month, the two credit cards still get their elements, only without
    // periods. The same ledger serves all rows, so each build must replace the one before.
    const struct {
        const char* name;
        Date from, to;
        std::vector<Date> payDates;
    } cases[] = {
        {"the months of from and to, whatever their days",
         {2006, 11, 30},
         {2007, 1, 2},
         {{2006, 11, 25}, {2006, 12, 25}, {2007, 1, 25}}},
        {"a single month", {2006, 6, 1}, {2006, 6, 1}, {{2006, 6, 25}}},
        {"to before from", {2006, 6, 1}, {2006, 5, 31}, {}},
    };
    for (const auto& c : cases) {
        ledger->BuildBilling(c.from, c.to);
        ASSERT_EQ(ledger->billing.size(), 2u) << c.name;
        EXPECT_EQ(ledger->billing[0].name, u"가");
        EXPECT_EQ(ledger->billing[0].payDay, 25);
        EXPECT_EQ(ledger->billing[1].name, u"나");
        EXPECT_EQ(ledger->billing[1].payDay, 14);
        std::vector<Date> payDates;
        for (const BillingPeriod& p : ledger->billing[0].billMonths) payDates.push_back(p.payDate);
        EXPECT_EQ(payDates, c.payDates) << c.name;
        EXPECT_EQ(ledger->billing[1].billMonths.size(), c.payDates.size()) << c.name;
    }
}

// Cards of every test below; the table runs from January 2006 to December 2006 unless a test
// builds another one.
class BillEntryTest : public ::testing::Test {
protected:
    // The check card gets no element, so 월말, 초순 and 두달 have index 0, 1 and 2. Some tests rely on
    // these positions and on January being period 0.
    BillEntryTest() {
        ledger->cards = {
            MakeCard(u"월말", 0, 25, 9, 8, 27, 26),    // pays the 25th for 9th ~ 8th
            MakeCard(u"초순", 0, 15, 29, 28, 17, 16),  // 29th ~ 28th, ending the month before
            MakeCard(u"두달", 0, 25, 1, 30, 27, 26),   // 1 ~ 30: periods overlap
            MakeCard(u"체크", 1, 25, 9, 8, 27, 26),
        };
        Build({2006, 1, 1}, {2006, 12, 1});
    }
    void Build(Date from, Date to) { ledger->BuildBilling(from, to); }
    // Returns the first element of that name. On a miss it records a failure and hands out element
    // 0, so that a reference can still be returned; at() throws on an empty table.
    const CardBilling& Element(std::u16string_view name) {
        for (const CardBilling& b : ledger->billing) {
            if (b.name == name) return b;
        }
        ADD_FAILURE() << "no billing element";
        return ledger->billing.at(0);
    }
    // The payment date of every copy billed for the card, in table order.
    std::vector<Date> Billed(std::u16string_view card) {
        std::vector<Date> months;
        for (const BillingPeriod& p : Element(card).billMonths) {
            for (std::size_t i = 0; i < p.billed.size(); ++i) months.push_back(p.payDate);
        }
        return months;
    }
    std::size_t CopiesInTable() {
        std::size_t n = 0;
        for (const CardBilling& b : ledger->billing) {
            for (const BillingPeriod& p : b.billMonths) n += p.billed.size();
        }
        return n;
    }
    Date BillDate(const DatRecord& e) { return {e.billYear(), e.billMonth(), e.billDay()}; }

    test::TestLedger ledger;
};

// Returns the maker, not a record, so that a test can chain instalments, a shift or a
// cancellation. The category is not cash service, so the use period applies unless a test sets
// another one.
EntryMaker Purchase(std::u16string_view card, Date date, std::int32_t amount = 10000) {
    return EntryMaker(kCard, 0, amount, date).Card(card).Category(u"식비");
}

// Lies in no table built here, so a bill date still equal to it shows that billing wrote none.
constexpr Date kStoredBillDate{2001, 2, 3};

DatRecord WithStoredBillDate(DatRecord e) {
    e.setBillYear(kStoredBillDate.year);
    e.setBillMonth(kStoredBillDate.month);
    e.setBillDay(kStoredBillDate.day);
    return e;
}

// Each instalment has its own date: the purchase date moved by the shift, plus one month for each
// further instalment, with days after the 28th counted as 28. It goes to the earliest month whose
// period holds that date. 31 March with shift -1 becomes 28 February, the last day of 29 January ~
// 28 February, and is paid on 15 March.
TEST_F(BillEntryTest, PlacesEachInstalmentInTheFirstMonthWhosePeriodHoldsIt) {
    // For 두달, June's period is 1 April ~ 30 May and July's is 1 May ~ 30 June, so 15 May lies in
    // both and goes to June. For 월말, 27 May opens July's cash period, 27 May ~ 26 June, but as an
    // ordinary purchase lies in June's use period, 9 May ~ 8 June.
    const struct {
        const char* name;
        DatRecord entry;
        std::vector<Date> billed;  // payment dates of the copies, for the entry's card
        Date billDate;             // written into the entry (else kStoredBillDate kept)
    } cases[] = {
        {"last day of the period", Purchase(u"월말", {2006, 6, 8}), {{2006, 6, 25}}, {2006, 6, 25}},
        {"first day of the next period",
         Purchase(u"월말", {2006, 6, 9}),
         {{2006, 7, 25}},
         {2006, 7, 25}},
        {"31 January billed as 28 January",
         Purchase(u"초순", {2006, 1, 31}),
         {{2006, 2, 15}},
         {2006, 2, 15}},
        {"29 January billed as 28 January",
         Purchase(u"초순", {2006, 1, 29}),
         {{2006, 2, 15}},
         {2006, 2, 15}},
        {"three instalments in consecutive months",
         Purchase(u"월말", {2006, 6, 1}).Instalments(3),
         {{2006, 6, 25}, {2006, 7, 25}, {2006, 8, 25}},
         {2006, 6, 25}},
        {"the interest-free bit is not a month",
         Purchase(u"월말", {2006, 6, 1}).Instalments(0x80 | 2),
         {{2006, 6, 25}, {2006, 7, 25}},
         {2006, 6, 25}},
        {"shift +1", Purchase(u"월말", {2006, 6, 8}).Shift(1), {{2006, 7, 25}}, {2006, 7, 25}},
        {"shift +2", Purchase(u"월말", {2006, 6, 8}).Shift(2), {{2006, 8, 25}}, {2006, 8, 25}},
        {"shift -1", Purchase(u"월말", {2006, 6, 8}).Shift(-1), {{2006, 5, 25}}, {2006, 5, 25}},
        {"shift -2 moves every instalment",
         Purchase(u"월말", {2006, 6, 8}).Shift(-2).Instalments(2),
         {{2006, 4, 25}, {2006, 5, 25}},
         {2006, 4, 25}},
        {"shift from the 31st keeps day 28",
         Purchase(u"초순", {2006, 3, 31}).Shift(-1),
         {{2006, 3, 15}},
         {2006, 3, 15}},
        {"cash service uses the cash period",
         Purchase(u"월말", {2006, 5, 27}).Category(kCashService),
         {{2006, 7, 25}},
         {2006, 7, 25}},
        {"the same date with another category",
         Purchase(u"월말", {2006, 5, 27}),
         {{2006, 6, 25}},
         {2006, 6, 25}},
        {"overlapping periods take the earliest month",
         Purchase(u"두달", {2006, 5, 15}),
         {{2006, 6, 25}},
         {2006, 6, 25}},
        {"after the earlier period ended",
         Purchase(u"두달", {2006, 6, 20}),
         {{2006, 7, 25}},
         {2006, 7, 25}},
        {"instalments past the table are dropped",
         Purchase(u"월말", {2006, 11, 1}).Instalments(3),
         {{2006, 11, 25}, {2006, 12, 25}},
         {2006, 11, 25}},
        {"a first instalment before the table keeps the stored bill date",
         Purchase(u"월말", {2005, 12, 1}).Instalments(3),
         {{2006, 1, 25}, {2006, 2, 25}},
         kStoredBillDate},
    };
    for (const auto& c : cases) {
        Build({2006, 1, 1}, {2006, 12, 1});
        DatRecord entry = WithStoredBillDate(c.entry);
        EXPECT_EQ(ledger->BillEntry(entry, 0), 0) << c.name;
        EXPECT_EQ(Billed(GetText(entry.cardName)), c.billed) << c.name;
        // The bill date is written only when the first instalment has a period in the table. The
        // purchase of 1 December 2005 belongs to the payment of that December, so its stored date
        // stays, while January and February still get copies and the result is still 0.
        EXPECT_EQ(BillDate(entry), c.billDate) << c.name;
        EXPECT_EQ(CopiesInTable(), c.billed.size()) << c.name;
        // Every copy is the entry as it stands after billing.
        for (const BillingPeriod& p : Element(GetText(entry.cardName)).billMonths) {
            for (const DatRecord& copy : p.billed) {
                // Undo finds copies by their bytes, so the bill date must be in the record before
                // it is copied; a copy made earlier would differ here.
                EXPECT_EQ(std::memcmp(&copy, &entry, sizeof entry), 0) << c.name;
            }
        }
    }
}

TEST_F(BillEntryTest, EntriesThatAreNeverBilled) {
    // 0x80 alone is the interest-free bit with a count of zero, so there is nothing to bill. The
    // last row is the day after December's period, 9 November ~ 8 December 2006.
    const struct {
        const char* name;
        DatRecord entry;
    } cases[] = {
        {"cancelled", Purchase(u"월말", {2006, 6, 1}).Cancelled()},
        {"check card", Purchase(u"체크", {2006, 6, 1})},
        {"card not in the table", Purchase(u"없음", {2006, 6, 1})},
        {"no instalments", Purchase(u"월말", {2006, 6, 1}).Instalments(0x80)},
        {"not a card entry", EntryMaker(kCash, 1, 1000, {2006, 6, 1}).Card(u"월말")},
        {"before the first period", Purchase(u"월말", {2005, 11, 30})},
        {"after the last period", Purchase(u"월말", {2006, 12, 9})},
    };
    for (const auto& c : cases) {
        DatRecord entry = WithStoredBillDate(c.entry);
        const DatRecord before = entry;
        // Billing and taking out must both refuse, and neither may write to the record. The table
        // is not rebuilt between rows, so a stray copy would fail the rows after it too.
        EXPECT_EQ(ledger->BillEntry(entry, 0), -1) << c.name;
        EXPECT_EQ(ledger->BillEntry(entry, 1), -1) << c.name;
        EXPECT_EQ(std::memcmp(&entry, &before, sizeof entry), 0) << c.name;
        EXPECT_EQ(CopiesInTable(), 0u) << c.name;
    }
}

// BuildBilling indexes its cards by name; a table grown or replaced after it is still billed
// by the names it holds, and of two elements of one name the first takes the purchase.
TEST_F(BillEntryTest, ATableChangedAfterItWasBuiltIsBilledByItsNames) {
    // The build leaves three elements, so an appended one has index 3. The table made by hand
    // swaps the first two and renames 초순's element, so neither a position nor a name remembered
    // from the build leads to the right place.
    const struct {
        const char* name;
        std::function<void(std::vector<CardBilling>&)> change;
        std::u16string card;  // the purchase's card
        std::size_t element;  // the element that must take it
    } cases[] = {
        {"appended", [](auto& b) { b.push_back(b[0]), b.back().name = u"추가"; }, u"추가", 3},
        {"replaced by a table made by hand",
         [](auto& b) {
             std::vector<CardBilling> other = {b[1], b[0]};
             other[0].name = u"다른";
             b = std::move(other);
         },
         u"다른", 0},
        {"two of one name", [](auto& b) { b[2].name = b[1].name; }, u"초순", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Build({2006, 1, 1}, {2006, 12, 1});
        c.change(ledger->billing);
        DatRecord entry = Purchase(c.card, {2006, 6, 1});
        ASSERT_EQ(ledger->BillEntry(entry, 0), 0);
        for (std::size_t i = 0; i < ledger->billing.size(); ++i) {
            std::size_t copies = 0;
            for (const BillingPeriod& p : ledger->billing[i].billMonths) copies += p.billed.size();
            EXPECT_EQ(copies, i == c.element ? 1u : 0u) << i;
        }
    }
}

// Eight copies go in: three each for a and twin, two for b. Both a and twin get the bill date 25
// June and stay equal in every byte, so it does not matter whose copy an undo takes, as long as it
// takes one per instalment month.
TEST_F(BillEntryTest, UndoTakesOutOnlyTheEntrysOwnCopies) {
    DatRecord a = Purchase(u"월말", {2006, 6, 1}, 90000).Instalments(3);
    DatRecord twin = a;  // the same purchase entered twice
    DatRecord b = Purchase(u"월말", {2006, 6, 2}, 90000).Instalments(2);
    ASSERT_EQ(ledger->BillEntry(a, 0), 0);
    ASSERT_EQ(ledger->BillEntry(twin, 0), 0);
    ASSERT_EQ(ledger->BillEntry(b, 0), 0);
    ASSERT_EQ(CopiesInTable(), 8u);

    EXPECT_EQ(ledger->BillEntry(a, 1), 0);
    EXPECT_EQ(Billed(u"월말"),
              (std::vector<Date>{
                  {2006, 6, 25}, {2006, 6, 25}, {2006, 7, 25}, {2006, 7, 25}, {2006, 8, 25}}));
    // The copies left in June are the twin's and b's, in billing order.
    const BillingPeriod& june = Element(u"월말").billMonths[5];
    ASSERT_EQ(june.billed.size(), 2u);
    EXPECT_EQ(june.billed[0].day, 1);
    EXPECT_EQ(june.billed[1].day, 2);

    // An entry that differs in any byte (here its bill date) finds no copy to take out.
    DatRecord stale = b;
    stale.setBillDay(24);
    // The result is 0 although nothing was removed: it tells that the instalments have months in
    // the table, not that a copy was found. The copies of b stay until the unchanged record is
    // passed.
    EXPECT_EQ(ledger->BillEntry(stale, 1), 0);
    EXPECT_EQ(CopiesInTable(), 5u);

    EXPECT_EQ(ledger->BillEntry(twin, 1), 0);
    EXPECT_EQ(ledger->BillEntry(b, 1), 0);
    EXPECT_EQ(CopiesInTable(), 0u);
}

// The undo has to come before the shift changes. The shift is part of the bytes compared and also
// decides the months searched, so a record shifted first would match nothing and leave its old
// copies in June and July.
TEST_F(BillEntryTest, MovingTheBillingMonthIsUndoShiftRedo) {
    DatRecord e = Purchase(u"월말", {2006, 6, 8}).Instalments(2);
    ASSERT_EQ(ledger->BillEntry(e, 0), 0);
    ASSERT_EQ(ledger->BillEntry(e, 1), 0);
    e.billShift = 1;
    ASSERT_EQ(ledger->BillEntry(e, 0), 0);
    EXPECT_EQ(Billed(u"월말"), (std::vector<Date>{{2006, 7, 25}, {2006, 8, 25}}));
    EXPECT_EQ(BillDate(e), (Date{2006, 7, 25}));
}

TEST_F(BillEntryTest, DuePaymentsLeaveOutFromAndIncludeTo) {
    DatRecord big = Purchase(u"월말", {2006, 6, 1}, 100000).Instalments(3);
    DatRecord lump = Purchase(u"월말", {2006, 7, 1}, 5000);
    DatRecord other = Purchase(u"초순", {2006, 6, 20}, 7);  // pays 15 July
    for (DatRecord* e : {&big, &lump, &other}) ASSERT_EQ(ledger->BillEntry(*e, 0), 0);

    // The start date is left out and the end date counted, so ranges that follow on from each
    // other count no payment twice: 25 June is in the first row and not in the second. Starting on
    // 15 July loses the 7 of 초순, and a backward range gives 0.
    const struct {
        Date from, to;
        std::int64_t due;
    } cases[] = {
        {{2006, 6, 24}, {2006, 6, 25}, 33334},
        {{2006, 6, 25}, {2006, 7, 25}, 33333 + 5000 + 7},
        {{2006, 7, 15}, {2006, 7, 25}, 33333 + 5000},
        {{2006, 6, 24}, {2006, 8, 25}, 100000 + 5000 + 7},
        {{2006, 8, 25}, {2006, 12, 31}, 0},
        {{2006, 7, 25}, {2006, 6, 25}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ledger->DueCardPayments(c.from, c.to), c.due)
            << testing::PrintToString(c.from) << " .. " << testing::PrintToString(c.to);
    }
}

// Shares are rounded toward zero and the first instalment takes the rest, sign included: -100 in
// three is -33 each with -1 over, so June has -34. For 2 in three each share is 0 and June carries
// the whole 2.
TEST_F(BillEntryTest, RemainderGoesWithTheInstalmentOfTheBillDate) {
    const struct {
        std::int32_t amount;
        int instalments;
        std::vector<std::int64_t> perMonth;  // June, July, August
    } cases[] = {
        {100000, 3, {33334, 33333, 33333}}, {100, 3, {34, 33, 33}},
        {-100, 3, {-34, -33, -33}},         {2, 3, {2, 0, 0}},
        {99999, 1, {99999, 0, 0}},
    };
    for (const auto& c : cases) {
        Build({2006, 1, 1}, {2006, 12, 1});
        DatRecord e = Purchase(u"월말", {2006, 6, 1}, c.amount).Instalments(c.instalments);
        ASSERT_EQ(ledger->BillEntry(e, 0), 0);
        std::vector<std::int64_t> perMonth;
        for (int m = 6; m <= 8; ++m) {
            perMonth.push_back(ledger->DueCardPayments({2006, m, 24}, {2006, m, 25}));
        }
        EXPECT_EQ(perMonth, c.perMonth) << c.amount << " in " << c.instalments;
    }
}

// The instalment for 25 May has no period, so no bill date is written and the record keeps the
// maker's zeros. The odd 1 of 100 goes with the payment that falls on the bill date; none does, so
// the two payments left give 66.
TEST_F(BillEntryTest, AFirstInstalmentOutsideTheTableLeavesNoRemainder) {
    Build({2006, 6, 1}, {2006, 8, 1});
    DatRecord e = Purchase(u"월말", {2006, 5, 1}, 100).Instalments(3);
    ASSERT_EQ(ledger->BillEntry(e, 0), 0);
    EXPECT_EQ(BillDate(e), (Date{0, 0, 0}));
    EXPECT_EQ(ledger->DueCardPayments({2006, 1, 1}, {2006, 12, 31}), 33 + 33);
}

// BillCopy skips the copy of an entry it can tell will find no month; what it bills must
// still be what billing a copy with BillEntry gives, at the table's edges too.
TEST_F(BillEntryTest, BillCopyBillsWhatBillEntryBillsOnACopy) {
    const auto withDay = [](DatRecord e, std::int32_t day) {
        e.day = day;  // a damaged record: BillEntry moves it by the normalised date
        return e;
    };
    // January's periods for 월말 are 9 December ~ 8 January for use and 27 November ~ 26 December
    // for cash. Two instalments from 8 November end on 8 December, one day short; cash service of
    // 26 November is one day short as well. 1 October shifted by three becomes 1 January and is
    // billed.
    const struct {
        const char* name;
        DatRecord entry;
    } cases[] = {
        {"inside the table", Purchase(u"월말", {2006, 6, 8}).Instalments(3)},
        {"last instalment in the first period", Purchase(u"월말", {2005, 11, 9}).Instalments(3)},
        {"last instalment just before the table", Purchase(u"월말", {2005, 11, 8}).Instalments(2)},
        {"first instalment in the last period", Purchase(u"월말", {2006, 11, 8}).Instalments(4)},
        {"first instalment just after the table", Purchase(u"월말", {2006, 12, 9})},
        {"shifted into the table", Purchase(u"월말", {2005, 10, 1}).Shift(3)},
        {"shifted out of it", Purchase(u"월말", {2006, 1, 8}).Shift(-1)},
        {"cash service at the table's start",
         Purchase(u"월말", {2005, 11, 27}).Category(kCashService)},
        {"cash service just before it", Purchase(u"월말", {2005, 11, 26}).Category(kCashService)},
        {"overlapping periods", Purchase(u"두달", {2005, 11, 30}).Instalments(2)},
        {"day 0 of January 2007 bills in November", withDay(Purchase(u"월말", {2007, 1, 1}), 0)},
        {"day 40 of December 2005 lies in January",
         withDay(Purchase(u"초순", {2005, 12, 1}).Instalments(2), 40)},
        {"a day years ahead", withDay(Purchase(u"월말", {2000, 1, 1}), 2400)},
        {"cancelled", Purchase(u"월말", {2006, 6, 1}).Cancelled()},
        {"check card", Purchase(u"체크", {2006, 6, 1})},
        {"card not in the table", Purchase(u"없음", {2006, 6, 1})},
        {"no instalments", Purchase(u"월말", {2006, 6, 1}).Instalments(0x80)},
        {"not a card entry", EntryMaker(kCash, 1, 1000, {2006, 6, 1}).Card(u"월말")},
    };
    // Every copy with its card and billing month, in table order.
    const auto table = [&] {
        std::vector<std::string> copies;
        for (const CardBilling& b : ledger->billing) {
            for (std::size_t m = 0; m < b.billMonths.size(); ++m) {
                for (const DatRecord& copy : b.billMonths[m].billed) {
                    std::string key(reinterpret_cast<const char*>(&copy), sizeof copy);
                    copies.push_back(std::to_string(b.payDay) + "/" + std::to_string(m) + key);
                }
            }
        }
        return copies;
    };
    for (const auto& c : cases) {
        const DatRecord entry = WithStoredBillDate(c.entry);
        Build({2006, 1, 1}, {2006, 12, 1});
        DatRecord copy = entry;
        const int expected = ledger->BillEntry(copy, 0);
        const std::vector<std::string> expectedTable = table();

        Build({2006, 1, 1}, {2006, 12, 1});
        // The output starts as an unrelated purchase, so a write to it for a refused entry would
        // show. The table was built again just before, because the copies BillEntry made in the
        // first pass would count as BillCopy's.
        DatRecord billed = WithStoredBillDate(Purchase(u"없음", {1999, 1, 1}));
        const DatRecord untouched = billed;
        EXPECT_EQ(ledger->BillCopy(entry, &billed), expected) << c.name;
        EXPECT_EQ(table(), expectedTable) << c.name;
        const DatRecord& want = expected == 0 ? copy : untouched;
        EXPECT_EQ(std::memcmp(&billed, &want, sizeof billed), 0) << c.name;
    }
}

// The window runs from viewUnpaid1 to viewUnpaid2 months after today's month, and
// viewLastMonthCard moves its start three months back. Both ends are the first of a month, so 31
// January plus two is 1 March, and three months back from that January is 1 October of the year
// before.
TEST(UnpaidWindowTest, SettingsChooseTheMonths) {
    const struct {
        Date today;
        int unpaid1, unpaid2, lastMonthCard;
        Date from, to;
    } cases[] = {
        {{2006, 5, 17}, 0, 1, 0, {2006, 5, 1}, {2006, 6, 1}},
        {{2006, 5, 17}, 0, 1, 1, {2006, 2, 1}, {2006, 6, 1}},
        {{2006, 5, 17}, 1, 2, 0, {2006, 6, 1}, {2006, 7, 1}},
        {{2006, 5, 17}, 2, 2, 1, {2006, 4, 1}, {2006, 7, 1}},
        {{2006, 5, 17}, 0, 0, 0, {2006, 5, 1}, {2006, 5, 1}},
        {{2006, 12, 31}, 1, 2, 0, {2007, 1, 1}, {2007, 2, 1}},
        {{2006, 1, 31}, 0, 2, 1, {2005, 10, 1}, {2006, 3, 1}},
    };
    for (const auto& c : cases) {
        test::TestLedger ledger;
        ledger->settings.viewUnpaid1 = c.unpaid1;
        ledger->settings.viewUnpaid2 = c.unpaid2;
        ledger->settings.viewLastMonthCard = c.lastMonthCard;
        Date from{}, to{};
        ledger->UnpaidWindow(c.today, from, to);
        EXPECT_EQ(from, c.from) << c.unpaid1 << c.unpaid2 << c.lastMonthCard;
        EXPECT_EQ(to, c.to) << c.unpaid1 << c.unpaid2 << c.lastMonthCard;
    }
}

// The first sum takes payments after today, the second the part of them up to the end of today's
// month. On 25 June that day's payments count as paid: 66666 is left and nothing more is due in
// June. On 1 July the same 66666 is left, 33333 of it due.
TEST_F(BillEntryTest, UnpaidCountsPaymentsAfterTodayAndThoseDueThisMonth) {
    // June: 33,334 + 5 on the 25th and 7 on the 15th; July: 33,333; August: 33,333.
    DatRecord big = Purchase(u"월말", {2006, 6, 1}, 100000).Instalments(3);
    DatRecord small = Purchase(u"월말", {2006, 6, 2}, 5);
    DatRecord other = Purchase(u"초순", {2006, 5, 20}, 7);
    for (DatRecord* e : {&big, &small, &other}) ASSERT_EQ(ledger->BillEntry(*e, 0), 0);

    const struct {
        const char* name;
        Date today;
        std::int64_t unpaid, dueThisMonth;
    } cases[] = {
        {"before every payment", {2006, 6, 1}, 100000 + 5 + 7, 33334 + 5 + 7},
        {"a payment on today's date is paid", {2006, 6, 15}, 100000 + 5, 33334 + 5},
        {"the last day before June's payment", {2006, 6, 24}, 100000 + 5, 33334 + 5},
        {"after June's payment nothing more is due in June", {2006, 6, 25}, 66666, 0},
        {"July's payment is due in July", {2006, 7, 1}, 66666, 33333},
        {"after the last payment", {2006, 8, 25}, 0, 0},
    };
    for (const auto& c : cases) {
        const CardUnpaid unpaid = ledger->SumUnpaid(c.today);
        EXPECT_EQ(unpaid.cardUnpaid, c.unpaid) << c.name;
        EXPECT_EQ(unpaid.cardDueThisMonth, c.dueThisMonth) << c.name;
    }
}

}  // namespace
}  // namespace kov
