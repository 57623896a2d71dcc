/*
 * Checks the ledger list that BasicView builds for a span of whole months, in its plain mode and
 * in its by-category mode. A typical test puts records straight into the ledger, runs a query, and
 * then reads rows, styles, totals and widths back from the same view. The view keeps the result of
 * its last successful run, so what a test reads depends on the last query that returned 0. Colours
 * are checked in two steps: first the look or amount colour stored in a row, then the static
 * function that turns it into an RGB value for one column.
 */
#include "model/BasicView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/BuiltinData.h"
#include "tests/model/ViewTestSupport.h"

namespace kov {
namespace {

using test::Bank;
using test::Buy;
using test::Cells;
using test::Earn;
using test::EntryMaker;
using test::MakeAccount;
using test::MakeCard;
using test::Spend;

// Both months are inclusive and nothing is checked here, so the tests can build a reversed span on
// purpose.
MonthSpan Months(int y1, int m1, int y2, int m2) { return {y1, m1, y2, m2}; }

// gtest constructs a new fixture object for each test, so the rows a view holds do not carry over
// from one test to the next.
class BasicViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.incomeCategories.names = {u"급여", u"이자"};
        app.expenseCategories.names = {u"식비", u"카드결제", u"교통비"};
        // List positions are part of the expected results: RowCellsAndIcons wants icon 25 for the
        // card at position 1 and 17 for the account at position 1. Append new cards or accounts
        // instead of inserting them in front.
        app.cards = {MakeCard(u"신한", 0, 25, 9, 8, 9, 8), MakeCard(u"국민", 0, 10, 1, 31, 1, 31)};
        app.accounts = {MakeAccount(u"우리", 0), MakeAccount(u"농협", 0)};
    }

    // Passes on the code from Run: 0 on success, kBadPeriod when the start lies after the end. The
    // kinds argument is a bit mask with one bit per record kind, such as 1 << kCard; the default
    // filters nothing out.
    int Query(MonthSpan span, int mode = BasicView::kBasic, int kinds = BasicView::kAllKinds) {
        return view.Run(app, {span, mode, kinds});
    }
    // Returned by value, so a test can hold on to one result and compare it with the list after
    // another query.
    std::vector<Cells> Rows() const { return test::AllCells(view.rows()); }
    std::vector<int> Looks() const {
        std::vector<int> looks;
        for (const BasicViewRow& r : view.rows()) looks.push_back(r.style.look);
        return looks;
    }
    // Suits the plain mode, where column 1 is the bare date. In the by-category mode the same
    // column holds headings, subtotal labels, or a date followed by text.
    std::vector<std::string> Dates() const {
        std::vector<std::string> dates;
        for (const Cells& r : Rows()) dates.push_back(r[1]);
        return dates;
    }

    test::TestLedger ledger;
    // Needs ledger to be declared above it: members are initialised in declaration order, and this
    // reference is bound by dereferencing ledger.
    CLedgerApp& app = *ledger;
    BasicView view;
};

// The entries sit on both sides of the month boundaries, so an end that is off by one day either
// drops a wanted date or lets in a neighbour such as 30 April or 1 June.
TEST_F(BasicViewTest, PeriodCoversWholeMonthsAndRefusesAStartAfterItsEnd) {
    app.entries = {Spend({2006, 4, 30}, 1), Spend({2006, 5, 1}, 2),   Spend({2006, 5, 31}, 3),
                   Spend({2006, 6, 1}, 4),  Spend({2006, 12, 31}, 5), Spend({2007, 1, 1}, 6)};
    struct Case {
        const char* name;
        MonthSpan span;
        std::vector<std::string> dates;
    } cases[] = {
        {"one month", Months(2006, 5, 2006, 5), {"05.01", "05.31"}},
        {"December ends on the 31st", Months(2006, 12, 2006, 12), {"12.31"}},
        {"across the year", Months(2006, 6, 2007, 1), {"06.01", "12.31", "01.01"}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Query(c.span), 0) << c.name;
        EXPECT_EQ(Dates(), c.dates) << c.name;
    }
    // The loop left the June to January result in the view. Querying May again gives a known list
    // before the refused calls, with an expense of 2 + 3 = 5.
    ASSERT_EQ(Query(Months(2006, 5, 2006, 5)), 0);
    const std::vector<Cells> before = Rows();
    EXPECT_EQ(Query(Months(2006, 6, 2006, 5)), kBadPeriod);
    // Here the from month (1) is smaller than the to month (12), so a check that ignored the years
    // would accept the span. Asking for the other mode also shows that a refusal does not switch
    // the list.
    EXPECT_EQ(Query(Months(2007, 1, 2006, 12), BasicView::kByCategory), kBadPeriod);
    EXPECT_EQ(Rows(), before);  // the list keeps what it showed
    EXPECT_EQ(view.periodExpense(), 5);
}

