// The HTML export of one year of a 100k- and a 1M-entry ledger (the last whole year of the
// generated twenty), set beside one fread of the same Money.Dat (counter x_fread; a summary
// follows the run): the page alone, and the page written as the dialog writes it (temporary
// file, flush to disk, rename). Then the journal and the CSV of the whole ledger, as
// `export --format` makes them.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "bench/BenchLedger.h"
#include "core/CLedgerApp.h"
#include "model/CsvExport.h"
#include "model/HtmlExport.h"
#include "model/JournalExport.h"
#include "platform/Text.h"

namespace {

namespace fs = std::filesystem;
using namespace kov;
using namespace kov::bench;

constexpr std::array<int, 2> kSizes = {100'000, 1'000'000};

HtmlExportOptions LastWholeYear(const CLedgerApp& app) {
    const int year = app.entries.back().year - 1;
    return {{year, 1, 1}, {year, 12, 31}, true, true};
}

template <typename Op>
void RunExport(benchmark::State& state, const char* row, Op op) {
    const int entries = int(state.range(0));
    CLedgerApp* app = StartedLedger(state, entries);
    if (!app) return;
    const HtmlExportOptions options = LastWholeYear(*app);
    std::size_t bytes = 0;
    RunTimed(state, row, Workspace::Get().DataFile(entries), Memory::Warm, [&] {
        return TimeOne(state, "export failed", [&] { return op(*app, options, bytes); });
    });
    std::size_t rows = 0;
    HtmlExport::Page(app->entries, options, &rows);  // untimed, for the counter
    state.counters["rows"] = double(rows);
    state.counters["page_MB"] = double(bytes) / 1e6;
}

void BM_ExportPage(benchmark::State& state) {
    RunExport(state, "page of a year",
              [](CLedgerApp& app, const HtmlExportOptions& options, std::size_t& bytes) {
                  const std::string page = HtmlExport::Page(app.entries, options);
                  bytes = page.size();
                  benchmark::DoNotOptimize(page.data());
                  return !page.empty();
              });
}

void BM_ExportFile(benchmark::State& state) {
    RunExport(state, "page written to a file",
              [](CLedgerApp& app, const HtmlExportOptions& options, std::size_t& bytes) {
                  // As the program writes it: in pieces, never held whole.
                  const fs::path file = app.DataFilePath().parent_path() / "export.html";
                  HtmlExport::Written written;
                  const bool ok =
                      HtmlExport::WriteFile(file, app.entries, options, {}, true, &written) ==
                      platform::OutputResult::Written;
                  bytes = std::size_t(written.bytes);
                  return ok;
              });
}

// The whole ledger in another format: its bytes as counter text_MB.
template <typename Op>
void RunWholeLedger(benchmark::State& state, const char* row, Op op) {
    const int entries = int(state.range(0));
    CLedgerApp* app = StartedLedger(state, entries);
    if (!app) return;
    std::size_t bytes = 0;
    RunTimed(state, row, Workspace::Get().DataFile(entries), Memory::Warm, [&] {
        return TimeOne(state, "export failed", [&] {
            const std::string text = op(*app);
            bytes = text.size();
            benchmark::DoNotOptimize(text.data());
            return !text.empty();
        });
    });
    state.counters["text_MB"] = double(bytes) / 1e6;
}

void BM_ExportJournal(benchmark::State& state) {
    RunWholeLedger(state, "journal of the whole ledger",
                   [](CLedgerApp& app) { return JournalExport::Journal(app, {}); });
}

void BM_ExportCsv(benchmark::State& state) {
    RunWholeLedger(state, "CSV of the whole ledger",
                   [](CLedgerApp& app) { return CsvExport::Table(app.entries, {}, {}); });
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int n : kSizes) b->Arg(n);
    b->ArgName("entries")->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_ExportPage)->Apply(Sizes);
BENCHMARK(BM_ExportFile)->Apply(Sizes);
BENCHMARK(BM_ExportJournal)->Apply(Sizes);
BENCHMARK(BM_ExportCsv)->Apply(Sizes);

void PrintSummary() { PrintRatios("The export of one year", kSizes, 0); }

}  // namespace

int main(int argc, char** argv) { return kov::bench::RunBenchmarks(argc, argv, PrintSummary); }
