/*
 * Checks the asset graph in two stages: ComputeAssetGraph replays the ledger into one series of
 * points per chosen line, and DrawAssetGraph turns those series into drawing operations. The tests
 * share a fixture ledger whose entries are in date order, and some change its last entry or append
 * one before computing. Points hold x as 0 to 192 across the period and y as an amount in won;
 * only the drawing applies the scale and the panel's offset. Expected pictures are picked out of
 * the operations by colour, by dash or by text position.
 */
#include "model/AssetGraph.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "core/BuiltinData.h"
#include "tests/core/LedgerBuilder.h"
#include "tests/model/GraphTestSupport.h"
#include "tests/model/ReportFixtures.h"

namespace kov {
namespace {

using test::EntryMaker;
using test::MakeAccount;
using test::MakeCard;

// The panel is 192 pixels wide, the same as the longest period in days, so a point at x lands on
// screen at 44 + x.
constexpr int kPanelLeftX = 44, kPanelRightX = 236;

// A wallet and two accounts, the second outside the total balance, a credit card billed into
// its months; the stored balances are not what the entries give.
class AssetGraphTest : public ::testing::Test {
protected:
    // The wallet goes from 100,000 to 85,000 on 1 March, 적금 holds 300,000 from 5 January and 국민
    // gets 200,000 on 11 March. The credit purchase of 3 March changes no balance in these tests,
    // but its day still takes a point on every line. The 국민 deposit has to stay last, because a
    // test below edits it through entries.back().
    void SetUp() override {
        ASSERT_EQ(ledger.Start(), 0);
        app.accounts = {MakeAccount(u"국민", 900000, 1), MakeAccount(u"적금", 5000, 0)};
        app.cards = {MakeCard(u"신용", 0, 25, 9, 8, 9, 8)};
        app.entries = {
            test::InitialWallet(100000, {2006, 1, 2}),
            EntryMaker(kAccount, account::kDeposit, 300000, {2006, 1, 5})
                .Account(u"적금")
                .Category(u"급여"),
            EntryMaker(kCash, cash::kExpense, 10000, {2006, 3, 1}).Category(u"식비"),
            EntryMaker(kCash, cash::kExpense, 5000, {2006, 3, 1}).Category(u"식비"),
            EntryMaker(kCard, card::kPurchase, 30000, {2006, 3, 3}).Card(u"신용").Instalments(3),
            EntryMaker(kAccount, account::kDeposit, 200000, {2006, 3, 11})
                .Account(u"국민")
                .Category(u"급여"),
        };
    }
    AssetGraph Graph(Date start, Date end, AssetChoice choice) {
        return ComputeAssetGraph(app, start, end, choice);
    }
    // The fields choose, in order, the wallet, the account rows, the total balance and the total
    // assets. The account rows hold one flag per account and a last one for the accounts' sum, so
    // two accounts need three flags.
    static AssetChoice Everything() { return AssetChoice{true, {true, true, true}, true, true}; }
    test::TestLedger ledger;
    CLedgerApp& app = *ledger;
};

// The length is the end date minus the start date: 1 January to 12 July is 181 + 11 = 192 days,
// the longest accepted. A refused period gives a message and no data.
TEST_F(AssetGraphTest, ThePeriodMustRunForwardAndFitIn192Days) {
    const struct {
        const char* name;
        Date start, end;
        std::u16string message;
        int dayCount;
    } cases[] = {
        {"the same day", {2006, 3, 1}, {2006, 3, 1}, u"조회기간이 잘못되었습니다", 0},
        {"backwards", {2006, 3, 2}, {2006, 3, 1}, u"조회기간이 잘못되었습니다", 0},
        {"one day", {2006, 3, 1}, {2006, 3, 2}, u"", 1},
        {"192 days", {2006, 1, 1}, {2006, 7, 12}, u"", 192},
        {"193 days", {2006, 1, 1}, {2006, 7, 13}, u"조회는 192일 이내로 가능합니다", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AssetGraph g = Graph(c.start, c.end, Everything());
        EXPECT_EQ(g.message, c.message);
        EXPECT_EQ(g.dataShown, c.message.empty());
        // The day count of a refused period is left unchecked; the 0 in those rows is a filler.
        if (c.message.empty()) {
            EXPECT_EQ(g.dayCount, c.dayCount);
        }
    }
    // A valid period over a ledger without entries is refused too, with a message of its own.
    app.entries.clear();
    EXPECT_EQ(Graph({2006, 3, 1}, {2006, 3, 2}, Everything()).message, u"내역이 존재하지 않습니다");
}

TEST_F(AssetGraphTest, OnePointPerDayHoldingTheLastEntrysValue) {
    // x is 192 * days since the start / 11, rounded down: 3 March is 192 * 3 / 11 = 52. The two
    // expenses of 1 March share one point, which holds the wallet after both. The points at 52 and
    // 192 come from entries that leave the wallet alone.
    const AssetGraph g = Graph({2006, 2, 28}, {2006, 3, 11}, Everything());  // 11 days
    ASSERT_EQ(g.series.size(), 6u);
    std::vector<std::u16string> names;
    for (const AssetSeries& s : g.series) names.push_back(s.name);
    EXPECT_EQ(names, (std::vector<std::u16string>{u"내지갑", u"국민", u"적금", u"합계", u"총잔액",
                                                  u"총자산"}));
    EXPECT_EQ(g.series[0].colour, kWalletLineColour);
    EXPECT_EQ(g.series[1].colour, kAccountColours[0]);
    EXPECT_EQ(g.series[3].colour, kAccountSumColour);
    // 1 March (two entries): x = 192 * 1 / 11 = 17; 3 March: 52; 11 March, the last day: 192.
    // The period opens at the wallet of 28 February.
    EXPECT_EQ(g.series[0].points,
              (std::vector<AssetPoint>{{0, 100000}, {17, 85000}, {52, 85000}, {192, 85000}}));
    // The savings account kept its deposit from before the period, the only change being in
    // January; the stored 5,000 is not counted.
    EXPECT_EQ(g.series[2].points.front(), (AssetPoint{0, 300000}));
    EXPECT_EQ(g.series[1].points.back(), (AssetPoint{192, 200000}));
    // The accounts' sum counts 적금 although it is outside the total balance: 200,000 + 300,000.
    // That is why this line ends above the total balance line.
    EXPECT_EQ(g.series[3].points.back().value, 500000);
    EXPECT_EQ(g.series[4].points.back().value, 85000 + 200000);           // the total balance
    EXPECT_EQ(g.series[5].points.back().value, 85000 + 200000 + 300000);  // the total assets
    EXPECT_EQ(g.Scale(), 1000000);  // the largest value, 585,000, is below it
}

// Every line opens at x 0 with the start day's balance: the balance before the period, or
// after the start day's entries when it has some; a period without entries keeps it flat.
TEST_F(AssetGraphTest, LinesOpenAtTheStartDaysBalance) {
    const struct {
        const char* name;
        Date start, end;
        // The three lines have points at the same x in each row, because any entry marks its day
        // on all of them. In the first row 3 March is 192 * 30 / 38 = 151, and the 국민 deposit on
        // the last day shows up only in the total assets, 385,000 to 585,000. An entry on the
        // start day gives no second point at x 0.
        std::vector<AssetPoint> wallet, savings, totalAssets;
    } cases[] = {
        {"first entry of the period later",
         {2006, 2, 1},
         {2006, 3, 11},
         {{0, 100000}, {141, 85000}, {151, 85000}, {192, 85000}},  // 1 March: 192 * 28 / 38
         {{0, 300000}, {141, 300000}, {151, 300000}, {192, 300000}},
         {{0, 400000}, {141, 385000}, {151, 385000}, {192, 585000}}},
        {"entries on the start day count",
         {2006, 3, 1},
         {2006, 3, 11},
         {{0, 85000}, {38, 85000}, {192, 85000}},
         {{0, 300000}, {38, 300000}, {192, 300000}},
         {{0, 385000}, {38, 385000}, {192, 585000}}},
        {"no entries in the period",
         {2006, 1, 10},
         {2006, 2, 20},
         {{0, 100000}},
         {{0, 300000}},
         {{0, 400000}}},
        {"before the first entry", {2005, 12, 1}, {2006, 1, 1}, {{0, 0}}, {{0, 0}}, {{0, 0}}},
        {"from before the first entry",
         {2005, 12, 31},
         {2006, 1, 5},
         {{0, 0}, {76, 100000}, {192, 100000}},  // 2 January: 192 * 2 / 5
         {{0, 0}, {76, 0}, {192, 300000}},
         {{0, 0}, {76, 100000}, {192, 400000}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The flags pick the wallet, the second account and the total assets, so the series come
        // in that order with nothing between them for the lines left out.
        const AssetGraph g =
            Graph(c.start, c.end, AssetChoice{true, {false, true, false}, false, true});
        ASSERT_TRUE(g.dataShown);
        ASSERT_EQ(g.series.size(), 3u);
        EXPECT_EQ(g.series[0].points, c.wallet);
        EXPECT_EQ(g.series[1].points, c.savings);
        EXPECT_EQ(g.series[2].points, c.totalAssets);
    }
}

// A period without entries draws each line flat across the panel at its balance, and the
// scale is chosen from those balances.
TEST_F(AssetGraphTest, APeriodWithoutEntriesDrawsFlatLines) {
    const AssetGraph g = Graph({2006, 1, 10}, {2006, 2, 20}, Everything());
    ASSERT_EQ(g.series.size(), 6u);
    EXPECT_EQ(g.Scale(), 500000);  // the largest balance, 400,000 in all
    const GraphPicture p = DrawAssetGraph(g);
    // An amount's height is amount * 160 / scale, measured up from the base line at y 220. With
    // the scale 500,000 the wallet's 100,000 is 32 pixels up, at y 188, and the total assets'
    // 400,000 is 128 up, at y 92. The total balance lies at the wallet's height, and its own
    // colour tells the two apart.
    const struct {
        Rgb colour;
        int y;
    } lines[] = {
        {kWalletLineColour, 220 - 100000 * 160 / 500000},
        {kAccountColours[1], 220 - 300000 * 160 / 500000},
        {kTotalBalanceLineColour, 220 - 100000 * 160 / 500000},
        {kTotalAssetsLineColour, 220 - 400000 * 160 / 500000},
    };
    for (const auto& l : lines) {
        SCOPED_TRACE(l.y);
        const std::vector<GraphOp> ops = test::OpsWhere(p, [&](const GraphOp& op) {
            return op.kind == GraphOpKind::Line && op.colour == l.colour;
        });
        // A single point makes two operations: a line of no length at the left edge, then the run
        // from there to the right edge. Without that last run a flat series would be a dot.
        ASSERT_EQ(ops.size(), 2u);
        EXPECT_EQ(std::tie(ops[0].x1, ops[0].y1, ops[0].x2, ops[0].y2),
                  std::tie(kPanelLeftX, l.y, kPanelLeftX, l.y));
        EXPECT_EQ(std::tie(ops[1].x1, ops[1].y1, ops[1].x2, ops[1].y2),
                  std::tie(kPanelLeftX, l.y, kPanelRightX, l.y));
    }
}

TEST_F(AssetGraphTest, TheScaleIsTheFirstEntryAboveTheLargestValue) {
    // The chosen line is the accounts' sum, so its largest value is the deposit plus the 300,000
    // already in 적금; the first two rows subtract that to land on and just under 1,000,000. A value
    // equal to a scale moves on to the next one.
    const struct {
        std::int32_t deposit;
        std::int64_t scale;
    } cases[] = {
        {1000000 - 300000, 2000000},  // exactly 1,000,000
        {999999 - 300000, 1000000},
        {60000000, 50000000},  // beyond the table: its end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deposit);
        // Overwrites the last entry's amount, the 국민 deposit of 11 March, so the rows don't add up
        // from one pass to the next.
        app.entries.back().amount = c.deposit;
        // Despite its name this picks the third account row, the sum of both accounts, not 적금.
        AssetChoice savings{false, {false, false, true}, false, false};
        const AssetGraph g = Graph({2006, 3, 1}, {2006, 3, 12}, savings);
        EXPECT_EQ(g.Scale(), c.scale);
    }
    // Nothing above 0: the smallest scale.
    const AssetGraph none =
        Graph({2006, 3, 1}, {2006, 3, 12}, AssetChoice{false, {}, false, false});
    EXPECT_EQ(none.Scale(), 100000);
}

TEST_F(AssetGraphTest, StepLinesStayWithin4PixelsOfThePanel) {
    app.entries.push_back(EntryMaker(kAccount, account::kWithdrawal, 900000, {2006, 3, 12})
                              .Account(u"국민")
                              .Category(u"식비"));
    AssetGraph g =
        Graph({2006, 3, 1}, {2006, 3, 13}, AssetChoice{false, {true, false, false}, false, false});
    ASSERT_EQ(g.series.size(), 1u);
    // Set after computing, because the drawing takes its scale from this index. Left alone, the
    // scale would have been chosen to fit the 200,000.
    g.scaleIndex = 0;  // 100,000: 200,000 is far above it, -700,000 far below
    const GraphPicture p = DrawAssetGraph(g);
    const std::vector<GraphOp> lines = test::OpsWhere(p, [&](const GraphOp& op) {
        return op.kind == GraphOpKind::Line && op.colour == kAccountColours[0];
    });
    // Every entry of the period takes a point (12 days): 1 March x 0 and 3 March x 32 at 0,
    // 11 March x 160 at 200,000, 12 March x 176 at -700,000.
    const auto line = [](int x1, int y1, int x2, int y2, int width) {
        // Builds the expected operation with the fields not set here at their defaults, so the
        // expected lines are solid.
        GraphOp op;
        op.kind = GraphOpKind::Line;
        op.x1 = x1, op.y1 = y1, op.x2 = x2, op.y2 = y2, op.width = width;
        op.colour = kAccountColours[0];
        return op;
    };
    // Amounts off the scale are held at y 56 and 224, 4 pixels outside the panel's 60 to 220.
    // Unclamped, 200,000 would be at 220 - 320 = -100. Each point draws a rise of width 1 and then
    // a run of width 2; the rise at x 76 has no length because the balance didn't change on 3
    // March. The last run goes on to the right edge, one day past the last entry.
    EXPECT_EQ(lines,
              (std::vector<GraphOp>{line(44, 220, 44, 220, 2), line(44, 220, 76, 220, 2),
                                    line(76, 220, 76, 220, 1), line(76, 220, 204, 220, 2),
                                    line(204, 220, 204, 56, 1), line(204, 56, 220, 56, 2),
                                    line(220, 56, 220, 224, 1), line(220, 224, 236, 224, 2)}));
}

TEST_F(AssetGraphTest, DateLabelsAndTheirDashedLines) {
    const AssetGraph g = Graph({2006, 1, 1}, {2006, 7, 12}, Everything());  // 192 days
    const GraphPicture p = DrawAssetGraph(g);
    std::vector<std::u16string> labels;
    for (const GraphOp& t : test::TextsOf(p)) {
        // The date labels are the texts at y 226, just under the base line. This leaves out the
        // other texts of the picture.
        if (t.y1 == 226) labels.push_back(t.text);
    }
    // The two ends are drawn before the inner dates. Over 192 days a day is one pixel, so the
    // thirds are days 64 and 128: 6 March and 9 May.
    EXPECT_EQ(labels, (std::vector<std::u16string>{u"01.01", u"07.12", u"03.06", u"05.09"}));
    const std::vector<GraphOp> dashed =
        test::OpsWhere(p, [](const GraphOp& op) { return op.dashed; });
    ASSERT_EQ(dashed.size(), 2u);
    EXPECT_EQ(dashed[0].x1, 44 + 64);
    EXPECT_EQ(dashed[1].x1, 44 + 128);
}

// The result is thrown away, since only side effects matter here. Had the replay run on the stored
// accounts, 900,000 and 5,000 would have been replaced by replayed balances.
TEST_F(AssetGraphTest, TheLedgerIsOnlyRead) {
    const std::vector<test::Bytes> before = test::EntryBytes(app.entries);
    Graph({2006, 2, 1}, {2006, 4, 1}, Everything());
    EXPECT_EQ(test::EntryBytes(app.entries), before);
    EXPECT_EQ(app.accounts.front().balance, 900000);
    EXPECT_EQ(app.accounts.back().balance, 5000);
}

}  // namespace
}  // namespace kov