// February 2008 must end on the 29th, so the end date has to respect leap years. December is tried
// because the month after it belongs to another year.
TEST_F(BasicViewTest, ReadPeriodEndsOnTheLastDayOfTheToMonth) {
    struct Case {
        MonthSpan span;
        Date start, end;
    } cases[] = {
        {Months(2006, 5, 2006, 5), {2006, 5, 1}, {2006, 5, 31}},
        {Months(2006, 12, 2006, 12), {2006, 12, 1}, {2006, 12, 31}},
        {Months(2008, 1, 2008, 2), {2008, 1, 1}, {2008, 2, 29}},
    };
    for (const Case& c : cases) {
        ViewPeriod p;
        ASSERT_EQ(ReadPeriod(c.span, p), 0);
        EXPECT_EQ(p.start, c.start);
        EXPECT_EQ(p.end, c.end);
    }
    ViewPeriod p;
    EXPECT_EQ(ReadPeriod(Months(2006, 6, 2006, 5), p), kBadPeriod);
    EXPECT_EQ(ReadPeriod(Months(2007, 1, 2006, 12), p), kBadPeriod);
}

// The mask must act on rows and totals alike. With all kinds, income is 1000 + 7 = 1007 and
// expense 300 + 50 = 350; clearing the card bit removes the 05.02 row and its 300, leaving 50. A
// mask of 0 is a valid query that returns 0 and gives an empty list.
TEST_F(BasicViewTest, KindFilterLeavesKindsOutOfRowsAndTotals) {
    app.entries = {Earn({2006, 5, 1}, 1000), Buy({2006, 5, 2}, u"신한", 300),
                   Spend({2006, 5, 3}, 50),
                   Bank({2006, 5, 4}, 0, u"이자", u"우리", 7).Memo(u"이자")};
    struct Case {
        int kinds;
        std::vector<std::string> dates;
        std::int64_t income, expense;
    } cases[] = {
        {BasicView::kAllKinds, {"05.01", "05.02", "05.03", "05.04"}, 1007, 350},
        {BasicView::kAllKinds & ~(1 << kCard), {"05.01", "05.03", "05.04"}, 1007, 50},
        {1 << kAccount, {"05.04"}, 7, 0},
        {0, {}, 0, 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Query(Months(2006, 5, 2006, 5), BasicView::kBasic, c.kinds), 0);
        EXPECT_EQ(Dates(), c.dates) << c.kinds;
        EXPECT_EQ(view.periodIncome(), c.income) << c.kinds;
        EXPECT_EQ(view.periodExpense(), c.expense) << c.kinds;
    }
    // The last case used mask 0, so these are the totals of an empty result. They read "0" here,
    // whereas the by-category mode leaves the same cells empty.
    const auto totals = view.TotalsRows();
    EXPECT_EQ(platform::ToUtf8(totals[0][0]), "조회기간 총 수입");
    EXPECT_EQ(platform::ToUtf8(totals[0][1]), "0");
    EXPECT_EQ(platform::ToUtf8(totals[1][1]), "0");
}

