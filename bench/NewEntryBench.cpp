// Opening the new-entry screen's totals (NewEntryTotals::Open: billing window, billing table,
// every entry billed and counted, total balance, unpaid amounts) at 10k and 100k entries, each
// run set beside one fread of the same Money.Dat into one buffer (counter x_fread; a summary
// follows the run). The ledgers are those of the file benchmark (bench/BenchLedger.h).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "bench/BenchLedger.h"
#include "core/CLedgerApp.h"
#include "entry/NewEntryTotals.h"
#include "platform/Text.h"

namespace {

using namespace kov;
using namespace kov::bench;

constexpr std::array<int, 2> kSizes = {10'000, 100'000};

struct Started {
    AppParts parts;
    std::unique_ptr<CLedgerApp> app;
};

// The program started once per size on the folder holding that file; nullptr (and the
// benchmark skipped) when start-up fails.
CLedgerApp* LedgerOf(benchmark::State& state, int entries) {
    static std::map<int, std::unique_ptr<Started>> started;
    auto& s = started[entries];
    if (!s) {
        Workspace& w = Workspace::Get();
        w.Ensure(entries);
        s = std::make_unique<Started>();
        s->app = NewApp(s->parts);
        if (s->app->StartUp(platform::FromUtf8(w.Folder(entries).string())) != 0 ||
            s->app->entries.size() != std::size_t(entries)) {
            s.reset();
        }
    }
    if (!s) state.SkipWithError("start-up failed");
    return s ? s->app.get() : nullptr;
}

void BM_NewEntryOpen(benchmark::State& state) {
    const int entries = int(state.range(0));
    CLedgerApp* app = LedgerOf(state, entries);
    if (!app) return;
    // The newest entry's day stands for today, so that the window holds recent purchases.
    const Date today = EntryDate(app->entries.back());
    const Memory m = MemoryArg(state);
    RunTimed(state, std::string("NewEntryTotals::Open ") + Name(m),
             Workspace::Get().DataFile(entries), m, [&] {
                 NewEntryTotals totals;
                 return TimeOne(state, "no unpaid purchase in the window", [&] {
                     totals.Open(*app, today);
                     benchmark::DoNotOptimize(totals);
                     return totals.cardUnpaid() != 0;
                 });
             });
}

BENCHMARK(BM_NewEntryOpen)->Apply([](benchmark::internal::Benchmark* b) {
    for (int warm : {1, 0}) {
        for (int n : kSizes) b->Args({n, warm});
    }
    b->ArgNames({"entries", "warm"})->UseManualTime()->Unit(benchmark::kMillisecond);
});

void PrintSummary() {
    const auto& res = Results();
    if (res.empty()) return;
    std::printf("\nOpening the new-entry totals, its time and its multiple of one fread:\n");
    std::printf("%-28s", "entries");
    for (int n : kSizes) std::printf("%22d", n);
    std::printf("\n");
    for (const auto& [name, row] : res) {
        std::printf("%-28s", name.c_str());
        for (int n : kSizes) {
            const auto it = row.find(n);
            if (it == row.end()) {
                std::printf("%22s", "-");
            } else {
                std::printf("%11.3f ms %7.2fx", it->second.op * 1e3,
                            it->second.op / it->second.fread);
            }
        }
        std::printf("\n");
    }
}

}  // namespace

int main(int argc, char** argv) { return kov::bench::RunBenchmarks(argc, argv, PrintSummary); }
