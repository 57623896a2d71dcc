// The graphs at 100k and 1M entries: each mode's computation set beside one fread of the same
// Money.Dat (a summary follows the run), over what its screen shows at most: the last month of
// the ledger, its last year, the categories of that year, the assets over the last 192 days;
// then the painting of one picture of each (the ui painter on the offscreen platform).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/BenchLedger.h"
#include "core/CLedgerApp.h"
#include "model/AssetGraph.h"
#include "model/CategoryGraph.h"
#include "model/PeriodGraph.h"
#include "ui/GraphPainter.h"

namespace {

using namespace kov;
using namespace kov::bench;

constexpr std::array<int, 2> kSizes = {100'000, 1'000'000};
constexpr double kGoal = 3.0;         // a graph's computation within this many freads
constexpr double kPaintGoalMs = 5.0;  // the painting of one picture

CLedgerApp* LedgerOf(benchmark::State& state, int entries) { return StartedLedger(state, entries); }

Date LastDay(const CLedgerApp& app) {
    const DatRecord& e = app.entries.back();
    return {e.year, e.month, e.day};
}

AssetChoice EveryLine(const CLedgerApp& app) {
    AssetChoice choice;
    choice.wallet = true;
    choice.accountRows.assign(app.accounts.size() + 1, true);
    return choice;
}

AssetGraph LastDays(CLedgerApp& app) {
    const Date end = LastDay(app);
    const Date start = NormalizeDate(end.year, end.month, end.day - 191);
    return ComputeAssetGraph(app, start, end, EveryLine(app));
}

// One computation per iteration, paired with an fread; compute says whether it drew anything.
template <typename Compute>
void RunGraph(benchmark::State& state, const char* row, Compute compute) {
    const int entries = int(state.range(0));
    CLedgerApp* app = LedgerOf(state, entries);
    if (!app) return;
    const Memory m = MemoryArg(state);
    RunTimed(state, std::string(row) + " " + Name(m), Workspace::Get().DataFile(entries), m, [&] {
        return TimeOne(state, "the graph was refused or showed nothing",
                       [&] { return compute(*app); });
    });
}

void BM_MonthGraph(benchmark::State& state) {
    RunGraph(state, "monthly", [](CLedgerApp& app) {
        const Date d = LastDay(app);
        return ComputeMonthGraph(app, d.year, d.month).dataShown;
    });
}

void BM_YearGraph(benchmark::State& state) {
    RunGraph(state, "yearly",
             [](CLedgerApp& app) { return ComputeYearGraph(app, LastDay(app).year).dataShown; });
}

void BM_CategoryGraph(benchmark::State& state) {
    RunGraph(state, "category", [](CLedgerApp& app) {
        const int year = LastDay(app).year;
        return ComputeCategoryGraph(app, year, 1, year, 12, ShareKind::Expense).dataShown;
    });
}

void BM_AssetGraph(benchmark::State& state) {
    RunGraph(state, "assets", [](CLedgerApp& app) { return LastDays(app).dataShown; });
}

void SizesWarmAndCold(benchmark::internal::Benchmark* b) {
    kov::bench::SizesWarmAndCold(b, kSizes);
}

BENCHMARK(BM_MonthGraph)->Apply(SizesWarmAndCold);
BENCHMARK(BM_YearGraph)->Apply(SizesWarmAndCold);
BENCHMARK(BM_CategoryGraph)->Apply(SizesWarmAndCold);
BENCHMARK(BM_AssetGraph)->Apply(SizesWarmAndCold);

// The painting of one picture of each graph (on the 100k ledger: the picture's size does not
// grow with the ledger).
void BM_Paint(benchmark::State& state) {
    CLedgerApp* app = LedgerOf(state, kSizes.front());
    if (!app) return;
    const Date d = LastDay(*app);
    GraphPicture picture;
    switch (state.range(0)) {
        case 0:
            picture = DrawPeriodGraph(ComputeMonthGraph(*app, d.year, d.month));
            break;
        case 1:
            picture = DrawPeriodGraph(ComputeYearGraph(*app, d.year));
            break;
        case 2:
            picture = DrawCategoryGraph(
                ComputeCategoryGraph(*app, d.year, 1, d.year, 12, ShareKind::Expense));
            break;
        default:
            picture = DrawAssetGraph(LastDays(*app));
            break;
    }
    for (auto _ : state) {
        QImage image = ui::GraphImage(picture);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["ops"] = double(picture.ops.size());
}

BENCHMARK(BM_Paint)
    ->ArgName("graph")  // 0 monthly, 1 yearly, 2 category, 3 assets
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond);

void PrintSummary() {
    PrintRatios("Each graph's computation", kSizes, kGoal);
    std::printf("painting: see BM_Paint above (goal under %.0f ms a picture)\n", kPaintGoalMs);
}

}  // namespace

int main(int argc, char** argv) {
    // No display is needed: the pictures are painted into memory.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication qt(argc, argv);
    return kov::bench::RunBenchmarks(argc, argv, PrintSummary);
}