// The band changes with the date, not with the row: the dates 1, 1, 2, 3, 3 give B, B, A, B, B.
// The first date gets band B.
TEST_F(BasicViewTest, DateBandsFlipOnEachNewDate) {
    app.entries = {Spend({2006, 5, 1}, 1), Spend({2006, 5, 1}, 2), Spend({2006, 5, 2}, 3),
                   Spend({2006, 5, 3}, 4), Spend({2006, 5, 3}, 5)};
    ASSERT_EQ(Query(Months(2006, 5, 2006, 5)), 0);
    EXPECT_EQ(Looks(),
              (std::vector<int>{kLookBandB, kLookBandB, kLookBandA, kLookBandB, kLookBandB}));
    // Band A leaves the icon column white.
    EXPECT_EQ(BasicView::Background(kLookBandA, 0), kWhite);
    EXPECT_EQ(BasicView::Background(kLookBandA, 1), (Rgb{220, 255, 255}));
    EXPECT_EQ(BasicView::Background(kLookBandA, 6), (Rgb{220, 255, 255}));
    EXPECT_EQ(BasicView::Background(kLookBandB, 3), kWhite);
    EXPECT_EQ(BasicView::Background(kLookGrey, 0), (Rgb{180, 180, 180}));
}

TEST_F(BasicViewTest, CancelledPurchasesAndCompletedLoansAreGrey) {
    // The loans all share 5 May, so a difference in their looks can come only from sub or settled,
    // not from a date change.
    auto lend = [](int sub, int settled) {
        return EntryMaker(kLoan, sub, 100, {2006, 5, 5}).Counterpart(u"홍길동").Settled(settled);
    };
    app.entries = {
        Buy({2006, 5, 1}, u"신한", 300).Cancelled(),  // grey, counted nowhere
        Buy({2006, 5, 2}, u"신한", 200),
        lend(0, 1),  // lent, collected: grey
        lend(1, 1),  // borrowed, repaid: grey
        lend(0, 0),  // still open
        lend(2, 1),  // a collection itself is not grey
    };
    ASSERT_EQ(Query(Months(2006, 5, 2006, 5)), 0);
    // Grey replaces the band on a row but does not stop the flipping. The cancelled purchase on
    // 05.01 uses up band B unseen, so 05.02 gets A and 05.05 gets B again, visible on the two loan
    // rows that are not grey.
    EXPECT_EQ(Looks(), (std::vector<int>{kLookGrey, kLookBandA, kLookGrey, kLookGrey, kLookBandB,
                                         kLookBandB}));
    EXPECT_EQ(view.rows()[0].textIcon, 11);
    // Of the two purchases only the 200 counts, and the loans add nothing to the expense, whether
    // open or settled.
    EXPECT_EQ(view.periodExpense(), 200);
}

