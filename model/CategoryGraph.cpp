#include "model/CategoryGraph.h"

#include <cmath>
#include <numbers>

#include "core/Summaries.h"
#include "model/PeriodGraph.h"
#include "model/ViewRows.h"

namespace kov {

namespace {

constexpr int kCentreX = 150, kCentreY = 155;
constexpr int kSpoke = 79;
constexpr int kLabelled = 6;  // slices with a colour, a legend name and maybe a percent
constexpr int kLabelFromPercent = 10;
constexpr char16_t kNone[] = u"분류별 내역이 존재하지 않습니다";

double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// A legend name stops short of the pie's circle beside its row (a long one ends in "…"):
// two pixels left of the circle's leftmost point between the row's top and bottom.
constexpr int kLegendX = 32, kLegendHeight = 15;
constexpr int kCircleRadius = 80;
int LegendRight(int top) {
    const int bottom = top + kLegendHeight - 1;
    const int nearest = top > kCentreY ? top - kCentreY : bottom < kCentreY ? kCentreY - bottom : 0;
    const double half = std::sqrt(double(kCircleRadius * kCircleRadius - nearest * nearest));
    return kCentreX - int(std::ceil(half)) - 2;
}

// The two-pixel line from the centre out at whole degree j (0 up, clockwise).
void Spoke(GraphPicture& p, int j, Rgb colour) {
    const double a = Radians(j);
    p.Line(kCentreX, kCentreY, kCentreX + int(kSpoke * std::sin(a)),
           kCentreY - int(kSpoke * std::cos(a)), colour, 2);
}

void DrawWheel(GraphPicture& p) {
    for (int j = 0; j < 360; ++j) Spoke(p, j, kPieColours[std::size_t(j / 60)]);
    p.Ellipse(70, 75, 230, 235, kBlack);
    for (int k = 0; k < 6; ++k)
        p.Fill(10, 75 + 15 * k, 30, 87 + 15 * k, kPieColours[std::size_t(k)]);
}

void DrawPie(GraphPicture& p, const std::vector<CategoryShare>& shares) {
    p.Ellipse(73, 78, 227, 232, kPanelColour, 6);
    // Each of the first six items takes its degrees in turn; what is left is cream. Percents
    // rounded up can pass 100: the last slices are then cut at 359.
    std::size_t item = 0;
    int left = shares.empty() ? 0 : int(shares[0].percent * 3.6);
    for (int j = 0; j < 360; ++j) {
        while (item < shares.size() && item < kLabelled && left == 0) {
            ++item;
            left = item < shares.size() && item < kLabelled ? int(shares[item].percent * 3.6) : 0;
        }
        if (item < shares.size() && item < kLabelled) {
            Spoke(p, j, kPieColours[item]);
            --left;
        } else {
            Spoke(p, j, kPanelColour);
        }
    }
    p.Ellipse(70, 75, 230, 235, kBlack);
    const std::size_t named = std::min<std::size_t>(shares.size(), kLabelled);
    for (std::size_t k = 0; k < named; ++k) {
        const int top = 73 + 15 * int(k);
        p.TextIn(kLegendX, top, LegendRight(top), top + kLegendHeight, shares[k].name,
                 TextAlign::Left)
            .elide = true;
    }
    for (std::size_t k = 0; k < 6; ++k) {
        p.Fill(10, 75 + 15 * int(k), 30, 87 + 15 * int(k), k < named ? kPieColours[k] : kWhite);
    }
    int before = 0;
    for (std::size_t k = 0; k < named && shares[k].percent >= kLabelFromPercent; ++k) {
        const double phi = Radians((before + shares[k].percent / 2) * 3.6);
        const int dx = int(40 * std::sin(phi));
        const int dy = int(40 * std::cos(phi));
        const int x = kCentreX + dx + int(0.1875 * dx);
        const int y = kCentreY - dy - int(0.1875 * dy);
        p.TextIn(x - 20, y - 20, x + 20, y + 20, DecimalText(shares[k].percent) + u"%",
                 TextAlign::Centre);
        before += shares[k].percent;
    }
}

}  // namespace

CategoryGraph ComputeCategoryGraph(CLedgerApp& app, int firstYear, int firstMonth, int lastYear,
                                   int lastMonth, ShareKind kind) {
    CategoryGraph g;
    g.kind = kind;
    const Date first{firstYear, firstMonth, 1};
    const Date last = NormalizeDate(lastYear, lastMonth + 1, 0);
    if (last < first) {
        g.message = std::u16string(kBadPeriodMessage);
        g.lines = {kNone};
        return g;
    }
    g.dataShown = true;
    std::vector<CategoryShare> income, expense;
    app.CategoryShares(first, last, kAllKinds, income, expense);
    g.shares = kind == ShareKind::Income ? std::move(income) : std::move(expense);
    for (const CategoryShare& s : g.shares) {
        g.lines.push_back(s.name + u"  " + DecimalText(s.percent) + u"%  " + FormatAmount(s.sum));
    }
    g.linesEnabled = !g.lines.empty();
    if (!g.linesEnabled) g.lines = {kNone};
    return g;
}

GraphPicture DrawCategoryGraph(const CategoryGraph& g) {
    GraphPicture p;
    DrawGraphFrame(p, 60);
    DrawWheel(p);
    if (g.dataShown) {
        // Nothing of the kind: the wheel once more.
        if (g.shares.empty()) {
            DrawWheel(p);
        } else {
            DrawPie(p, g.shares);
        }
    }
    return p;
}

}  // namespace kov
