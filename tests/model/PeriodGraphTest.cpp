/*
 * Checks how ledger entries turn into the bar graph of a month or a year. Entries go straight into
 * the ledger's list, ComputeMonthGraph or ComputeYearGraph turns them into a PeriodGraph with its
 * text lines and scale, and DrawPeriodGraph turns that into drawing operations, which are compared
 * by colour, pixel rectangle and order. Stored view levels must be set before the compute call,
 * since that is where the scale index is chosen. OpeningPeriodGraph supplies the graph without
 * entries, for the state before viewing and for the scale buttons.
 */
#include "model/PeriodGraph.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/BuiltinData.h"
#include "tests/core/LedgerBuilder.h"
#include "tests/model/GraphTestSupport.h"

namespace kov {
namespace {

using test::EntryMaker;
using test::Rect;
using test::RectanglesIn;

class PeriodGraphTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs on a ledger that
    // did not start.
    void SetUp() override { ASSERT_EQ(ledger.Start(), 0); }
    // Appends directly instead of going through AddEntry, so the list keeps the order of the
    // calls, whatever their dates.
    void Spend(Date day, std::int32_t amount) {
        app.entries.push_back(EntryMaker(kCash, cash::kExpense, amount, day).Category(u"식비"));
    }
    void Earn(Date day, std::int32_t amount) {
        app.entries.push_back(EntryMaker(kCash, cash::kIncome, amount, day).Category(u"급여"));
    }
    test::TestLedger ledger;
    // Bound from ledger, so it has to stay declared after it: members are initialised in
    // declaration order.
    CLedgerApp& app = *ledger;
};

// The bar of day d in the upper or lower panel for a height.
GraphOp DayBar(int d, int h, Rgb colour) {
    // Days 1 to 16 fill the upper panel and 17 to 31 the lower one, both from column 0. Day 20 is
    // column 3: x from 82 to 90, standing on y 228.
    const int column = d <= 16 ? d - 1 : d - 17;
    const int base = d <= 16 ? 130 : 228;
    return Rect(46 + 12 * column, base - h, 54 + 12 * column, base, colour);
}

TEST_F(PeriodGraphTest, AnEmptyMonthShowsRedStubsUpToItsLastDay) {
    const struct {
        const char* name;
        int year, month, days;
    } cases[] = {
        {"February", 2006, 2, 28},  {"February of a leap year", 2008, 2, 29},
        {"April", 2006, 4, 30},     {"May", 2006, 5, 31},
        {"December", 2006, 12, 31},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PeriodGraph g = ComputeMonthGraph(app, c.year, c.month);
        EXPECT_EQ(g.daysInMonth, c.days);
        EXPECT_EQ(g.lines, std::vector<std::u16string>{u"일별 내역이 존재하지 않습니다"});
        EXPECT_FALSE(g.linesEnabled);
        // Not the 50,000 a month with entries gets from the same settings: an empty month has its
        // own scale.
        EXPECT_EQ(g.Scale(), 20000);
        const GraphPicture p = DrawPeriodGraph(g);
        std::vector<GraphOp> want;
        for (int d = 1; d <= c.days; ++d) want.push_back(DayBar(d, 2, kExpenseColour));
        const std::vector<GraphOp> red = RectanglesIn(p, kExpenseColour);
        // Comparing the whole list also proves that no stub follows the last day, such as a 29th
        // in February 2006.
        EXPECT_EQ(red, want);
        // The lower panel still numbers its days up to 31.
        EXPECT_EQ(test::TextsOf(p)[15].text, u"31");
    }
}

TEST_F(PeriodGraphTest, TheLabelsNameThePanelsInThousandsOrTenThousands) {
    const struct {
        int level;
        // The middle label is half the scale with the fraction dropped: at level 2 half of 50,000
        // is 25,000, or 2.5 in units of 10,000, shown as 2.
        std::vector<std::u16string> labels;  // bottom, middle, top, then the unit
    } cases[] = {
        {0, {u"0", u"5", u"10", u"(천)"}},
        {1, {u"0", u"1", u"2", u"(만)"}},
        {2, {u"0", u"2", u"5", u"(만)"}},
        {8, {u"0", u"250", u"500", u"(만)"}},
    };
    // One entry is needed, because an empty month ignores the stored level.
    Spend({2006, 5, 3}, 1000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        app.settings.viewMonthLevel = c.level;
        const GraphPicture p = DrawPeriodGraph(ComputeMonthGraph(app, 2006, 5));
        const std::vector<GraphOp> texts = test::TextsOf(p);
        // 16 day numbers come first, then four texts for each of the two panels.
        ASSERT_EQ(texts.size(), 16u + 8u);
        for (int panel = 0; panel < 2; ++panel) {
            const int base = panel == 0 ? 124 : 222;
            for (int n = 0; n < 3; ++n) {
                const GraphOp& t = texts[std::size_t(16 + 4 * panel + n)];
                EXPECT_EQ(t.text, c.labels[std::size_t(n)]);
                // Packing the corners into rectangles of one colour compares all four in a single
                // check. Labels lie 40 pixels apart, half the 80 pixels of a full scale.
                EXPECT_EQ(Rect(t.x1, t.y1, t.x2, t.y2, kBlack),
                          Rect(0, base - 40 * n, 36, base + 20 - 40 * n, kBlack));
                EXPECT_EQ(t.align, TextAlign::Right);
            }
            const GraphOp& unit = texts[std::size_t(19 + 4 * panel)];
            EXPECT_EQ(unit.text, c.labels[3]);
            EXPECT_EQ(unit.x1, 4);
            EXPECT_EQ(unit.y1, base);
        }
    }
}

TEST_F(PeriodGraphTest, BarHeightsFollowTheScale) {
    const struct {
        const char* name;
        int day;
        std::int32_t expense;
        // Height is amount * 80 / scale: 1,249 at 50,000 gives 1.998, cut to 1, and 600 gives
        // 0.96, cut to 0. 60,000 would give 96 but stops at 82. A small expense may thus have no
        // height, while a day with nothing keeps its 2-pixel stub.
        int height;
    } cases[] = {
        {"over the scale: 2 pixels above the panel", 5, 60000, 82},
        {"exactly the scale", 6, 50000, 80},
        {"in proportion, truncated", 20, 1249, 1},
        {"below one pixel", 21, 600, 0},
        // A day's expense below 0 (a card fee refunded) would reach into the panel below.
        {"below 0: as nothing", 22, -30000, 2},
    };
    for (const auto& c : cases) Spend({2006, 5, c.day}, c.expense);
    const PeriodGraph g = ComputeMonthGraph(app, 2006, 5);  // level 2: 50,000
    ASSERT_EQ(g.Scale(), 50000);
    const std::vector<GraphOp> red = RectanglesIn(DrawPeriodGraph(g), kExpenseColour);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Red rectangles come in day order, one per day, so day - 1 is the index. That holds here
        // because there is no income to change the drawing.
        EXPECT_EQ(red[std::size_t(c.day - 1)], DayBar(c.day, c.height, kExpenseColour));
    }
    EXPECT_EQ(red[6], DayBar(7, 2, kExpenseColour));  // a day without entries
}

