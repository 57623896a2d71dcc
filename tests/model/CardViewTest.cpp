/*
 * Checks the card list in its two modes: purchases by the date they were made, and statements by
 * the date they are paid. Tests fill the ledger's cards and entries, call Run with a month span
 * and a mode, and read cells, backgrounds and widths back from the view. Run may leave the
 * ledger's billing table sorted by payment day, but it must not alter the stored entries, which is
 * checked byte by byte. A refused period leaves both the rows and the mode as they were. The last
 * test needs no ledger, since the opening periods and year lists follow from today's date alone.
 */
#include "model/CardView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/model/ViewTestSupport.h"

namespace kov {
namespace {

using test::Buy;
using test::Cells;
using test::MakeAccount;
using test::MakeCard;
using test::Spend;

// Flag bit combined with the instalment count in one value: kInterestFree | 3 is 0x83, three
// instalments without interest.
constexpr int kInterestFree = 0x80;

// 신한 pays on the 25th for purchases from the 9th to the 8th; 국민, registered after it, on
// the 10th for the 11th to the 10th; 체크 is a check card on 우리.
class CardViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.cards = {MakeCard(u"신한", 0, 25, 9, 8, 9, 8), MakeCard(u"국민", 0, 10, 11, 10, 11, 10),
                     MakeCard(u"체크", 1, 0, 0, 0, 0, 0, u"우리")};
        app.accounts = {MakeAccount(u"우리", 0)};
    }

    // Gives one colour per row for a fixed column, so a whole column can be compared with a list.
    std::vector<Rgb> Backgrounds(int column) const {
        std::vector<Rgb> colours;
        for (std::size_t r = 0; r < view.rows().size(); ++r) {
            colours.push_back(view.Background(r, column));
        }
        return colours;
    }
    // Compares whole records rather than chosen fields, so that a bill date written into a stored
    // entry would show up.
    std::vector<test::Bytes> EntryBytes() const {
        std::vector<test::Bytes> bytes;
        for (const DatRecord& e : app.entries) bytes.push_back(test::BytesOf(e));
        return bytes;
    }

    test::TestLedger ledger;
    CLedgerApp& app = *ledger;
    CardView view;
};

// The first row of a pair has the date, text and payment day, the second the card, instalments and
// full amount. The day follows from the card's usage period: 05.03 lies before the 9th and is paid
// on 05.25, 05.31 lies after the 8th and is paid on 06.25. A check card shows the same-day label
// instead. Cancelled purchases and those with 0 instalments are dropped for credit cards but kept
// for the check card.
TEST_F(CardViewTest, ByPurchaseDateListsEachPurchaseOnTwoRows) {
    app.entries = {
        Buy({2006, 4, 30}, u"신한", 1),  // before the period
        Buy({2006, 5, 3}, u"신한", 100000, u"TV").Instalments(kInterestFree | 3),
        Spend({2006, 5, 5}, 4500),  // not a card purchase
        Buy({2006, 5, 10}, u"체크", 30000, u"커피"),
        Buy({2006, 5, 12}, u"체크", 5000, u"환불").Cancelled().Instalments(0),  // still listed
        Buy({2006, 5, 15}, u"신한", 7000).Cancelled(),                          // not listed
        Buy({2006, 5, 16}, u"신한", 8000).Instalments(0),                       // not listed
        Buy({2006, 5, 17}, u"없는카드", 9000),                                  // not listed
        Buy({2006, 5, 20}, u"국민", 20000),
        Buy({2006, 5, 31}, u"신한", 10001, u"의자").Instalments(2),
        Buy({2006, 6, 1}, u"신한", 1),  // after the period
    };
    const std::vector<test::Bytes> before = EntryBytes();
    ASSERT_EQ(view.Run(app, {2006, 5, 2006, 5}, CardView::kByPurchase), 0);
    EXPECT_EQ(test::AllCells(view.rows()), (std::vector<Cells>{
                                               {"", "05.03", "TV", "05.25"},
                                               {"", "신한", "무이자 3개월", "100,000"},
                                               {"", "05.10", "커피", "당일"},
                                               {"", "체크", "", "30,000"},
                                               {"", "05.12", "환불", "당일"},
                                               {"", "체크", "", "5,000"},
                                               {"", "05.20", "마트", "06.10"},
                                               {"", "국민", "", "20,000"},
                                               {"", "05.31", "의자", "06.25"},
                                               {"", "신한", "2개월", "10,001"},
                                           }));
    // The band changes with each purchase, not each row, so both rows of a pair share a colour.
    const std::vector<Rgb> bands = {kWhite, kWhite, kGrey, kGrey,  kWhite,
                                    kWhite, kGrey,  kGrey, kWhite, kWhite};
    EXPECT_EQ(Backgrounds(0), bands);
    EXPECT_EQ(Backgrounds(3), bands);
    for (const ColourRow& r : view.rows()) EXPECT_EQ(r.text, kBlack);
    EXPECT_EQ(view.Widths(), (std::vector<int>{0, 55, 113, 70}));
    // The copies were billed, not the entries: no stored bill date changed.
    EXPECT_EQ(EntryBytes(), before);
}