// Each record is queried with the expense colour off and on. The setting changes the result only
// for true expenses; income and card payments keep their own colour, and transfers, cash
// withdrawals and loans stay black. An amount of zero is black even for income.
TEST_F(BasicViewTest, AmountColours) {
    struct Case {
        const char* name;
        DatRecord entry;
        int withoutExpenseColour, withExpenseColour;
    } cases[] = {
        {"cash income", Earn({2006, 5, 1}, 10), kAmountIncome, kAmountIncome},
        {"cash expense", Spend({2006, 5, 1}, 10), kAmountBlack, kAmountExpense},
        {"card purchase", Buy({2006, 5, 1}, u"신한", 10), kAmountBlack, kAmountExpense},
        {"cancelled purchase", Buy({2006, 5, 1}, u"신한", 10).Cancelled(), kAmountBlack,
         kAmountBlack},
        {"deposit", Bank({2006, 5, 1}, 0, u"이자", u"우리", 10), kAmountIncome, kAmountIncome},
        {"card payment", Bank({2006, 5, 1}, 1, kCardPayment, u"우리", 10), kAmountCardPayment,
         kAmountCardPayment},
        // A fee is an expense of its own: the amount keeps the colour of what it is.
        {"card payment with a fee", Bank({2006, 5, 1}, 1, kCardPayment, u"우리", 10).Fee(1),
         kAmountCardPayment, kAmountCardPayment},
        {"transfer with a fee",
         Bank({2006, 5, 1}, 2, u"계좌이체", u"우리", 10).ToAccount(u"농협").Fee(1), kAmountBlack,
         kAmountBlack},
        {"withdrawal to cash with a fee", Bank({2006, 5, 1}, 1, kCashWithdraw, u"우리", 10).Fee(1),
         kAmountBlack, kAmountBlack},
        {"deposit with a fee", Bank({2006, 5, 1}, 0, u"이자", u"우리", 10).Fee(1), kAmountIncome,
         kAmountIncome},
        {"expense from an account with a fee", Bank({2006, 5, 1}, 1, u"공과금", u"우리", 10).Fee(1),
         kAmountBlack, kAmountExpense},
        {"lend through an account with a fee",
         EntryMaker(kLoan, 0, 10, {2006, 5, 1}).Medium(1).Account(u"우리").Fee(1), kAmountBlack,
         kAmountBlack},
        {"zero income", Earn({2006, 5, 1}, 0), kAmountBlack, kAmountBlack},
        {"lend in cash", EntryMaker(kLoan, 0, 10, {2006, 5, 1}), kAmountBlack, kAmountBlack},
    };
    for (const Case& c : cases) {
        // Replacing the whole list leaves one record per query, so row 0 is the one under test.
        app.entries = {c.entry};
        for (int colour : {0, 1}) {
            app.settings.viewColorExpense = colour;
            // The query runs again after each change of the setting, because the colour is read
            // from the row that the query builds.
            ASSERT_EQ(Query(Months(2006, 5, 2006, 5)), 0);
            ASSERT_EQ(view.rows().size(), 1u);
            const RowStyle style = view.rows()[0].style;
            EXPECT_EQ(style.amountColour, colour ? c.withExpenseColour : c.withoutExpenseColour)
                << c.name << " ViewColorExpense " << colour;
        }
    }
    EXPECT_EQ(BasicView::TextColour({kLookBandB, kAmountIncome}, 6), kBlue);
    EXPECT_EQ(BasicView::TextColour({kLookBandB, kAmountCardPayment}, 6), kGreen);
    EXPECT_EQ(BasicView::TextColour({kLookBandB, kAmountExpense}, 6), kRed);
    // The colour belongs to the amount in column 6. The fee column next to it stays black, even on
    // an expense row.
    EXPECT_EQ(BasicView::TextColour({kLookBandB, kAmountExpense}, 5), kBlack);
}

TEST_F(BasicViewTest, RowCellsAndIcons) {
    app.cards.push_back(MakeCard(u"c3", 0, 1, 1, 1, 1, 1));
    // Adds six cards, a to f, at positions 3 to 8, so that the next card lands on position 9.
    // Changing the loop bounds would move it and change its expected icon.
    for (char16_t c = u'a'; c < u'g'; ++c) {
        app.cards.push_back(MakeCard(std::u16string(1, c), 1, 1, 1, 1, 1, 1));
    }
    app.cards.push_back(MakeCard(u"아홉째", 1, 1, 1, 1, 1, 1));  // position 9: icon 24 + 1
    app.entries = {
        Spend({2006, 5, 7}, 4500),
        Buy({2006, 5, 7}, u"국민", 12000).Place(u"이마트").Shift(1),
        Buy({2006, 5, 7}, u"없는카드", 1),
        Buy({2006, 5, 7}, u"아홉째", 2),
        Bank({2006, 5, 8}, 2, u"계좌이체", u"농협", 50000).ToAccount(u"우리").Fee(500).Place(u"x"),
        Bank({2006, 5, 8}, 0, u"이자", u"없는계좌", 3),
        EntryMaker(kLoan, 0, 100000, {2006, 5, 9}).Counterpart(u"홍길동").Memo(u"급전").Fee(9),
        EntryMaker(kLoan, 1, 100000, {2006, 5, 9}).Counterpart(u"김").Medium(1).Fee(900),
    };
    ASSERT_EQ(Query(Months(2006, 5, 2006, 5)), 0);
    // Account rows show a fee, "0" when there is none, while cash and card rows leave the cell
    // blank. A loan shows its fee only when it goes through an account: Fee(9) on the cash loan is
    // left out, Fee(900) with Medium(1) is shown. A transfer names both accounts and does not show
    // its place, and the colon after a loan's counterpart stays even without a memo.
    EXPECT_EQ(test::AllCells(view.rows()),
              (std::vector<Cells>{
                  {"", "05.07", "식비", "식당", "점심", "", "4,500"},
                  {"", "05.07", "식비", "이마트", "마트", "", "12,000"},
                  {"", "05.07", "식비", "", "마트", "", "1"},
                  {"", "05.07", "식비", "", "마트", "", "2"},
                  {"", "05.08", "계좌이체", "", "농협-우리", "500", "50,000"},
                  {"", "05.08", "이자", "", "없는계좌", "0", "3"},
                  {"", "05.09", "", "", "홍길동:급전", "", "100,000"},
                  {"", "05.09", "", "", "김:", "900", "100,000"},
              }));
    std::vector<int> icons, textIcons;
    for (const BasicViewRow& r : view.rows()) {
        icons.push_back(r.icon);
        textIcons.push_back(r.textIcon);
    }
    // A known card or account gets an icon from its list position, so positions 1 and 9 both
    // expect 25. A name that is not registered falls back to the general card or account icon, and
    // the row is still listed.
    EXPECT_EQ(icons, (std::vector<int>{kIconCash, 25, kIconCard, 25, 17, kIconAccount, kIconLoan,
                                       kIconLoan}));
    // The second icon depends on the entry's state or direction: 12 for the shifted purchase, 6
    // for the transfer, 4 for the deposit, 7 and 8 for the two loan directions, and 0 for plain
    // cash and card entries.
    EXPECT_EQ(textIcons, (std::vector<int>{0, 12, 0, 0, 6, 4, 7, 8}));
}

