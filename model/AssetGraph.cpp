#include "model/AssetGraph.h"

#include <algorithm>

#include "model/AssetBalances.h"
#include "model/ViewRows.h"

namespace kov {

namespace {

constexpr int kPanelLeft = 44, kPanelRight = 236, kPanelTop = 60, kPanelBottom = 220;
constexpr Rgb kNavy{0, 0, 128};
constexpr int kDateLabelY = 226, kFirstLabelX = 34, kLastLabelX = 206;
// A "MM.DD" label is 33 pixels wide at the graph's text size; a label between the first and
// the last day keeps this much room before the last day's label, so that the two never touch.
constexpr int kDateLabelRoom = 40;

int PointY(std::int64_t value, std::int64_t scale) {
    const std::int64_t h = std::clamp<std::int64_t>(value * 160 / scale, -4, 164);
    return kPanelBottom - int(h);
}

void DrawStepLine(GraphPicture& p, const AssetSeries& s, std::int64_t scale) {
    if (s.points.empty()) return;
    int x = kPanelLeft + s.points[0].x;
    int y = PointY(s.points[0].value, scale);
    p.Line(kPanelLeft, y, x, y, s.colour, 2);
    for (std::size_t k = 1; k < s.points.size(); ++k) {
        const int nx = kPanelLeft + s.points[k].x;
        const int ny = PointY(s.points[k].value, scale);
        p.Line(x, y, nx, y, s.colour, 2);
        p.Line(nx, y, nx, ny, s.colour, 1);
        x = nx;
        y = ny;
    }
    p.Line(x, y, kPanelRight, y, s.colour, 2);
}

}  // namespace

int DaysBetween(const Date& a, const Date& b) { return int(DayNumber(b) - DayNumber(a)); }

bool AssetGraph::ScaleSmaller() {
    if (scaleIndex <= 0) return false;
    --scaleIndex;
    return true;
}

bool AssetGraph::ScaleLarger() {
    if (scaleIndex >= int(kAssetScales.size()) - 1) return false;
    ++scaleIndex;
    return true;
}

std::vector<std::u16string> AssetAccountRows(const CLedgerApp& app) {
    std::vector<std::u16string> rows;
    for (const PbkRecord& a : app.accounts) rows.push_back(GetText(a.name));
    rows.push_back(u"합계");
    return rows;
}

AssetGraph ComputeAssetGraph(CLedgerApp& app, const Date& start, const Date& end,
                             const AssetChoice& choice) {
    AssetGraph g;
    g.startDate = start;
    g.endDate = end;
    if (!(start < end)) {
        g.message = u"조회기간이 잘못되었습니다";
        return g;
    }
    g.dayCount = DaysBetween(start, end);
    if (g.dayCount > kAssetMaxDays) {
        g.message = u"조회는 192일 이내로 가능합니다";
        return g;
    }
    if (app.entries.empty()) {
        g.message = u"내역이 존재하지 않습니다";
        return g;
    }
    g.dataShown = true;

    // Which value each chosen series takes: the wallet, account row k (k = count: their sum),
    // the total balance, the total assets.
    enum Source { Wallet, AccountRow, TotalBalance, TotalAssets };
    struct Chosen {
        Source source;
        std::size_t row;
    };
    std::vector<Chosen> chosen;
    const std::vector<std::u16string> rows = AssetAccountRows(app);
    if (choice.wallet) {
        chosen.push_back({Wallet, 0});
        g.series.push_back({u"내지갑", kWalletLineColour, {}});
    }
    for (std::size_t k = 0; k < rows.size() && k < choice.accountRows.size(); ++k) {
        if (!choice.accountRows[k]) continue;
        chosen.push_back({AccountRow, k});
        const bool sum = k + 1 == rows.size();
        g.series.push_back({rows[k], sum ? kAccountSumColour : kAccountColours[k % 8], {}});
    }
    if (choice.totalBalance) {
        chosen.push_back({TotalBalance, 0});
        g.series.push_back({u"총잔액", kTotalBalanceLineColour, {}});
    }
    if (choice.totalAssets) {
        chosen.push_back({TotalAssets, 0});
        g.series.push_back({u"총자산", kTotalAssetsLineColour, {}});
    }

    LedgerReplay replay(app);
    Date billTo = end;
    AddMonths(billTo, 1, 1);
    app.BuildBilling(start, billTo);

    // Each chosen series takes its value at pixel column x; a later value of the same column
    // replaces the earlier, so a column holds the value after its day's last entry.
    const auto record = [&](int x) {
        const std::int64_t wallet = replay.running.wallet;
        const std::int64_t totalAssets = replay.TotalAssets();
        for (std::size_t i = 0; i < chosen.size(); ++i) {
            std::int64_t value = 0;
            switch (chosen[i].source) {
                case Wallet:
                    value = wallet;
                    break;
                case AccountRow:  // the last row: the accounts' sum
                    value = chosen[i].row < replay.balances.size() ? replay.balances[chosen[i].row]
                                                                   : totalAssets - wallet;
                    break;
                case TotalBalance:
                    value = replay.TotalBalance();
                    break;
                case TotalAssets:
                    value = totalAssets;
                    break;
            }
            std::vector<AssetPoint>& points = g.series[i].points;
            if (!points.empty() && points.back().x == x) {
                points.back().value = value;
            } else {
                points.push_back({x, value});
            }
        }
    };
    // Every line opens at the start day's balance: what stood before the period, replaced by
    // the value after the start day's own entries when it has some (as the asset report reads
    // a day). So a line never shows a later entry's value before that entry, and a period
    // without entries still draws the balances it kept.
    bool opened = false;
    for (const DatRecord& e : app.entries) {
        const Date date = EntryDate(e);
        if (end < date) break;
        if (!opened && !(date < start)) {
            record(0);
            opened = true;
        }
        replay.Step(app, e);
        app.BillCopy(e);
        if (date < start) continue;
        record(int(std::int64_t(kAssetMaxDays) * DaysBetween(start, date) / g.dayCount));
    }
    if (!opened) record(0);

    std::int64_t most = 0;
    for (const AssetSeries& s : g.series) {
        for (const AssetPoint& pt : s.points) most = std::max(most, pt.value);
    }
    g.scaleIndex = int(kAssetScales.size()) - 1;
    for (std::size_t i = 0; i < kAssetScales.size(); ++i) {
        if (kAssetScales[i] > most) {
            g.scaleIndex = int(i);
            break;
        }
    }
    return g;
}

GraphPicture DrawAssetGraph(const AssetGraph& g) {
    GraphPicture p;
    p.Rectangle(0, 0, kGraphWidth, kGraphHeight, kWhite);
    p.TextIn(80, 6, 104, 26, u"~", TextAlign::Left);
    p.Fill(0, 30, 240, 54, kNavy);
    p.TextAt(6, 30, u"자산 그래프", kWhite);
    p.Rectangle(kPanelLeft, kPanelTop, kPanelRight, kPanelBottom, kPanelColour);
    for (int y : {100, 140, 180}) p.Line(kPanelLeft, y, kPanelRight, y, kGridColour);
    const std::int64_t scale = g.Scale();
    YLabels(
        p, [&](int n) { return scale * 2 * n / 40000; }, 214, 80, 40, u"만", false);
    if (!g.dataShown) return p;
    p.TextAt(kFirstLabelX, kDateLabelY, MonthDayText(g.startDate.month, g.startDate.day));
    p.TextAt(kLastLabelX, kDateLabelY, MonthDayText(g.endDate.month, g.endDate.day));
    int last = 0;
    for (int k = 1; k <= g.dayCount; ++k) {
        const int u = kAssetMaxDays * k / g.dayCount;
        if (u - last >= 64 && u + 24 + kDateLabelRoom <= kLastLabelX) {
            p.Line(kPanelLeft + u, kPanelTop, kPanelLeft + u, kPanelBottom, kBlack, 1, true);
            const Date day =
                NormalizeDate(g.startDate.year, g.startDate.month, g.startDate.day + k);
            p.TextAt(u + 24, kDateLabelY, MonthDayText(day.month, day.day));
            last = u;
        }
    }
    for (const AssetSeries& s : g.series) DrawStepLine(p, s, scale);
    return p;
}

}  // namespace kov
