/*
 * Checks the shares of a period's categories and the pie drawn from them. The tests put entries
 * into a ledger, have ComputeCategoryGraph sum them over a span of months, and compare the list
 * lines, the picture from DrawCategoryGraph, or both. The picture is read as drawing operations,
 * with the pie reduced to one colour per degree, clockwise from the top. The expected numbers rest
 * on two roundings: a share goes up to a whole percent, a slice down to a whole degree.
 */
#include "model/CategoryGraph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/BuiltinData.h"
#include "tests/core/LedgerBuilder.h"
#include "tests/model/GraphTestSupport.h"

namespace kov {
namespace {

using test::EntryMaker;

// Entries are appended straight to app.entries without being registered, so a test sets up nothing
// but the list. app is bound to the object inside ledger, so ledger has to stay declared before
// it: members are initialised in declaration order.
class CategoryGraphTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(ledger.Start(), 0); }
    // The default day lies in the month that March() asks for.
    void Spend(std::u16string_view category, std::int32_t amount, Date day = {2006, 3, 10}) {
        app.entries.push_back(EntryMaker(kCash, cash::kExpense, amount, day).Category(category));
    }
    CategoryGraph March(ShareKind kind = ShareKind::Expense) {
        return ComputeCategoryGraph(app, 2006, 3, 2006, 3, kind);
    }
    test::TestLedger ledger;
    CLedgerApp& app = *ledger;
};

// The pie's spokes, the last 360 two-pixel lines from the centre: the colour at each degree.
std::vector<Rgb> SliceColours(const GraphPicture& p) {
    const std::vector<GraphOp> spokes = test::OpsWhere(p, [](const GraphOp& op) {
        return op.kind == GraphOpKind::Line && op.x1 == 150 && op.y1 == 155 && op.width == 2;
    });
    EXPECT_GE(spokes.size(), 360u);
    std::vector<Rgb> colours;
    // A picture can hold two full turns of spokes, 720 lines. Later lines cover earlier ones, so
    // the last turn is the one that shows.
    for (std::size_t j = spokes.size() - 360; j < spokes.size(); ++j)
        colours.push_back(spokes[j].colour);
    return colours;
}

std::vector<GraphOp> PercentLabels(const GraphPicture& p) {
    // Legend texts are bare names, so the percent sign picks out the labels on the pie. They come
    // in drawing order.
    return test::OpsWhere(p, [](const GraphOp& op) {
        return op.kind == GraphOpKind::Text && op.text.ends_with(u"%");
    });
}

TEST_F(CategoryGraphTest, ThreeEqualCategoriesTake34PercentEach) {
    for (auto name : {u"식비", u"교통비", u"통신비"}) Spend(name, 10000);
    const CategoryGraph g = March();
    // 10,000 of 30,000 is 33.3 %, rounded up to 34.
    EXPECT_EQ(g.lines, (std::vector<std::u16string>{u"식비  34%  10,000", u"교통비  34%  10,000",
                                                    u"통신비  34%  10,000"}));
    const GraphPicture p = DrawCategoryGraph(g);
    const std::vector<Rgb> colours = SliceColours(p);
    // 34 % is 122.4 degrees, cut to 122, so the slices start at 0, 122 and 244. The third would
    // run to 365 and stops at 359.
    const struct {
        int degree;
        Rgb colour;
    } slices[] = {{0, kPieColours[0]},   {121, kPieColours[0]}, {122, kPieColours[1]},
                  {243, kPieColours[1]}, {244, kPieColours[2]}, {359, kPieColours[2]}};
    for (const auto& s : slices) {
        SCOPED_TRACE(s.degree);
        EXPECT_EQ(colours[std::size_t(s.degree)], s.colour);
    }
    // At 61.2, 183.6 and 306 degrees, about 47 pixels out, centred in 40 x 40 boxes.
    const std::vector<GraphOp> labels = PercentLabels(p);
    ASSERT_EQ(labels.size(), 3u);
    // The first box is centred on (191, 133), 41 right of and 22 above the pie's centre. Its angle
    // is the middle of the slice: 17 % of 360 is 61.2.
    const int boxes[3][4] = {{171, 113, 211, 153}, {128, 181, 168, 221}, {92, 108, 132, 148}};
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(labels[k].text, u"34%");
        EXPECT_EQ(labels[k].align, TextAlign::Centre);
        EXPECT_EQ((std::array{labels[k].x1, labels[k].y1, labels[k].x2, labels[k].y2}),
                  (std::array{boxes[k][0], boxes[k][1], boxes[k][2], boxes[k][3]}));
    }
}

TEST_F(CategoryGraphTest, NoLabelFromTheFirstCategoryBelowTenPercent) {
    // The total is 10,000, so the shares are exact: 46, 45 and 9 %.
    Spend(u"식비", 4600);
    Spend(u"교통비", 4500);
    Spend(u"통신비", 900);  // 9 %
    const GraphPicture p = DrawCategoryGraph(March());
    const std::vector<GraphOp> labels = PercentLabels(p);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].text, u"46%");
    EXPECT_EQ(labels[1].text, u"45%");
    // Its slice is there all the same: 32 degrees from 327 on.
    const std::vector<Rgb> colours = SliceColours(p);
    // 46 % gives 165 degrees (165.6 cut) and 45 % gives 162, so the third slice starts at 327. Its
    // 32 degrees (32.4 cut) end at 358, and 359 keeps the panel's colour.
    EXPECT_EQ(colours[327], kPieColours[2]);
    EXPECT_EQ(colours[358], kPieColours[2]);
    EXPECT_EQ(colours[359], kPanelColour);
}