TEST_F(PeriodGraphTest, TheShorterBarIsDrawnInFront) {
    Earn({2006, 5, 1}, 30000);
    Spend({2006, 5, 1}, 10000);
    Earn({2006, 5, 2}, 10000);
    Spend({2006, 5, 2}, 30000);
    const PeriodGraph g = ComputeMonthGraph(app, 2006, 5);
    EXPECT_EQ(g.lines,
              (std::vector<std::u16string>{u" 1일  30,000 / 10,000", u" 2일  10,000 / 30,000"}));
    const GraphPicture p = DrawPeriodGraph(g);
    // Keeps the bars of days 1 and 2 only: their columns start at x 46 and 58, and y 130 is the
    // foot of the upper panel.
    const auto bars = test::OpsWhere(p, [](const GraphOp& op) {
        return op.kind == GraphOpKind::Rectangle && op.x1 >= 46 && op.x1 <= 58 && op.y2 == 130;
    });
    // Income of both days, expense of both, then day 2's income again.
    EXPECT_EQ(bars,
              (std::vector<GraphOp>{DayBar(1, 48, kIncomeColour), DayBar(2, 16, kIncomeColour),
                                    DayBar(1, 16, kExpenseColour), DayBar(2, 48, kExpenseColour),
                                    DayBar(2, 16, kIncomeColour)}));
}

