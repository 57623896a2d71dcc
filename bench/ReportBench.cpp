// The asset report and the settlement report at 100k and 1M entries, each set beside the time
// to fread the same Money.Dat into one buffer (counter x_fread; a summary follows the run).
// Goal: each report within 3 freads. The reports fall in the newest entry's month, so that the
// whole ledger is replayed and the billing table holds recent purchases.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "bench/BenchLedger.h"
#include "core/CLedgerApp.h"
#include "model/AssetReport.h"
#include "model/SettleReport.h"
#include "platform/Text.h"

namespace {

using namespace kov;
using namespace kov::bench;

constexpr std::array<int, 2> kSizes = {100'000, 1'000'000};
constexpr double kGoal = 3.0;

CLedgerApp* LedgerOf(benchmark::State& state, int entries) { return StartedLedger(state, entries); }

template <typename Op>
void RunReport(benchmark::State& state, const char* row, Op op) {
    const int entries = int(state.range(0));
    CLedgerApp* app = LedgerOf(state, entries);
    if (!app) return;
    const Memory m = MemoryArg(state);
    RunTimed(state, std::string(row) + " " + Name(m), Workspace::Get().DataFile(entries), m,
             [&] { return TimeOne(state, "empty report", [&] { return op(*app); }); });
}

void BM_AssetReport(benchmark::State& state) {
    RunReport(state, "asset report", [](CLedgerApp& app) {
        // Mid-month, so that the quarter has payments still to come.
        const Date newest = EntryDate(app.entries.back());
        const AssetReport r =
            BuildAssetReport(app, {newest.year, newest.month, 15}, AssetPeriod::Quarter);
        benchmark::DoNotOptimize(r.totalAssets);
        return r.balances.size() > 1 && r.dueCardPayments != 0;
    });
}

void BM_SettleReport(benchmark::State& state) {
    RunReport(state, "settlement report", [](CLedgerApp& app) {
        const Date newest = EntryDate(app.entries.back());
        const SettleReport r = BuildSettleReport(app, InitialSettleMonth(newest, 25), 25);
        benchmark::DoNotOptimize(r.closing);
        return r.currentTotals.expense != 0;
    });
}

void Sizes(benchmark::internal::Benchmark* b) { kov::bench::SizesWarmAndCold(b, kSizes); }

BENCHMARK(BM_AssetReport)->Apply(Sizes);
BENCHMARK(BM_SettleReport)->Apply(Sizes);

void PrintSummary() { PrintRatios("Each report", kSizes, kGoal); }

}  // namespace

int main(int argc, char** argv) { return kov::bench::RunBenchmarks(argc, argv, PrintSummary); }