TEST_F(CategoryGraphTest, TheSeventhCategoryIsListedOnly) {
    const std::u16string_view names[] = {u"식비",   u"교통비", u"통신비", u"의료비",
                                         u"교육비", u"보험료", u"공과금"};
    // The amounts fall by 1 from 10,000 to 9,994, so the order is the same by entry and by size.
    // Each share is about 14.3 %, shown as 15, which makes 54 degrees.
    for (std::size_t k = 0; k < 7; ++k) Spend(names[k], 10000 - std::int32_t(k));
    const CategoryGraph g = March();
    ASSERT_EQ(g.lines.size(), 7u);
    EXPECT_TRUE(g.lines[6].starts_with(u"공과금  15%"));
    const GraphPicture p = DrawCategoryGraph(g);
    const std::vector<GraphOp> texts = test::TextsOf(p);
    std::vector<std::u16string> legend;
    for (const GraphOp& t : texts) {
        // Legend names are told from the other texts by their left edge.
        if (t.x1 == 32) legend.push_back(t.text);
    }
    EXPECT_EQ(legend, std::vector<std::u16string>(names, names + 6));
    EXPECT_EQ(PercentLabels(p).size(), 6u);
    // Six slices of 54 degrees; the rest is cream.
    const std::vector<Rgb> colours = SliceColours(p);
    EXPECT_EQ(colours[323], kPieColours[5]);
    EXPECT_EQ(colours[324], kPanelColour);
    EXPECT_EQ(colours[359], kPanelColour);
}

TEST_F(CategoryGraphTest, PercentsOverAHundredCutTheLastSlice) {
    // 66.7 and 33.3 % both round up, which makes 101 % in all.
    Spend(u"식비", 2);
    Spend(u"교통비", 1);  // 67 % and 34 %: 241 + 122 degrees, cut at 359
    const std::vector<Rgb> colours = SliceColours(DrawCategoryGraph(March()));
    EXPECT_EQ(colours[240], kPieColours[0]);
    EXPECT_EQ(colours[241], kPieColours[1]);
    EXPECT_EQ(colours[359], kPieColours[1]);
}

TEST_F(CategoryGraphTest, APeriodThatEndsBeforeItStartsIsRefused) {
    Spend(u"식비", 1000);
    const CategoryGraph g = ComputeCategoryGraph(app, 2006, 3, 2006, 2, ShareKind::Expense);
    EXPECT_EQ(g.message, u"조회기간이 잘못되었습니다.");
    EXPECT_FALSE(g.dataShown);
    // The list still gets its placeholder line, so a refused result can be drawn like any other.
    EXPECT_EQ(g.lines, std::vector<std::u16string>{u"분류별 내역이 존재하지 않습니다"});
    EXPECT_TRUE(PercentLabels(DrawCategoryGraph(g)).empty());
}

TEST_F(CategoryGraphTest, OneMonthCoversItsFirstToItsLastDay) {
    // Each amount has its own bit of the sum, so the total tells which days were counted: 3,000 is
    // the 1st and the 31st, while 1 April would make it 7,000.
    Spend(u"식비", 1000, {2006, 3, 1});
    Spend(u"식비", 2000, {2006, 3, 31});
    Spend(u"식비", 4000, {2006, 4, 1});
    Spend(u"식비", 8000, {2006, 2, 28});
    EXPECT_EQ(March().lines, std::vector<std::u16string>{u"식비  100%  3,000"});
}

TEST_F(CategoryGraphTest, OnlyIncomeViewedAsExpenseShowsTheWheelAgain) {
    app.entries.push_back(EntryMaker(kCash, cash::kIncome, 5000, {2006, 3, 5}).Category(u"급여"));
    const CategoryGraph g = March(ShareKind::Expense);
    // The income counts as data although no expense line comes of it. The disabled list marks its
    // one line as a placeholder.
    EXPECT_TRUE(g.dataShown);
    EXPECT_FALSE(g.linesEnabled);
    EXPECT_EQ(g.lines, std::vector<std::u16string>{u"분류별 내역이 존재하지 않습니다"});
    const GraphPicture p = DrawCategoryGraph(g);
    // The wheel twice: 720 spokes of the six sector colours, no cream ring.
    const std::vector<Rgb> colours = SliceColours(p);
    EXPECT_EQ(colours[0], kPieColours[0]);
    EXPECT_EQ(colours[359], kPieColours[5]);
    EXPECT_EQ(test::OpsWhere(p, [](const GraphOp& op) { return op.width == 6; }).size(), 0u);
    EXPECT_EQ(
        test::OpsWhere(
            p, [](const GraphOp& op) { return op.kind == GraphOpKind::Line && op.width == 2; })
            .size(),
        720u);
    // As income it is the whole pie.
    EXPECT_EQ(March(ShareKind::Income).lines, std::vector<std::u16string>{u"급여  100%  5,000"});
}

}  // namespace
}  // namespace kov
