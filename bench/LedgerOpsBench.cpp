// The ledger operations at 100k and 1M entries, each set beside the time to fread the same
// Money.Dat into one buffer (counter x_fread; a summary follows the run):
// - adding an entry: the append case (a new newest cash entry, saved by appending its record)
//   and the rewrite case (an entry dated before the newest, saved by rewriting the file);
// - the totals the new-entry screen computes on opening: billing window, billing table, every
//   entry billed and counted;
// - the wallet and balances, and the category summary, over every entry.
// Goals: every replay over the whole ledger within 3 freads; an append under 1 ms at 1M.
//
// The ledgers are those of the file benchmark (bench/BenchLedger.h). The replays run on one
// started ledger per size; the adds on a copy of the file in a folder of their own.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "bench/BenchLedger.h"
#include "core/CLedgerApp.h"
#include "core/Records.h"
#include "platform/Text.h"

namespace {

namespace fs = std::filesystem;
using namespace kov;
using namespace kov::bench;

constexpr std::array<int, 2> kSizes = {100'000, 1'000'000};
constexpr double kReplayGoal = 3.0;    // a replay within this many freads of the same file
constexpr double kAppendGoalMs = 1.0;  // an append at the largest size
constexpr int kAppendFreads = 3;       // freads timed beside the append, which is too short
                                       // to pair one with each iteration

struct StartedLedger {
    AppParts parts;
    std::unique_ptr<CLedgerApp> app;
};

// The program started on a folder holding that file; nullptr (and the benchmark skipped) when
// start-up fails.
std::unique_ptr<StartedLedger> StartOn(benchmark::State& state, const fs::path& folder,
                                       std::size_t entries) {
    auto ledger = std::make_unique<StartedLedger>();
    ledger->app = NewApp(ledger->parts);
    if (ledger->app->StartUp(platform::FromUtf8(folder.string())) != 0 ||
        ledger->app->entries.size() != entries) {
        state.SkipWithError("start-up failed");
        return nullptr;
    }
    ledger->app->settings.backupOnTheFly = 0;
    return ledger;
}

// The ledger the replays read, started once per size.
CLedgerApp* ReplayLedger(benchmark::State& state, int entries) {
    static std::map<int, std::unique_ptr<StartedLedger>> started;
    auto& ledger = started[entries];
    if (!ledger) {
        Workspace::Get().Ensure(entries);
        ledger = StartOn(state, Workspace::Get().Folder(entries), std::size_t(entries));
    }
    return ledger ? ledger->app.get() : nullptr;
}

// A ledger of its own for adding entries: a copy of the file in another folder, started.
std::unique_ptr<StartedLedger> AddLedger(benchmark::State& state, int entries, const char* suffix) {
    Workspace& w = Workspace::Get();
    const fs::path& file = w.Ensure(entries);
    const fs::path folder = w.Folder(entries).string() + suffix;
    fs::create_directories(folder);
    fs::copy_file(file, folder / kDataFileName, fs::copy_options::overwrite_existing);
    auto ledger = StartOn(state, folder, std::size_t(entries));
    // Start-up adds the built-in categories the file lacks, in memory only; until a rewrite
    // has stored them, the file is shorter than the ledger and an add would rewrite it.
    if (ledger && ledger->app->SaveLedger(kSaveRewriteNoMirror) != 0) {
        state.SkipWithError("cannot write the ledger");
        return nullptr;
    }
    return ledger;
}

// The date of the newest entry: "today" for the replays and the adds, so that the billing
// window holds recent purchases as it does in a ledger in use.
Date Newest(const CLedgerApp& app) { return EntryDate(app.entries.back()); }

// ---- replays over the whole ledger --------------------------------------------------------

// Times op on the started ledger of the benchmark's size, each run paired with a fread in the
// benchmark's memory state. before runs untimed ahead of each run.
template <typename Before, typename Op>
void RunReplay(benchmark::State& state, const char* row, Before before, Op op) {
    const int entries = int(state.range(0));
    CLedgerApp* app = ReplayLedger(state, entries);
    if (!app) return;
    const Memory m = MemoryArg(state);
    RunTimed(state, std::string(row) + " " + Name(m), Workspace::Get().DataFile(entries), m, [&] {
        before(*app);
        return TimeOne(state, "replay failed", [&] { return op(*app); });
    });
}

void Nothing(CLedgerApp&) {}

// Opening the new-entry screen: the billing window, the table, every entry billed and counted
// into this month's and the running totals, the total balance and the unpaid amounts.
void BM_NewEntryTotals(benchmark::State& state) {
    RunReplay(state, "new-entry totals", Nothing, [](CLedgerApp& app) {
        const Date today = Newest(app);
        Date from, to;
        app.UnpaidWindow(today, from, to);
        app.BuildBilling(from, to);
        Contribution month, running;
        for (DatRecord& e : app.entries) {
            app.BillEntry(e, 0);
            if (e.year == today.year && e.month == today.month) {
                CLedgerApp::EntryContribution(e, month);
            }
            CLedgerApp::EntryContribution(e, running);
        }
        std::int64_t total = CLedgerApp::TotalBalance(running.wallet, app.accounts);
        CardUnpaid unpaid = app.SumUnpaid(today);
        benchmark::DoNotOptimize(month);
        benchmark::DoNotOptimize(total);
        benchmark::DoNotOptimize(unpaid);
        // A window without a billed purchase would leave the billing untried.
        return unpaid.cardUnpaid != 0;
    });
}

// The wallet replayed from zero, the total balance and the total assets.
void BM_Balances(benchmark::State& state) {
    RunReplay(state, "balances", Nothing, [](CLedgerApp& app) {
        const std::int64_t wallet = app.Wallet();
        std::int64_t balance = CLedgerApp::TotalBalance(wallet, app.accounts);
        std::int64_t assets = CLedgerApp::TotalAssets(wallet, app.accounts);
        benchmark::DoNotOptimize(balance);
        benchmark::DoNotOptimize(assets);
        return true;
    });
}

// The category summary over every entry of every kind. It keeps a copy of each entry it
// places, so the memory state counts; freeing the last summary stays outside the timing.
void BM_SumCategories(benchmark::State& state) {
    const Memory m = MemoryArg(state);
    RunReplay(
        state, "SumCategories",
        [m](CLedgerApp& app) {
            app.categorySums.clear();
            Prepare(m);
        },
        [](CLedgerApp& app) {
            app.SumCategories({1970, 1, 1}, {9999, 12, 31}, 15);
            return !app.categorySums.empty();
        });
}

// ---- adding entries -----------------------------------------------------------------------

// A cash expense on date; amount tells one from the other (the duplicate rule).
DatRecord CashExpense(const Date& date, std::int32_t amount) {
    DatRecord e = MakeDatRecord();
    e.year = date.year;
    e.month = date.month;
    e.day = date.day;
    e.kind = kCash;
    e.subKind = 1;
    e.amount = amount;
    SetText(e.category, u"식비");
    SetText(e.place, u"편의점");
    SetText(e.memo, u"저녁");
    return e;
}

ino_t FileId(const fs::path& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

// A new newest entry that moves no balance: AddEntry appends its record (SaveLedger(kSaveAppend)).
void BM_AddAppend(benchmark::State& state) {
    const int entries = int(state.range(0));
    auto ledger = AddLedger(state, entries, "-append");
    if (!ledger) return;
    CLedgerApp& app = *ledger->app;
    const fs::path data = app.DataFilePath();
    const Date today = Newest(app);
    const ino_t before = FileId(data);

    double total = 0;
    std::int32_t amount = 1;
    for (auto _ : state) {
        const DatRecord e = CashExpense(today, amount++);
        const double s = TimeOne(state, "add refused", [&] { return app.AddEntry(e) == 0; });
        state.SetIterationTime(s);
        total += s;
    }
    // A rewrite would have put a new file in place; an append keeps the old one, grown.
    if (FileId(data) != before || fs::file_size(data) != LedgerByteSize(app)) {
        state.SkipWithError("the entry was not appended");
    }
    double freads = 0;
    for (int i = 0; i < kAppendFreads; ++i) freads += TimeFread(data, Memory::Warm);
    const double n = double(state.iterations());
    Measured& r = Results()["add, append"][entries];
    r = {total / n, freads / kAppendFreads, 0};
    state.counters["x_fread"] = r.op / r.fread;
    state.counters["ms"] = r.op * 1e3;
}

// An entry dated the day before the newest: placed among the older entries, so the whole
// file is rewritten (SaveLedger(kSaveRewrite), no backup).
void BM_AddRewrite(benchmark::State& state) {
    const int entries = int(state.range(0));
    auto ledger = AddLedger(state, entries, "-rewrite");
    if (!ledger) return;
    CLedgerApp& app = *ledger->app;
    Date yesterday = Newest(app);
    yesterday = NormalizeDate(yesterday.year, yesterday.month, yesterday.day - 1);
    std::int32_t amount = 1;
    RunTimed(state, "add, rewrite", app.DataFilePath(), Memory::Cold, [&] {
        const DatRecord e = CashExpense(yesterday, amount++);
        return TimeOne(state, "add refused", [&] { return app.AddEntry(e) == 0; });
    });
}

// 200 deposits into an account, as `kovarin-cli add` of 200 lines takes them: each one saved
// alone (the ledger rewritten per entry, as a deposit moves a balance) or all in one batch with
// one rewrite at the end.
constexpr int kDeposits = 200;
void BM_AddDeposits(benchmark::State& state) {
    const int entries = int(state.range(0));
    const bool batched = state.range(1) != 0;
    auto ledger = AddLedger(state, entries, batched ? "-batch" : "-single");
    if (!ledger) return;
    CLedgerApp& app = *ledger->app;
    int next = 0;
    const char* row = batched ? "add, 200 deposits, batch" : "add, 200 deposits, singly";
    RunTimed(state, row, app.DataFilePath(), Memory::Cold, [&] {
        return TimeOne(state, "deposit refused", [&] {
            CLedgerApp::EntryBatch batch;
            for (int i = 0; i < kDeposits; ++i) {
                const DatRecord e = bench::NewDeposit(next++);
                const AddedEntry added =
                    batched ? app.RegisterEntry(e, batch) : app.RegisterEntry(e);
                if (added != 0) return false;
            }
            return app.SaveBatch(batch) == 0 && !app.RewritePending();
        });
    });
}

void SizesBothStates(benchmark::internal::Benchmark* b) {
    for (int warm : {1, 0}) {
        for (int n : kSizes) b->Args({n, warm});
    }
    b->ArgNames({"entries", "warm"})->UseManualTime()->Unit(benchmark::kMillisecond);
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int n : kSizes) b->Arg(n);
    b->ArgName("entries")->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_NewEntryTotals)->Apply(SizesBothStates);
BENCHMARK(BM_Balances)->Apply(SizesBothStates);
BENCHMARK(BM_SumCategories)->Apply(SizesBothStates);
BENCHMARK(BM_AddAppend)->Apply(Sizes)->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_AddRewrite)->Apply(Sizes);
BENCHMARK(BM_AddDeposits)
    ->Args({100'000, 0})
    ->Args({100'000, 1})
    ->ArgNames({"entries", "batch"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// ---- summary ------------------------------------------------------------------------------

void PrintSummary() {
    auto& res = Results();
    if (res.empty()) return;
    std::printf("\nEach operation, its time and its multiple of one fread of the same file:\n");
    std::printf("%-24s", "entries");
    for (int n : kSizes) std::printf("%22d", n);
    std::printf("\n");
    std::string missed;
    for (const auto& [name, row] : res) {
        std::printf("%-24s", name.c_str());
        for (int n : kSizes) {
            auto it = row.find(n);
            if (it == row.end()) {
                std::printf("%22s", "-");
                continue;
            }
            const Measured& m = it->second;
            std::printf("%11.3f ms %7.2fx", m.op * 1e3, m.op / m.fread);
            const bool replay = name.rfind("add", 0) != 0;
            if (replay && m.op / m.fread > kReplayGoal) {
                missed += " " + name + " at " + std::to_string(n) + ";";
            }
        }
        std::printf("\n");
    }
    std::printf("replays goal (<= %.1fx fread): %s%s\n", kReplayGoal,
                missed.empty() ? "met" : "MISSED:", missed.c_str());
    if (auto it = res.find("add, append"); it != res.end() && it->second.count(kSizes.back())) {
        const double ms = it->second.at(kSizes.back()).op * 1e3;
        std::printf("append goal (< %.1f ms at %d): %s (%.3f ms)\n", kAppendGoalMs, kSizes.back(),
                    ms < kAppendGoalMs ? "met" : "MISSED", ms);
    }
}

}  // namespace

int main(int argc, char** argv) { return kov::bench::RunBenchmarks(argc, argv, PrintSummary); }
