#include "model/PeriodGraph.h"

#include <algorithm>

namespace kov {

namespace {

constexpr int kMonthOpeningIndex = 2;  // 50,000
constexpr int kYearOpeningIndex = 3;   // 1,000,000
constexpr int kMonthEmptyIndex = 1;    // 20,000 when the month has nothing
constexpr int kYearEmptyIndex = 2;     // 500,000 when the year has nothing
constexpr int kMonthLabelSize = 10;    // the yearly graph's month numbers, in pixels

// A stored level outside the table (a hand-edited registry) takes the nearest end.
int ClampedIndex(int index, int max) { return std::clamp(index, 0, max); }

// Adds every entry's income and expense to its day or month (slotOf: 1..31, 0 to leave out).
template <typename SlotOf>
void AddTotals(const CLedgerApp& app, PeriodGraph& g, SlotOf slotOf) {
    for (const DatRecord& e : app.entries) {
        const int slot = slotOf(e);
        if (slot == 0) continue;
        Contribution c;
        CLedgerApp::EntryContribution(e, c);
        g.income[std::size_t(slot)] += c.income;
        g.expense[std::size_t(slot)] += c.expense;
    }
}

void DetailLines(PeriodGraph& g, int count, std::u16string_view unit, std::u16string_view none,
                 int level, int emptyIndex) {
    g.lines.clear();
    for (int i = 1; i <= count; ++i) {
        if (g.income[i] == 0 && g.expense[i] == 0) continue;
        g.lines.push_back(TwoDigits(i) + std::u16string(unit) + u"  " + FormatAmount(g.income[i]) +
                          u" / " + FormatAmount(g.expense[i]));
    }
    g.linesEnabled = !g.lines.empty();
    if (g.linesEnabled) {
        g.scaleIndex = ClampedIndex(level, g.MaxScaleIndex());
    } else {
        g.lines.push_back(std::u16string(none));
        g.scaleIndex = emptyIndex;
    }
    g.dataShown = true;
}

// Day bars: 2 pixels for nothing, 82 over the scale (2 above the panel), else in proportion.
// A total below 0 (a card fee entry of less charged than computed) draws as nothing rather
// than a bar hanging below the panel; the detail line gives its figure.
int DayBarHeight(std::int64_t v, std::int64_t scale) {
    if (v <= 0) return 2;
    if (v > scale) return 82;
    return int(v * 80 / scale);
}

int MonthBarHeight(std::int64_t v, std::int64_t scale) {
    if (v <= 0) return 0;
    if (v > scale) return 162;
    return int(v * 160 / scale);
}

void DrawMonthGrid(GraphPicture& p, std::int64_t scale) {
    p.Rectangle(44, 50, 236, 130, kPanelColour);
    p.Rectangle(44, 148, 236, 228, kPanelColour);
    for (int y : {70, 90, 110, 168, 188, 208}) p.Line(44, y, 236, y, kGridColour);
    for (int x = 56; x <= 224; x += 12) {
        p.Line(x, 50, x, 130, kBlack, 1, true);
        p.Line(x, 148, x, 228, kBlack, 1, true);
    }
    for (int k = 0; k < 8; ++k) {
        p.TextAt(44 + 24 * k, 130, DecimalText(1 + 2 * k), kBlack, true);
        p.TextAt(44 + 24 * k, 228, DecimalText(17 + 2 * k), kBlack, true);
    }
    const bool thousands = scale < 20000;
    const auto level = [&](int n) {
        return thousands ? scale * 2 * n / 4000 : scale * 2 * n / 40000;
    };
    const std::u16string unit = thousands ? u"천" : u"만";
    YLabels(p, level, 124, 40, 20, unit, true);
    YLabels(p, level, 222, 40, 20, unit, true);
}

void DrawDayBars(GraphPicture& p, const PeriodGraph& g) {
    const std::int64_t scale = g.Scale();
    const auto bar = [&](int d, std::int64_t v, Rgb colour) {
        const int h = DayBarHeight(v, scale);
        const int column = d <= 16 ? d - 1 : d - 17;
        const int base = d <= 16 ? 130 : 228;
        p.Rectangle(46 + 12 * column, base - h, 54 + 12 * column, base, colour);
    };
    // The lower panel stops at the month's last day; the upper one always has 16.
    const int last = std::min(g.daysInMonth, 31);
    for (int d = 1; d <= last; ++d) bar(d, g.income[d], kIncomeColour);
    for (int d = 1; d <= last; ++d) bar(d, g.expense[d], kExpenseColour);
    // The shorter bar in front: income again where it is the smaller.
    for (int d = 1; d <= last; ++d) {
        if (g.income[d] < g.expense[d]) bar(d, g.income[d], kIncomeColour);
    }
}

void DrawYearGrid(GraphPicture& p, std::int64_t scale) {
    p.Rectangle(44, 60, 236, 220, kPanelColour);
    for (int y : {100, 140, 180}) p.Line(44, y, 236, y, kGridColour);
    for (int x = 60; x <= 220; x += 16) p.Line(x, 60, x, 220, kBlack, 1, true);
    // Each month's number centred under its 16-pixel column, a size smaller than the other
    // texts: at full size "10", "11" and "12" fill their columns and read as one number.
    for (int m = 1; m <= 12; ++m) {
        const int left = 44 + 16 * (m - 1);
        p.TextIn(left, 220, left + 16, 236, DecimalText(m), TextAlign::Centre, kBlack, true)
            .textSize = kMonthLabelSize;
    }
    YLabels(
        p, [&](int n) { return scale * 2 * n / 40000; }, 214, 80, 40, u"만", true);
}

void DrawMonthBars(GraphPicture& p, const PeriodGraph& g) {
    const std::int64_t scale = g.Scale();
    for (int m = 1; m <= 12; ++m) {
        const int h = MonthBarHeight(g.income[m], scale);
        p.Rectangle(46 + 16 * (m - 1), 220 - h, 52 + 16 * (m - 1), 220, kIncomeColour);
    }
    for (int m = 1; m <= 12; ++m) {
        const int h = MonthBarHeight(g.expense[m], scale);
        p.Rectangle(52 + 16 * (m - 1), 220 - h, 58 + 16 * (m - 1), 220, kExpenseColour);
    }
}

}  // namespace

std::u16string TwoDigits(int n) { return (n < 10 ? u" " : u"") + DecimalText(n); }

void DrawGraphFrame(GraphPicture& picture, int ruleY) {
    picture.Rectangle(0, 0, kGraphWidth, kGraphHeight, kWhite);
    picture.Rectangle(0, ruleY, kGraphWidth, kGraphHeight, kWhite);
}

std::int64_t PeriodGraph::Scale() const {
    return mode == PeriodMode::Month ? kMonthScales[std::size_t(scaleIndex)]
                                     : kYearScales[std::size_t(scaleIndex)];
}

int PeriodGraph::MaxScaleIndex() const {
    return int(mode == PeriodMode::Month ? kMonthScales.size() : kYearScales.size()) - 1;
}

bool PeriodGraph::ScaleSmaller() {
    if (scaleIndex <= 0) return false;
    --scaleIndex;
    return true;
}

bool PeriodGraph::ScaleLarger() {
    if (scaleIndex >= MaxScaleIndex()) return false;
    ++scaleIndex;
    return true;
}

PeriodGraph OpeningPeriodGraph(PeriodMode mode) {
    PeriodGraph g;
    g.mode = mode;
    g.scaleIndex = mode == PeriodMode::Month ? kMonthOpeningIndex : kYearOpeningIndex;
    return g;
}

PeriodGraph ComputeMonthGraph(const CLedgerApp& app, int year, int month) {
    PeriodGraph g = OpeningPeriodGraph(PeriodMode::Month);
    g.year = year;
    g.month = month;
    g.daysInMonth = DaysInMonth(year, month);
    AddTotals(app, g, [&](const DatRecord& e) {
        return e.year == year && e.month == month && e.day >= 1 && e.day <= 31 ? e.day : 0;
    });
    DetailLines(g, 31, u"일", u"일별 내역이 존재하지 않습니다", app.settings.viewMonthLevel,
                kMonthEmptyIndex);
    return g;
}

PeriodGraph ComputeYearGraph(const CLedgerApp& app, int year) {
    PeriodGraph g = OpeningPeriodGraph(PeriodMode::Year);
    g.year = year;
    AddTotals(app, g, [&](const DatRecord& e) {
        return e.year == year && e.month >= 1 && e.month <= 12 ? e.month : 0;
    });
    DetailLines(g, 12, u"월", u"월별 내역이 존재하지 않습니다", app.settings.viewYearLevel,
                kYearEmptyIndex);
    return g;
}

GraphPicture DrawPeriodGraph(const PeriodGraph& g) {
    GraphPicture p;
    DrawGraphFrame(p, 40);
    if (g.mode == PeriodMode::Month) {
        DrawMonthGrid(p, g.Scale());
        if (g.dataShown) DrawDayBars(p, g);
    } else {
        DrawYearGrid(p, g.Scale());
        if (g.dataShown) DrawMonthBars(p, g);
    }
    return p;
}

}  // namespace kov
