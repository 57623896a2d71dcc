#pragma once
// The monthly and the yearly graph: every day's (or month's) income and expense as bars over
// a grid, the scale the bars are measured by, and the detail lines listed under the graph.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/CLedgerApp.h"
#include "model/GraphPicture.h"

namespace kov {

enum class PeriodMode { Month = 0, Year = 1 };

// Won at the top of the bar area, by scale index.
inline constexpr std::array<std::int64_t, 9> kMonthScales = {
    10000, 20000, 50000, 100000, 200000, 500000, 1000000, 2000000, 5000000};
inline constexpr std::array<std::int64_t, 8> kYearScales = {100000,  200000,  500000,   1000000,
                                                            2000000, 5000000, 10000000, 20000000};

struct PeriodGraph {
    PeriodMode mode = PeriodMode::Month;
    int year = 0;
    int month = 1;         // the month of a monthly graph
    int daysInMonth = 31;  // of that month
    // Index 1..31 (days) or 1..12 (months); index 0 unused.
    std::array<std::int64_t, 32> income{};
    std::array<std::int64_t, 32> expense{};
    int scaleIndex = 2;
    bool dataShown = false;  // false: the grid without bars, as before 보기
    std::vector<std::u16string> lines;
    bool linesEnabled = false;

    std::int64_t Scale() const;
    int MaxScaleIndex() const;
    // The scale buttons: one step smaller or larger; false at a bound (nothing changes).
    bool ScaleSmaller();
    bool ScaleLarger();
};

// The graph as it opens, before 보기: the grid at the construction scale, no bars.
PeriodGraph OpeningPeriodGraph(PeriodMode mode);

// 보기 for the month (1..12) of year, or for the year: the totals of every entry in it, the
// detail lines and the scale (the settings' level, or a fixed one when there is nothing).
PeriodGraph ComputeMonthGraph(const CLedgerApp& app, int year, int month);
PeriodGraph ComputeYearGraph(const CLedgerApp& app, int year);

GraphPicture DrawPeriodGraph(const PeriodGraph& graph);

}  // namespace kov

namespace kov {

// What every mode of the graph screen draws first: the white surface outlined, and the rule
// under the controls at ruleY (40, or 60 where the controls take two rows).
void DrawGraphFrame(GraphPicture& picture, int ruleY);

// "%2d" with a space for a single digit, as the detail lines number days and months.
std::u16string TwoDigits(int n);

}  // namespace kov
