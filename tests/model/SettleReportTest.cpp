#include "model/SettleReport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/BuiltinData.h"
#include "core/CLedgerApp.h"
#include "platform/Text.h"
#include "tests/core/LedgerBuilder.h"
#include "tests/model/ReportFixtures.h"

namespace kov {
namespace {

using test::BytesOf;
using test::EntryBytes;
using test::EntryMaker;
using test::InitialWallet;
using test::MakeAccount;
using test::MakeCard;

std::string Utf8(const std::u16string& text) { return platform::ToUtf8(text); }

TEST(SettlePeriods, ByStartDay) {
    const struct {
        int startDay;
        SettleMonth month;
        Date first, last;
    } cases[] = {
        {1, {2006, 5}, {2006, 5, 1}, {2006, 5, 31}},
        {1, {2008, 2}, {2008, 2, 1}, {2008, 2, 29}},
        {25, {2006, 5}, {2006, 5, 25}, {2006, 6, 24}},
        {25, {2006, 12}, {2006, 12, 25}, {2007, 1, 24}},
        {29, {2007, 2}, {2007, 2, 28}, {2007, 3, 28}},
        {29, {2008, 2}, {2008, 2, 29}, {2008, 3, 28}},
        // January ends the day before February starts, on its last day in a common year.
        {29, {2007, 1}, {2007, 1, 29}, {2007, 2, 27}},
        {29, {2008, 1}, {2008, 1, 29}, {2008, 2, 28}},
        // 30 is the last day.
        {30, {2007, 1}, {2007, 1, 31}, {2007, 2, 27}},
        {30, {2008, 1}, {2008, 1, 31}, {2008, 2, 28}},
        {30, {2008, 2}, {2008, 2, 29}, {2008, 3, 30}},
        {30, {2007, 2}, {2007, 2, 28}, {2007, 3, 30}},
        {30, {2007, 3}, {2007, 3, 31}, {2007, 4, 29}},
        {30, {2007, 4}, {2007, 4, 30}, {2007, 5, 30}},
        {30, {2007, 7}, {2007, 7, 31}, {2007, 8, 30}},
        {30, {2007, 8}, {2007, 8, 31}, {2007, 9, 29}},
        {30, {2006, 12}, {2006, 12, 31}, {2007, 1, 30}},
        // A stored start day outside 1..30 counts as the nearest of them.
        {0, {2006, 5}, {2006, 5, 1}, {2006, 5, 31}},
        {45, {2007, 4}, {2007, 4, 30}, {2007, 5, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.startDay) + " " + std::to_string(c.month.year) + "/" +
                     std::to_string(c.month.month));
        EXPECT_EQ(SettlementPeriod(c.month, c.startDay), (SettlePeriod{c.first, c.last}));
    }
    EXPECT_EQ(Utf8(SettlePeriodText(SettlementPeriod({2006, 5}, 25))),
              "2006년 5월 25일 - 2006년 6월 24일");
}

// Every start day (30 is 말일) in common and leap years, the centuries among them: a month
// starts in its own month, on its start day or the last day of a shorter month (말일: the
// last day), and begins the day after the month before ends.
TEST(SettlePeriods, ConsecutiveMonthsMeetWithoutGapOrOverlap) {
    for (const int year : {2006, 2007, 2008, 2000, 2100}) {
        for (int startDay = 1; startDay <= 30; ++startDay) {
            for (int month = 1; month <= 12; ++month) {
                SCOPED_TRACE(std::to_string(startDay) + " " + std::to_string(year) + "/" +
                             std::to_string(month));
                const SettlePeriod period = SettlementPeriod({year, month}, startDay);
                const SettlePeriod before =
                    SettlementPeriod(PreviousSettleMonth({year, month}), startDay);
                EXPECT_EQ(DayNumber(period.first), DayNumber(before.last) + 1);
                const int days = DaysInMonth(year, month);
                EXPECT_EQ(period.first,
                          (Date{year, month, startDay == 30 ? days : std::min(startDay, days)}));
                const std::int64_t length = DayNumber(period.last) - DayNumber(period.first) + 1;
                EXPECT_GE(length, 28);
                EXPECT_LE(length, 31);
            }
        }
    }
}

TEST(SettlePeriods, TheMonthSelectedWhenTheScreenOpens) {
    const struct {
        Date today;
        int startDay;
        SettleMonth month;
    } cases[] = {
        {{2006, 6, 10}, 25, {2006, 5}},
        {{2006, 6, 25}, 25, {2006, 6}},
        {{2006, 6, 30}, 25, {2006, 6}},
        {{2007, 1, 10}, 25, {2006, 12}},
        {{2006, 6, 1}, 1, {2006, 6}},
        {{2006, 4, 30}, 30, {2006, 4}},
        {{2006, 4, 29}, 30, {2006, 3}},
        // February starts on its last day, though that day is below the start day.
        {{2007, 2, 28}, 30, {2007, 2}},
        {{2007, 2, 28}, 29, {2007, 2}},
        {{2008, 2, 28}, 29, {2008, 1}},
        {{2007, 2, 27}, 30, {2007, 1}},
        // 말일 of a month of 31 days: its 30th still belongs to the month before.
        {{2006, 5, 30}, 30, {2006, 4}},
        {{2006, 5, 31}, 30, {2006, 5}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InitialSettleMonth(c.today, c.startDay), c.month)
            << c.today.year << "/" << c.today.month << "/" << c.today.day << " " << c.startDay;
    }

    // Whatever the day and the start day, the month selected holds today.
    for (int startDay = 1; startDay <= 30; ++startDay) {
        for (int n = 0; n < 366 * 2; ++n) {
            const Date today = NormalizeDate(2007, 1, 1 + n);
            const SettlePeriod period =
                SettlementPeriod(InitialSettleMonth(today, startDay), startDay);
            EXPECT_TRUE(period.first <= today && today <= period.last)
                << today.year << "/" << today.month << "/" << today.day << " " << startDay;
        }
    }

    // The application object's day (17 May 2006) and start day.
    test::TestLedger ledger;
    ledger->settings.viewSettleStartDay = 25;
    EXPECT_EQ(OpeningSettleMonth(*ledger), (SettleMonth{2006, 4}));
    ledger->settings.viewSettleStartDay = 17;
    EXPECT_EQ(OpeningSettleMonth(*ledger), (SettleMonth{2006, 5}));
}

TEST(SettleCells, SignRules) {
    const struct {
        std::int64_t figure;
        int rule;
        const char* text;
    } cases[] = {
        {-5000, kSignAsIs, "-5,000"},
        {5000, kSignAsIs, "5,000"},
        {50000, kSignPlus, "+50,000"},
        {-100000, kSignPlus, "-100,000"},
        {40000, kSignOutgoing, "-40,000"},
        {-3000, kSignOutgoing, "+3,000"},
        {0, kSignAsIs, "0"},
        {0, kSignPlus, "0"},
        {0, kSignOutgoing, "0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8(SignedFigure(c.figure, c.rule)), c.text) << c.figure << " " << c.rule;
    }
}

EntryMaker AccountEntry(int subKind, std::u16string_view category, std::u16string_view account,
                        std::int32_t amount, Date date) {
    return EntryMaker(kAccount, subKind, amount, date).Category(category).Account(account);
}
EntryMaker Transfer(std::u16string_view from, std::u16string_view to, std::int32_t amount,
                    std::int32_t fee, Date date) {
    return AccountEntry(2, kAccountTransfer, from, amount, date).ToAccount(to).Fee(fee);
}
EntryMaker CardEntry(std::u16string_view card, std::u16string_view category, std::int32_t amount,
                     Date date) {
    return EntryMaker(kCard, 0, amount, date).Card(card).Category(category);
}

// April and May 2006 with every row of the report at work (start day 1):
//   April: salary 2,500,000 into 국민, a cash meal 20,000, a credit purchase 50,000 (교통비),
//          500,000 moved from 국민 to 적금 (outside the total);
//   May:   salary 3,000,000, a credit purchase 50,000 (교통비), 100,000 lent in cash, a
//          check-card meal 30,000 from 국민, 40,000 card payment from 국민, 300,000 moved to
//          적금 with a fee of 1,000.
class SettleReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.incomeCategories.names = {u"급여"};
        app.expenseCategories.names = {u"식비", u"교통비"};
        app.accounts = {MakeAccount(u"국민", 4629000, 1), MakeAccount(u"적금", 800000, 0)};
        app.cards = {MakeCard(u"신용", 0, 25, 9, 8, 9, 8),
                     MakeCard(u"체크", 1, 0, 0, 0, 0, 0, u"국민")};
        app.entries = {
            InitialWallet(200000, {2006, 3, 31}),
            AccountEntry(0, u"급여", u"국민", 2500000, {2006, 4, 5}),
            EntryMaker(kCash, 1, 20000, {2006, 4, 10}).Category(u"식비"),
            CardEntry(u"신용", u"교통비", 50000, {2006, 4, 12}),
            Transfer(u"국민", u"적금", 500000, 0, {2006, 4, 20}),
            AccountEntry(0, u"급여", u"국민", 3000000, {2006, 5, 5}),
            CardEntry(u"신용", u"교통비", 50000, {2006, 5, 10}),
            EntryMaker(kLoan, 0, 100000, {2006, 5, 12}).Counterpart(u"홍길동"),
            CardEntry(u"체크", u"식비", 30000, {2006, 5, 15}),
            AccountEntry(1, kCardPayment, u"국민", 40000, {2006, 5, 25}),
            Transfer(u"국민", u"적금", 300000, 1000, {2006, 5, 28}),
        };
    }