// Statements run by payment day, not by card registration: the 10th comes before the 25th although
// its card was registered second. Each has a heading, its lines and a total. 100,000 in three
// parts is 33,334 + 33,333 + 33,333, the remainder going to the first. A shift moves the bill by
// whole months: the purchase of 20 March would be paid in April, and Shift(2) makes that June,
// where the total is 1,000 + 33,334 + 7,000 = 41,334.
TEST_F(CardViewTest, ByPaymentDateListsStatementsInPayDayOrder) {
    app.entries = {
        Buy({2006, 3, 20}, u"신한", 1000, u"이월").Shift(2),  // moved into June
        Buy({2006, 5, 10}, u"신한", 100000, u"TV").Instalments(kInterestFree | 3),
        Buy({2006, 5, 12}, u"체크", 30000, u"커피"),    // a check card is never billed
        Buy({2006, 5, 14}, u"신한", 5000).Cancelled(),  // nor a cancelled purchase
        Buy({2006, 5, 20}, u"국민", 20000),
        Buy({2006, 6, 1}, u"신한", 7000, u"커피"),
        Buy({2006, 6, 15}, u"국민", 50000, u"냉장고").Instalments(2),
        Buy({2006, 9, 1}, u"신한", 1),                         // paid after the last month
        Buy({2006, 10, 1}, u"신한", 2000, u"당김").Shift(-2),  // moved into August
    };
    const std::vector<test::Bytes> before = EntryBytes();
    ASSERT_EQ(view.Run(app, {2006, 6, 2006, 8}, CardView::kByPayment), 0);
    EXPECT_EQ(test::AllCells(view.rows()), (std::vector<Cells>{
                                               {"", "06년 6월 10일 국민", ""},
                                               {"", "05.20  마트", "20,000"},
                                               {"", "", "20,000"},
                                               {"", "06년 6월 25일 신한", ""},
                                               {"", "03.20  이월", "1,000"},
                                               {"", "05.10  TV (무3)", "33,334"},
                                               {"", "06.01  커피", "7,000"},
                                               {"", "", "41,334"},
                                               {"", "06년 7월 10일 국민", ""},
                                               {"", "06.15  냉장고 (2)", "25,000"},
                                               {"", "", "25,000"},
                                               {"", "06년 7월 25일 신한", ""},
                                               {"", "05.10  TV (무3)", "33,333"},
                                               {"", "", "33,333"},
                                               {"", "06년 8월 10일 국민", ""},
                                               {"", "06.15  냉장고 (2)", "25,000"},
                                               {"", "", "25,000"},
                                               {"", "06년 8월 25일 신한", ""},
                                               {"", "05.10  TV (무3)", "33,333"},
                                               {"", "10.01  당김", "2,000"},
                                               {"", "", "35,333"},
                                           }));
    // Headings grey, purchases white, a total coloured in its amount column only.
    const std::vector<Rgb> amount = {kGrey,  kWhite, kTotal, kGrey,  kWhite, kWhite, kWhite,
                                     kTotal, kGrey,  kWhite, kTotal, kGrey,  kWhite, kTotal,
                                     kGrey,  kWhite, kTotal, kGrey,  kWhite, kWhite, kTotal};
    EXPECT_EQ(Backgrounds(2), amount);
    std::vector<Rgb> text = amount;
    // The other columns expect the same colours with the total's replaced by white, so their list
    // is derived from the amount column's.
    for (Rgb& c : text) c = c == kTotal ? kWhite : c;
    EXPECT_EQ(Backgrounds(1), text);
    EXPECT_EQ(Backgrounds(0), text);
    EXPECT_EQ(view.Widths(), (std::vector<int>{0, 156, 70}));
    // The table is left sorted by payment day; the entries are untouched.
    ASSERT_EQ(app.billing.size(), 2u);
    // The card registered second now stands first in the table, which has no entry for the check
    // card. Code that uses the table after a run cannot rely on registration order.
    EXPECT_EQ(app.billing[0].name, u"국민");
    EXPECT_EQ(EntryBytes(), before);
}

// A usage period from the 1st to the 30th, paid on the 1st, covers the two months before the
// payment month and overlaps the next one: each instalment goes to the earliest month that
// covers it, also when the statement's month is the first one asked.
TEST_F(CardViewTest, AStatementIsTheSameWhateverMonthsAreAskedWithIt) {
    app.cards = {MakeCard(u"겹침", 0, 1, 1, 30, 1, 30)};
    // The first instalment falls in May and the second in June. If a query for June alone put the
    // first one there too, because May was not asked, June would total 1,000 instead of 500.
    app.entries = {Buy({2006, 4, 10}, u"겹침", 1000, u"두번").Instalments(2)};
    const std::vector<Cells> june = {
        {"", "06년 6월 1일 겹침", ""}, {"", "04.10  두번 (2)", "500"}, {"", "", "500"}};
    ASSERT_EQ(view.Run(app, {2006, 6, 2006, 6}, CardView::kByPayment), 0);
    EXPECT_EQ(test::AllCells(view.rows()), june);
    ASSERT_EQ(view.Run(app, {2006, 5, 2006, 6}, CardView::kByPayment), 0);
    const std::vector<Cells> both = test::AllCells(view.rows());
    // Stops the test before the iterator arithmetic below if the list is shorter. May takes the
    // first three rows (heading, line, total) and June the last three.
    ASSERT_EQ(both.size(), 6u);
    EXPECT_EQ(both[0], (Cells{"", "06년 5월 1일 겹침", ""}));
    EXPECT_EQ(std::vector<Cells>(both.begin() + 3, both.end()), june);
}