// In the short plain list the text column gives up 12 from the tenth row on, 98 to 86, and takes
// over the 20 of the icon column when icons are off. The detailed list has fixed widths. The
// totals list depends on the row count alone and changes at 10 rows, while the by-category columns
// change at 12.
TEST_F(BasicViewTest, ColumnWidthsFollowTheRowCount) {
    struct Case {
        int mode;
        bool detailed, icons;
        std::size_t rows;
        std::vector<int> widths;
        std::array<int, 4> totals;
    } cases[] = {
        {BasicView::kBasic, false, true, 9, {20, 50, 0, 0, 98, 0, 70}, {0, 148, 90, 0}},
        {BasicView::kBasic, false, true, 10, {20, 50, 0, 0, 86, 0, 70}, {0, 136, 90, 14}},
        {BasicView::kBasic, false, false, 9, {0, 50, 0, 0, 118, 0, 70}, {0, 148, 90, 0}},
        {BasicView::kBasic, false, false, 10, {0, 50, 0, 0, 106, 0, 70}, {0, 136, 90, 14}},
        {BasicView::kBasic, true, true, 10, {20, 50, 80, 60, 100, 50, 70}, {0, 136, 90, 14}},
        {BasicView::kBasic, true, false, 9, {0, 50, 80, 60, 100, 50, 70}, {0, 148, 90, 0}},
        {BasicView::kByCategory, false, true, 11, {0, 168, 70}, {0, 136, 90, 14}},
        {BasicView::kByCategory, false, true, 12, {0, 156, 70}, {0, 136, 90, 14}},
    };
    for (const Case& c : cases) {
        // Rows of one day each, so that the widths come from a real query.
        app.entries.clear();
        // By category, the single expense category adds a heading and a subtotal, so 11 rows need
        // 9 entries.
        const std::size_t entries = c.mode == BasicView::kBasic ? c.rows : c.rows - 2;
        for (std::size_t i = 0; i < entries; ++i) app.entries.push_back(Spend({2006, 5, 1}, 1));
        ASSERT_EQ(Query(Months(2006, 5, 2006, 5), c.mode), 0);
        ASSERT_EQ(view.rows().size(), c.rows);
        EXPECT_EQ(view.Widths(c.detailed, c.icons), c.widths) << c.rows << " rows";
        EXPECT_EQ(BasicView::TotalsWidths(c.rows), c.totals) << c.rows << " rows";
    }
}