    struct Row {
        const char* label;
        const char* change;
        int icon;
        const char* figure;
    };
    void ExpectRows(const SettleReport& r, const std::vector<Row>& rows) {
        ASSERT_EQ(rows.size(), kSettleRowCount);
        for (std::size_t i = 0; i < kSettleRowCount; ++i) {
            SCOPED_TRACE("row " + std::to_string(i));
            EXPECT_EQ(Utf8(r.rows[i].label), rows[i].label);
            EXPECT_EQ(Utf8(r.rows[i].change), rows[i].change);
            EXPECT_EQ(r.rows[i].icon, rows[i].icon);
            EXPECT_EQ(Utf8(r.rows[i].figure), rows[i].figure);
        }
    }

    test::TestLedger ledger;
    CLedgerApp& app = *ledger;
};

constexpr int kUp = kSettleIncreaseIcon;
constexpr int kDown = kSettleDecreaseIcon;

TEST_F(SettleReportTest, TheElevenRowsOfAMonth) {
    const SettleReport r = BuildSettleReport(app, {2006, 5}, 1);
    EXPECT_EQ(Utf8(r.periodText), "2006년 5월 1일 - 2006년 5월 31일");
    ExpectRows(r, {
                      {"당월 수입", "500,000", kUp, "3,000,000"},
                      {" 급여", "500,000", kUp, "3,000,000"},
                      // Credit purchase, check-card meal and the transfer's fee.
                      {"당월 지출", "11,000", kUp, "81,000"},
                      {" 교통비", "-", kNoIcon, "50,000"},
                      {"당월 손익", "489,000", kUp, "2,919,000"},
                      {" 전월이월금", "1,980,000", kUp, "+2,180,000"},
                      {" 카드결제금", "40,000", kUp, "-40,000"},
                      // 300,000 against April's 500,000: a fall shown by its size.
                      {" 계좌이체금", "200,000", kDown, "-300,000"},
                      {" 신용거래금", "-", kNoIcon, "+50,000"},
                      {" 대차금", "100,000", kDown, "-100,000"},
                      {"당월 잔액", "2,529,000", kUp, "4,709,000"},
                  });
}

// One more entry inside May: what it adds to each row's figure, and how that row shows it.
TEST_F(SettleReportTest, WhatOneEntryAddsToTheRows) {
    const SettleReport before = BuildSettleReport(app, {2006, 5}, 1);
    const struct {
        const char* name;
        DatRecord entry;
        std::array<std::int64_t, kSettleRowCount> added;
        std::size_t shownRow;
        const char* shown;
    } cases[] = {
        {"credit purchase",
         CardEntry(u"신용", u"교통비", 50000, {2006, 5, 20}),
         {0, 0, 50000, 50000, -50000, 0, 0, 0, 50000, 0, 0},
         kRowCreditPurchases,
         "+100,000"},
        {"card payment",
         AccountEntry(1, kCardPayment, u"국민", 60000, {2006, 5, 26}),
         {0, 0, 0, 0, 0, 0, 60000, 0, 0, 0, -60000},
         kRowCardPayments,
         "-100,000"},
        {"cash lend",
         EntryMaker(kLoan, 0, 100000, {2006, 5, 27}).Counterpart(u"김철수"),
         {0, 0, 0, 0, 0, 0, 0, 0, 0, -100000, -100000},
         kRowLoans,
         "-200,000"},
        {"cash borrowed",
         EntryMaker(kLoan, 1, 30000, {2006, 5, 27}).Counterpart(u"김철수"),
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 30000, 30000},
         kRowLoans,
         "-70,000"},
        {"loan in kind",
         EntryMaker(kLoan, 0, 30000, {2006, 5, 27}).Medium(2),
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         kRowLoans,
         "-100,000"},
        {"cancelled purchase",
         CardEntry(u"신용", u"식비", 50000, {2006, 5, 20}).Cancelled(),
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         kRowCreditPurchases,
         "+50,000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto at = app.entries.begin();
        while (at != app.entries.end() && EntryDate(*at) <= EntryDate(c.entry)) ++at;
        const auto added = app.entries.insert(at, c.entry);
        const SettleReport after = BuildSettleReport(app, {2006, 5}, 1);
        app.entries.erase(added);
        for (std::size_t i = 0; i < kSettleRowCount; ++i) {
            EXPECT_EQ(after.rows[i].figureValue - before.rows[i].figureValue, c.added[i]) << i;
        }
        EXPECT_EQ(Utf8(after.rows[c.shownRow].figure), c.shown);
    }
}

TEST_F(SettleReportTest, ColoursOfTheRows) {
    const SettleReport r = BuildSettleReport(app, {2006, 5}, 1);
    const Rgb grey{128, 128, 128};
    const struct {
        std::size_t row;
        Rgb background, text;
    } black[] = {{0, {200, 200, 255}, kBlack},
                 {2, {255, 200, 200}, kBlack},
                 {4, {200, 255, 200}, kBlack},
                 {10, {255, 235, 177}, kBlack}};
    for (std::size_t i = 0; i < kSettleRowCount; ++i) {
        Rgb background = kWhite, text = grey;
        for (const auto& b : black) {
            if (b.row == i) background = b.background, text = b.text;
        }
        EXPECT_EQ(r.rows[i].background, background) << i;
        EXPECT_EQ(r.rows[i].text, text) << i;
    }
}

// June is still to come on the ledger's day (17 May 2006) and has no entries: nothing comes
// in or goes out, the balance carried over is the closing one, and May's figures are the fall.
TEST_F(SettleReportTest, AMonthWithoutEntries) {
    const SettleReport r = BuildSettleReport(app, {2006, 6}, 1);
    ExpectRows(r, {
                      {"당월 수입", "3,000,000", kDown, "0"},
                      {" ", "-", kNoIcon, "0"},
                      {"당월 지출", "81,000", kDown, "0"},
                      {" ", "-", kNoIcon, "0"},
                      {"당월 손익", "2,919,000", kDown, "0"},
                      {" 전월이월금", "2,529,000", kUp, "+4,709,000"},
                      {" 카드결제금", "40,000", kDown, "0"},
                      // May's moves count as May's, though June lies ahead.
                      {" 계좌이체금", "300,000", kDown, "0"},
                      {" 신용거래금", "50,000", kDown, "0"},
                      {" 대차금", "100,000", kUp, "0"},
                      {"당월 잔액", "-", kNoIcon, "4,709,000"},
                  });
}

// Entries dated ahead count in a month still to come as in any other, money moved outside the
// total among them, so the month still reconciles.
TEST_F(SettleReportTest, AMonthAheadWithEntriesDatedInIt) {
    app.entries.push_back(Transfer(u"국민", u"적금", 100000, 0, {2006, 6, 10}));
    app.entries.push_back(EntryMaker(kCash, 1, 7000, {2006, 6, 12}).Category(u"식비"));
    const SettleReport r = BuildSettleReport(app, {2006, 6}, 1);
    EXPECT_EQ(Utf8(r.rows[kRowMoved].figure), "-100,000");
    EXPECT_EQ(Utf8(r.rows[kRowTopExpense].label), " 식비");
    EXPECT_EQ(Utf8(r.rows[kRowTopExpense].change), "23,000");  // against May's 30,000
    EXPECT_EQ(Utf8(r.rows[kRowClosing].figure), "4,602,000");
    EXPECT_EQ(r.closing, r.currentOpening + r.rows[kRowResult].figureValue - 100000);
}

TEST_F(SettleReportTest, TheStoredAccountsAndEntriesStayAsTheyWere) {
    const std::vector<test::Bytes> before = EntryBytes(app.entries);
    for (int startDay : {1, 15, 30}) BuildSettleReport(app, {2006, 5}, startDay);
    EXPECT_EQ(EntryBytes(app.entries), before);
    EXPECT_EQ(app.accounts.front().balance, 4629000);
    EXPECT_EQ(app.accounts.back().balance, 800000);
}

EntryMaker Reset(std::u16string_view account, std::int32_t amount, Date date) {
    return AccountEntry(account::kReset, kAccountSettle, account, amount, date);
}

// Rows 5 to 9 explain row 10 from row 4 also where balances are set rather than moved: a
// balance reset (초기잔고) or a wallet settlement counts, by what it changed the total balance,
// in 전월이월금, and a reset outside the total is no money moved. 국민 and 우리 count in the
// total, 적금 does not.
TEST(SettleReconciliation, BalancesSetInTheMonth) {
    // A payment on the last day of February 2007, with the month starting on the last day.
    const std::vector<DatRecord> lastDayOfFebruary = {
        AccountEntry(0, u"급여", u"국민", 1000000, {2007, 1, 31}),
        AccountEntry(1, kCardPayment, u"국민", 150000, {2007, 2, 28}),
    };
    const struct {
        const char* name;
        std::vector<DatRecord> entries;
        SettleMonth month;
        int startDay;
        // Figures of rows 4 to 10 (result, carried over, card payments, moved, credit
        // purchases, loans, closing), then row 5's change.
        std::array<const char*, 7> figures;
        const char* carriedOverChange;
    } cases[] = {
        {"opening balances set in the first month",
         {Reset(u"국민", 3000000, {2005, 11, 1}), Reset(u"우리", 300000, {2005, 11, 1}),
          AccountEntry(0, u"급여", u"국민", 2000000, {2005, 11, 10}),
          CardEntry(u"신용", u"교통비", 500000, {2005, 11, 12}),
          EntryMaker(kCash, 1, 61900, {2005, 11, 15}).Category(u"식비")},
         {2005, 11},
         1,
         {"1,438,100", "+3,300,000", "0", "0", "+500,000", "0", "5,238,100"},
         "3,300,000"},
        {"the wallet counted again after spending",
         {InitialWallet(100000, {2005, 11, 1}),
          EntryMaker(kCash, 1, 20000, {2005, 11, 5}).Category(u"식비"),
          InitialWallet(50000, {2005, 11, 20})},
         {2005, 11},
         1,
         {"-20,000", "+70,000", "0", "0", "0", "0", "50,000"},
         "70,000"},
        {"a balance corrected after an income",
         {Reset(u"국민", 500000, {2005, 10, 1}),
          AccountEntry(0, u"급여", u"국민", 100000, {2005, 11, 5}),
          Reset(u"국민", 550000, {2005, 11, 25})},
         {2005, 11},
         1,
         {"100,000", "+450,000", "0", "0", "0", "0", "550,000"},
         "50,000"},  // a fall from October's 500,000, set by its reset
        {"a reset outside the total is no money moved",
         {Reset(u"국민", 1000000, {2005, 10, 1}), Reset(u"적금", 5000000, {2005, 11, 3}),
          Transfer(u"국민", u"적금", 200000, 0, {2005, 11, 10})},
         {2005, 11},
         1,
         {"0", "+1,000,000", "0", "-200,000", "0", "0", "800,000"},
         "-"},
        {"a loan through an account outside the total",
         {Reset(u"국민", 1000000, {2005, 10, 1}),
          EntryMaker(kLoan, loan::kBorrow, 1000000, {2005, 11, 5})
              .Counterpart(u"홍길동")
              .Medium(loan::kByAccount)
              .Account(u"적금")
              .Fee(500)},
         {2005, 11},
         1,
         {"-500", "+1,000,000", "0", "-999,500", "0", "+1,000,000", "1,000,000"},
         "-"},
        {"말일: January ends before the last day of February",
         lastDayOfFebruary,
         {2007, 1},
         30,
         {"1,000,000", "0", "0", "0", "0", "0", "1,000,000"},
         "-"},
        {"말일: February starts on its last day",
         lastDayOfFebruary,
         {2007, 2},
         30,
         {"0", "+1,000,000", "-150,000", "0", "0", "0", "850,000"},
         "1,000,000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestLedger ledger;
        CLedgerApp& app = *ledger;
        app.incomeCategories.names = {u"급여"};
        app.expenseCategories.names = {u"식비", u"교통비"};
        app.accounts = {MakeAccount(u"국민", 0, 1), MakeAccount(u"우리", 0, 1),
                        MakeAccount(u"적금", 0, 0)};
        app.cards = {MakeCard(u"신용", 0, 25, 9, 8, 9, 8)};
        app.entries.clear();
        for (const DatRecord& e : c.entries) app.entries.push_back(e);

        const SettleReport r = BuildSettleReport(app, c.month, c.startDay);
        for (std::size_t i = 0; i < c.figures.size(); ++i) {
            EXPECT_EQ(Utf8(r.rows[kRowResult + i].figure), c.figures[i])
                << "row " << kRowResult + i;
        }
        EXPECT_EQ(Utf8(r.rows[kRowCarriedOver].change), c.carriedOverChange);
        const auto figure = [&](std::size_t row) { return r.rows[row].figureValue; };
        EXPECT_EQ(figure(kRowClosing), figure(kRowCarriedOver) + figure(kRowResult) -
                                           figure(kRowCardPayments) - figure(kRowMoved) +
                                           figure(kRowCreditPurchases) + figure(kRowLoans));
    }
}

// Rows 1 and 3 as the first items of each month's category shares give them.
void ExpectTopCategories(CLedgerApp& app, const SettleReport& r) {
    std::vector<CategoryShare> income, expense, previousIncome, previousExpense;
    app.CategoryShares(r.current.first, r.current.last, 15, income, expense);
    app.CategoryShares(r.previous.first, r.previous.last, 15, previousIncome, previousExpense);
    const std::pair<const std::vector<CategoryShare>*, const std::vector<CategoryShare>*> lists[] =
        {{&income, &previousIncome}, {&expense, &previousExpense}};
    const std::size_t rows[] = {kRowTopIncome, kRowTopExpense};
    for (int k = 0; k < 2; ++k) {
        const auto& [current, previous] = lists[k];
        std::u16string label = u" ";
        std::int64_t now = 0, before = 0;
        if (!current->empty()) {
            label += current->front().name;
            now = current->front().sum;
            for (const CategoryShare& s : *previous) {
                if (s.name == current->front().name) {
                    before = s.sum;
                    break;
                }
            }
        }
        const SettleRow& row = r.rows[rows[k]];
        EXPECT_EQ(Utf8(row.label), Utf8(label));
        EXPECT_EQ(row.figureValue, now);
        EXPECT_EQ(row.changeValue, now - before);
    }
}

// A random ledger: closing = carried over + result - card payments - moved + credit purchases
// + loans, for every start day and month, balance resets, wallet settlements and loans
// through accounts outside the total among the entries.
//
// It does not hold for an entry naming an account that does not exist (its income or expense
// moves no balance).
TEST(SettleReportInvariant, TheRowsReconcileOnARandomLedger) {
    std::mt19937 random(20061225u);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        test::TestLedger ledger;
        CLedgerApp& app = *ledger;
        app.incomeCategories.names = {u"급여", u"수당"};
        // A category named like the bank fees: the summary then has two nodes of that name.
        app.expenseCategories.names = {u"식비", u"교통비", u"통신비", std::u16string(kBankFee)};
        const std::u16string names[] = {u"국민", u"우리", u"적금", u"펀드"};
        const int inTotal[] = {1, 1, 0, int(random() % 2)};
        for (int i = 0; i < 4; ++i) app.accounts.push_back(MakeAccount(names[i], 0, inTotal[i]));
        app.cards = {MakeCard(u"신용", 0, 25, 9, 8, 27, 26),
                     MakeCard(u"체크국민", 1, 0, 0, 0, 0, 0, u"국민"),
                     MakeCard(u"체크적금", 1, 0, 0, 0, 0, 0, u"적금")};
        auto pick = [&](int n) { return int(random() % unsigned(n)); };
        auto amount = [&] { return std::int32_t(1000 * (1 + pick(500))); };
        auto account = [&] { return names[pick(4)]; };

        std::vector<DatRecord> made{InitialWallet(500000, {2005, 1, 1})};
        for (int n = 0; n < 300; ++n) {
            const Date day = NormalizeDate(2006, 1, 1 + pick(365));
            switch (pick(10)) {
                case 0: {
                    const std::u16string_view categories[] = {u"급여", u"수당", u"식비"};
                    made.push_back(
                        EntryMaker(kCash, pick(2), amount(), day).Category(categories[pick(3)]));
                    break;
                }
                case 1:
                    made.push_back(
                        CardEntry(u"신용", pick(3) ? u"교통비" : kCashService, amount(), day)
                            .Instalments(1 + pick(3))
                            .Cancelled(pick(5) == 0));
                    break;
                case 2:
                    made.push_back(CardEntry(pick(2) ? u"체크국민" : u"체크적금",
                                             pick(3) ? u"식비" : kCashService, amount(), day)
                                       .Cancelled(pick(5) == 0));
                    break;
                case 3:
                    made.push_back(
                        AccountEntry(0, pick(2) ? u"급여" : kCashDeposit, account(), amount(), day)
                            .Fee(pick(3) * 500));
                    break;
                case 4: {
                    const std::u16string_view categories[] = {u"통신비", kBankFee, kCashWithdraw,
                                                              kCardPayment};
                    made.push_back(AccountEntry(1, categories[pick(4)], account(), amount(), day)
                                       .Fee(pick(3) * 500));
                    break;
                }
                case 5:
                    made.push_back(Transfer(account(), account(), amount(), pick(2) * 500, day));
                    break;
                case 6:
                    made.push_back(EntryMaker(kLoan, pick(4), amount(), day)
                                       .Counterpart(u"홍길동")
                                       .Medium(pick(2) * 2));  // cash or in kind
                    break;
                case 7:
                    made.push_back(EntryMaker(kLoan, pick(4), amount(), day)
                                       .Counterpart(u"김철수")
                                       .Medium(1)
                                       .Account(account())
                                       .Fee(pick(2) * 500));
                    break;
                case 8:
                    made.push_back(Reset(account(), amount(), day));
                    break;
                default:
                    made.push_back(InitialWallet(amount(), day));
                    break;
            }
        }
        std::stable_sort(made.begin(), made.end(), [](const DatRecord& a, const DatRecord& b) {
            return EntryDate(a) < EntryDate(b);
        });
        app.entries.clear();
        for (const DatRecord& e : made) app.entries.push_back(e);

        int checked = 0;
        for (int startDay = 1; startDay <= 30; ++startDay) {
            for (int month = 2; month <= 12; ++month) {
                const SettleReport r = BuildSettleReport(app, {2006, month}, startDay);
                ExpectTopCategories(app, r);
                const SettleTotals& t = r.currentTotals;
                const std::int64_t result = t.income - t.expense;
                EXPECT_EQ(r.closing, r.carriedOver + result - t.cardPayments - t.moved +
                                         t.creditPurchases + t.loans)
                    << "start day " << startDay << ", month " << month;
                // The rows show these very figures.
                EXPECT_EQ(r.rows[kRowResult].figureValue, result);
                EXPECT_EQ(r.rows[kRowCarriedOver].figureValue, r.carriedOver);
                EXPECT_EQ(r.rows[kRowClosing].figureValue, r.closing);
                EXPECT_EQ(r.rows[kRowMoved].figureValue, t.moved);
                ++checked;
            }
        }
        EXPECT_GT(checked, 300);
    }
}

}  // namespace
}  // namespace kov