// Having no statements is a normal result: Run returns 0 with an empty list. The same purchase
// still gets its two rows by purchase date.
TEST_F(CardViewTest, WithoutACreditCardNothingIsBilled) {
    app.cards = {MakeCard(u"체크", 1, 0, 0, 0, 0, 0, u"우리")};
    app.entries = {Buy({2006, 5, 10}, u"체크", 30000)};
    ASSERT_EQ(view.Run(app, {2006, 5, 2006, 6}, CardView::kByPayment), 0);
    EXPECT_TRUE(view.rows().empty());
    ASSERT_EQ(view.Run(app, {2006, 5, 2006, 6}, CardView::kByPurchase), 0);
    EXPECT_EQ(view.rows().size(), 2u);
}

// The mode has to stay with the rows it describes, since one mode lays them out in four columns
// and the other in three. The refused call asks for the other mode to show that neither changes.
TEST_F(CardViewTest, ABadPeriodKeepsTheListAndItsMode) {
    app.entries = {Buy({2006, 5, 10}, u"체크", 30000)};
    ASSERT_EQ(view.Run(app, {2006, 5, 2006, 5}, CardView::kByPurchase), 0);
    EXPECT_EQ(view.Run(app, {2006, 6, 2006, 5}, CardView::kByPayment), kBadPeriod);
    EXPECT_EQ(view.listMode(), CardView::kByPurchase);
    EXPECT_EQ(view.rows().size(), 2u);
}

// The text column loses 12 once the list is too long: from 12 rows in the normal size in both
// modes, and from 15 by payment date when enlarged. By purchase date the counts are even, as rows
// come in pairs.
TEST_F(CardViewTest, TheVariableColumnNarrowsForTheScrollBar) {
    struct Case {
        int mode;
        std::size_t rows;
        bool enlarged;
        std::vector<int> widths;
    } cases[] = {
        {CardView::kByPurchase, 10, false, {0, 55, 113, 70}},
        {CardView::kByPurchase, 12, false, {0, 55, 101, 70}},
        {CardView::kByPurchase, 14, true, {0, 55, 113, 70}},
        {CardView::kByPurchase, 16, true, {0, 55, 101, 70}},
        {CardView::kByPayment, 11, false, {0, 168, 70}},
        {CardView::kByPayment, 12, false, {0, 156, 70}},
        {CardView::kByPayment, 14, true, {0, 168, 70}},
        {CardView::kByPayment, 15, true, {0, 156, 70}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CardView::Widths(c.mode, c.rows, c.enlarged), c.widths)
            << c.mode << " " << c.rows << " " << c.enlarged;
    }
    // Six purchases by a query.
    for (int d = 1; d <= 6; ++d) app.entries.push_back(Buy({2006, 5, d}, u"체크", d));
    // Six purchases make 12 rows, the first count in the table above that narrows the column from
    // 113 to 101.
    ASSERT_EQ(view.Run(app, {2006, 5, 2006, 5}, CardView::kByPurchase), 0);
    EXPECT_EQ(view.Widths()[2], 101);
}

// The card list opens on the month before today to the month after, so the year must change at
// both ends: January 2007 starts in December 2006, and December 2006 ends in January 2007. Its
// year list begins one year ahead of today, which covers that later month; five years are offered
// in descending order.
TEST(CardViewOpening, PeriodAndYearsAroundToday) {
    struct Case {
        Date today;
        MonthSpan span;
        int firstYear;
    } cases[] = {
        {{2007, 1, 15}, {2006, 12, 2007, 2}, 2008},
        {{2006, 12, 3}, {2006, 11, 2007, 1}, 2007},
        {{2006, 5, 17}, {2006, 4, 2006, 6}, 2007},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AroundMonthSpan(c.today), c.span);
        const std::vector<int> years = CardViewYears(c.today);
        EXPECT_EQ(years, (std::vector<int>{c.firstYear, c.firstYear - 1, c.firstYear - 2,
                                           c.firstYear - 3, c.firstYear - 4}));
    }
    EXPECT_EQ(CurrentMonthSpan({2007, 1, 15}), (MonthSpan{2007, 1, 2007, 1}));
    // The basic list opens on the current month alone, so its five years begin with today's year
    // and not the next one.
    EXPECT_EQ(BasicViewYears({2007, 1, 15}), (std::vector<int>{2007, 2006, 2005, 2004, 2003}));
}

}  // namespace
}  // namespace kov