// An opening graph has no bars at all, not even the stubs of an empty month.
TEST_F(PeriodGraphTest, BeforeViewOnlyTheGridIsDrawn) {
    for (PeriodMode mode : {PeriodMode::Month, PeriodMode::Year}) {
        const PeriodGraph g = OpeningPeriodGraph(mode);
        const GraphPicture p = DrawPeriodGraph(g);
        EXPECT_TRUE(RectanglesIn(p, kExpenseColour).empty());
        EXPECT_TRUE(RectanglesIn(p, kIncomeColour).empty());
        EXPECT_EQ(g.Scale(), mode == PeriodMode::Month ? 50000 : 1000000);
    }
}

TEST_F(PeriodGraphTest, TheScaleButtonsStopAtTheTablesEnds) {
    const struct {
        PeriodMode mode;
        int index;
        bool larger;
        bool changes;
        int after;
    } cases[] = {
        {PeriodMode::Month, 8, true, false, 8}, {PeriodMode::Month, 0, false, false, 0},
        {PeriodMode::Month, 7, true, true, 8},  {PeriodMode::Month, 1, false, true, 0},
        {PeriodMode::Year, 7, true, false, 7},  {PeriodMode::Year, 0, false, false, 0},
        {PeriodMode::Year, 6, true, true, 7},
    };
    for (const auto& c : cases) {
        PeriodGraph g = OpeningPeriodGraph(c.mode);
        g.scaleIndex = c.index;
        // The return value tells whether the index moved; at either end it is false and the index
        // stays.
        EXPECT_EQ(c.larger ? g.ScaleLarger() : g.ScaleSmaller(), c.changes);
        EXPECT_EQ(g.scaleIndex, c.after);
    }
}

// The entries are added out of date order on purpose of the check: the lines must still come by
// month.
TEST_F(PeriodGraphTest, TheYearCountsEveryMonthAndDrawsNothingForAnEmptyOne) {
    Spend({2006, 1, 31}, 500000);
    Earn({2006, 12, 1}, 2000000);
    Spend({2005, 12, 31}, 7);   // another year
    Spend({2006, 2, 1}, -100);  // below 0: listed, but no bar below the panel
    const PeriodGraph g = ComputeYearGraph(app, 2006);
    EXPECT_EQ(g.lines, (std::vector<std::u16string>{u" 1월  0 / 500,000", u" 2월  0 / -100",
                                                    u"12월  2,000,000 / 0"}));
    // A full scale is 160 pixels here, twice a month panel, so 500,000 gives 80 (220 up to 140).
    ASSERT_EQ(g.Scale(), 1000000);
    const GraphPicture p = DrawPeriodGraph(g);
    const std::vector<GraphOp> blue = RectanglesIn(p, kIncomeColour);
    const std::vector<GraphOp> red = RectanglesIn(p, kExpenseColour);
    // Months without a figure still yield a rectangle of no height, so index 11 is December. Month
    // m starts at x 46 + 16 * (m - 1), income in the first 6 pixels and expense in the next 6.
    ASSERT_EQ(blue.size(), 12u);
    ASSERT_EQ(red.size(), 12u);
    EXPECT_EQ(red[0], Rect(52, 140, 58, 220, kExpenseColour));
    EXPECT_EQ(blue[11], Rect(222, 58, 228, 220, kIncomeColour));  // over the scale: 162
    EXPECT_EQ(blue[0], Rect(46, 220, 52, 220, kIncomeColour));    // nothing: no height
    EXPECT_EQ(red[1], Rect(68, 220, 74, 220, kExpenseColour));
    // An empty year: the fixed scale and its line.
    const PeriodGraph empty = ComputeYearGraph(app, 2004);
    EXPECT_EQ(empty.lines, std::vector<std::u16string>{u"월별 내역이 존재하지 않습니다"});
    EXPECT_EQ(empty.Scale(), 500000);
}

TEST_F(PeriodGraphTest, AStoredLevelOutsideTheTableTakesItsEnd) {
    // Gives both the month and the year an entry, since the fixed scale of an empty period would
    // hide the stored level.
    Spend({2006, 5, 3}, 1000);
    app.settings.viewMonthLevel = 40;
    app.settings.viewYearLevel = -3;
    EXPECT_EQ(ComputeMonthGraph(app, 2006, 5).scaleIndex, 8);
    EXPECT_EQ(ComputeYearGraph(app, 2006).scaleIndex, 0);
}

}  // namespace
}  // namespace kov