// Income groups come first, then expense groups, then bank fees as a group of their own.
// Categories without entries in the period get no heading.
TEST_F(BasicViewTest, ByCategoryHeadingsEntriesAndSubtotals) {
    app.entries = {
        Earn({2006, 5, 25}, 3000000),
        Spend({2006, 5, 7}, 4500),
        Bank({2006, 5, 10}, 0, u"급여", u"우리", 100),
        Bank({2006, 5, 11}, 1, u"식비", u"농협", 12000).Fee(800),
        Bank({2006, 5, 12}, 2, u"식비", u"농협", 5000).ToAccount(u"우리").Fee(500),
        Bank({2006, 5, 13}, 1, u"식비", u"농협", 20).Memo(u"메모"),
        Buy({2006, 5, 14}, u"신한", 999).Cancelled(),  // cancelled: counted nowhere
        Spend({2006, 6, 1}, 1),                        // outside the period
    };
    ASSERT_EQ(Query(Months(2006, 5, 2006, 5), BasicView::kByCategory), 0);
    // Within a group the rows are not sorted by date: 05.25 stands before 05.10, as in the stored
    // entries. An account entry shows its memo, or else its direction and account names. Fees stay
    // out of the category's sum: 4,500 + 12,000 + 5,000 + 20 = 21,520, while 800 + 500 = 1,300
    // goes to the fee group.
    EXPECT_EQ(test::AllCells(view.rows()), (std::vector<Cells>{
                                               {"", "급여", ""},
                                               {"", "05.25 월급", "3,000,000"},
                                               {"", "05.10 입:우리", "100"},
                                               {"", "합계", "3,000,100"},
                                               {"", "식비", ""},
                                               {"", "05.07 점심", "4,500"},
                                               {"", "05.11 출:농협", "12,000"},
                                               {"", "05.12 이:농협-우리", "5,000"},
                                               {"", "05.13 메모", "20"},
                                               {"", "합계", "21,520"},
                                               {"", "은행수수료", ""},
                                               {"", "05.11 출:농협", "800"},
                                               {"", "05.12 이:농협-우리", "500"},
                                               {"", "합계", "1,300"},
                                           }));
    // Read along with the rows above: 2 is the income heading, 3 the expense headings, 4 the
    // subtotals and 1 the entries between them.
    EXPECT_EQ(Looks(), (std::vector<int>{2, 1, 1, 4, 3, 1, 1, 1, 1, 4, 3, 1, 1, 4}));
    EXPECT_EQ(BasicView::Background(kLookSubtotal, 2), kTotal);
    EXPECT_EQ(BasicView::Background(kLookSubtotal, 1), kWhite);
    EXPECT_EQ(BasicView::Background(kLookIncomeHeading, 0), (Rgb{120, 120, 255}));
    EXPECT_EQ(BasicView::Background(kLookExpenseHeading, 2), (Rgb{255, 120, 120}));
    // The totals list is not used in this mode.
    const auto totals = view.TotalsRows();
    EXPECT_TRUE(totals[0][1].empty());
    EXPECT_TRUE(totals[1][1].empty());
    // Stays 0 although the income group sums to 3,000,100: in this mode the sums appear only in
    // the subtotal rows.
    EXPECT_EQ(view.periodIncome(), 0);
}

// The filter applies before grouping, so the cash entry of the same category reaches neither the
// rows nor the subtotal of 300.
TEST_F(BasicViewTest, ByCategoryKindFilterAndAnEmptyPeriod) {
    app.entries = {Spend({2006, 5, 7}, 4500), Buy({2006, 5, 8}, u"신한", 300)};
    ASSERT_EQ(Query(Months(2006, 5, 2006, 5), BasicView::kByCategory, 1 << kCard), 0);
    EXPECT_EQ(
        test::AllCells(view.rows()),
        (std::vector<Cells>{{"", "식비", ""}, {"", "05.08 마트", "300"}, {"", "합계", "300"}}));
    // A period without entries is not an error: the query returns 0 and clears the rows of the
    // previous one.
    ASSERT_EQ(Query(Months(2006, 4, 2006, 4), BasicView::kByCategory), 0);
    EXPECT_TRUE(view.rows().empty());
}

}  // namespace
}  // namespace kov
