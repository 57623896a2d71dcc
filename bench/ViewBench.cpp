// The table views' queries at 100k and 1M entries, each run set beside one fread of the same
// Money.Dat (counter x_fread; a summary follows the run): the basic view and the view by
// category, the card history by purchase and by payment date, and the passbook of the first
// account, each over the last calendar year of the ledger (the screens' periods are months
// of the combos' five years). The ledgers are those of the file benchmark (bench/BenchLedger.h).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <string>

#include "bench/BenchLedger.h"
#include "core/CLedgerApp.h"
#include "model/BasicView.h"
#include "model/CardView.h"
#include "model/PassbookView.h"
#include "platform/Text.h"

namespace {

using namespace kov;
using namespace kov::bench;

constexpr std::array<int, 2> kSizes = {100'000, 1'000'000};
constexpr double kGoal = 3.0;  // a year's query within this many freads of the file

CLedgerApp* LedgerOf(benchmark::State& state, int entries) { return StartedLedger(state, entries); }

// January to December of the newest entry's year.
MonthSpan LastYear(const CLedgerApp& app) {
    const int year = app.entries.back().year;
    return {year, 1, year, 12};
}

// Runs one query per iteration, paired with an fread; query returns the rows it made.
template <typename Query>
void RunQuery(benchmark::State& state, const char* row, Query query) {
    const int entries = int(state.range(0));
    CLedgerApp* app = LedgerOf(state, entries);
    if (!app) return;
    const MonthSpan span = LastYear(*app);
    std::size_t rows = 0;
    const Memory m = MemoryArg(state);
    RunTimed(state, std::string(row) + " " + Name(m), Workspace::Get().DataFile(entries), m, [&] {
        return TimeOne(state, "the query was refused or listed nothing", [&] {
            rows = query(*app, span);
            return rows != 0;
        });
    });
    state.counters["rows"] = double(rows);
}

std::size_t BasicRows(CLedgerApp& app, const MonthSpan& span, int mode) {
    BasicView view;
    return view.Run(app, {span, mode, BasicView::kAllKinds}) == 0 ? view.rows().size() : 0;
}

std::size_t CardRows(CLedgerApp& app, const MonthSpan& span, int mode) {
    CardView view;
    return view.Run(app, span, mode) == 0 ? view.rows().size() : 0;
}

void BM_BasicView(benchmark::State& state) {
    RunQuery(state, "basic view", [](CLedgerApp& app, const MonthSpan& span) {
        return BasicRows(app, span, BasicView::kBasic);
    });
}

void BM_CategoryView(benchmark::State& state) {
    RunQuery(state, "view by category", [](CLedgerApp& app, const MonthSpan& span) {
        return BasicRows(app, span, BasicView::kByCategory);
    });
}

void BM_CardsByPurchase(benchmark::State& state) {
    RunQuery(state, "cards by purchase", [](CLedgerApp& app, const MonthSpan& span) {
        return CardRows(app, span, CardView::kByPurchase);
    });
}

void BM_CardsByPayment(benchmark::State& state) {
    RunQuery(state, "cards by payment", [](CLedgerApp& app, const MonthSpan& span) {
        return CardRows(app, span, CardView::kByPayment);
    });
}

void BM_Passbook(benchmark::State& state) {
    RunQuery(state, "passbook", [](CLedgerApp& app, const MonthSpan& span) {
        PassbookView view;
        const std::u16string account = GetText(app.accounts.front().name);
        return view.Run(app, account, span) == 0 ? view.rows().size() : 0;
    });
}

void SizesWarmAndCold(benchmark::internal::Benchmark* b) {
    kov::bench::SizesWarmAndCold(b, kSizes);
}

BENCHMARK(BM_BasicView)->Apply(SizesWarmAndCold);
BENCHMARK(BM_CategoryView)->Apply(SizesWarmAndCold);
BENCHMARK(BM_CardsByPurchase)->Apply(SizesWarmAndCold);
BENCHMARK(BM_CardsByPayment)->Apply(SizesWarmAndCold);
BENCHMARK(BM_Passbook)->Apply(SizesWarmAndCold);

void PrintSummary() { PrintRatios("A year's query of each view", kSizes, kGoal); }

}  // namespace

int main(int argc, char** argv) { return kov::bench::RunBenchmarks(argc, argv, PrintSummary); }
