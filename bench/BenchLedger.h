#pragma once
// What the benchmark programs share: the generated ledgers and the folder they are kept in,
// the fread of the same file that every operation is set beside, the paired timing, and an
// application object for the operations that need one.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>

#include "core/CLedgerApp.h"
#include "core/DataFile.h"
#include "platform/Clock.h"
#include "platform/Messages.h"

namespace kov::bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Distinct: memos drawn from a space of millions, as a household writes its own; Ten: ten
// memos over and over (what hid a start-up quadratic in the distinct memos before).
enum class Memos { Distinct, Ten };

// A household's ledger: five accounts, three credit and two check cards, entries of every
// kind (instalments of 2 to 24 months, a few cancelled or moved purchases), places from some
// hundreds of shops, in date order over twenty years from 2005 (far denser than any real
// household at 1M, which changes nothing here). The same bytes every run.
LedgerCollections MakeLedger(int entryCount, Memos memos = Memos::Distinct);

// The index-th entry to add to such a ledger: a cash purchase dated after every generated
// entry, its memo distinct from every other one's.
DatRecord NewEntry(int index);
// The same as a deposit into the first account: it moves a balance, so alone it rewrites the
// ledger.
DatRecord NewDeposit(int index);

// The temporary folder and one Money.Dat per size, each in a folder of its own (StartUp locks
// the folder and writes its registry file beside the data).
class Workspace {
public:
    static Workspace& Get() {
        static Workspace w;
        return w;
    }
    ~Workspace();

    std::filesystem::path Folder(int entries) const { return root_ / Named("n", entries); }
    std::filesystem::path DataFile(int entries) const { return Folder(entries) / kDataFileName; }
    std::filesystem::path RewriteFile(int entries) const {
        return root_ / Named("rewrite-", entries);
    }
    std::filesystem::path RegistryFile() const { return root_ / "registry.reg"; }

    // The file of that size, written on first use; the same bytes every run.
    const std::filesystem::path& Ensure(int entries);

private:
    static std::string Named(const char* prefix, int entries);
    Workspace();
    std::filesystem::path root_;
    bool owned_ = false;
    std::map<int, std::filesystem::path> files_;
};

// Whether an operation fills memory the process already has in use, or memory that must first
// be faulted in. Cold is the start of the program; warm isolates the reader's own work. On a
// virtual machine a first touch of a page can cost microseconds, so the two differ a lot, and
// whichever one the allocator happens to give must not decide a result: both are set up
// explicitly (KeepWarmMemoryWarm for the allocator settings that make warm memory stay warm).
enum class Memory { Cold, Warm };

inline const char* Name(Memory m) { return m == Memory::Cold ? "cold" : "warm"; }

// Cold: give every free page back to the system, so the next allocations are fresh.
void Prepare(Memory m);

// One fread of the whole file into one buffer: a fresh one when cold, one already in use when
// warm.
double TimeFread(const std::filesystem::path& file, Memory m);

struct Measured {
    double op = 0;     // mean seconds of the operation
    double fread = 0;  // mean seconds of the fread paired with it
    double extra = 0;  // a part of op that the benchmark times on its own (fsync)
};

// Per row of the summary and size: what the last run of the benchmark measured.
std::map<std::string, std::map<int, Measured>>& Results();

// After a run: one line per row of Results(), at each size the time and its multiple of the
// paired fread; with goal above 0, a last line saying whether every multiple stays within it.
void PrintRatios(const char* title, std::span<const int> sizes, double goal);

// Each iteration times one fread of the file and then the operation, both from the same memory
// state, so that the ratio compares like with like even while the machine's load drifts. op
// returns its own duration: setting up and freeing stay outside.
template <typename Op>
Measured& RunTimed(benchmark::State& state, const std::string& row,
                   const std::filesystem::path& file, Memory m, Op op) {
    double total = 0, freads = 0;
    for (auto _ : state) {
        Prepare(m);
        freads += TimeFread(file, m);
        Prepare(m);
        const double s = op();
        state.SetIterationTime(s);
        total += s;
    }
    const double n = double(state.iterations());
    state.counters["x_fread"] = total / freads;
    state.counters["MB/s"] = double(std::filesystem::file_size(file)) / (total / n) / 1e6;
    state.SetLabel(std::to_string(std::filesystem::file_size(file) / 1000000) + " MB " + Name(m));
    Measured& r = Results()[row][int(state.range(0))];
    r = {total / n, freads / n, 0};
    return r;
}

// Times op alone; op says whether it succeeded, and a failure ends the benchmark.
template <typename Op>
double TimeOne(benchmark::State& state, const char* failure, Op op) {
    const auto start = Clock::now();
    const bool ok = op();
    const double s = Seconds(Clock::now() - start);
    if (!ok) state.SkipWithError(failure);
    return s;
}

inline Memory MemoryArg(const benchmark::State& state) {
    return state.range(1) ? Memory::Warm : Memory::Cold;
}

struct AppParts {
    platform::FixedClock clock{{2026, 5, 17, 12, 0, 0}};
    platform::RecordingMessageSink messages;
};

// Not started: the caller starts it on the folder it wants.
std::unique_ptr<CLedgerApp> NewApp(AppParts& parts);

struct StartedApp {
    AppParts parts;
    std::unique_ptr<CLedgerApp> app;
};
// The program started on the folder of the file of that size, once per size and kept for the
// run; nullptr (and the benchmark skipped) when start-up fails.
StartedApp* StartedOnce(benchmark::State& state, int entries);
// Its application object, or nullptr.
inline CLedgerApp* StartedLedger(benchmark::State& state, int entries) {
    StartedApp* s = StartedOnce(state, entries);
    return s ? s->app.get() : nullptr;
}
// The arguments (entries, warm) of a benchmark run at every size warm, then at every size
// cold, timed by hand in milliseconds.
void SizesWarmAndCold(benchmark::internal::Benchmark* b, std::span<const int> sizes);

// Warm memory must stay warm: free() may not hand heap pages back on its own, and blocks up
// to 32 MiB come from the heap rather than from fresh mappings. Cold runs trim explicitly.
void KeepWarmMemoryWarm();

// The main of a benchmark program: runs the benchmarks the command line names, then prints the
// program's summary of ratios.
int RunBenchmarks(int argc, char** argv, void (*printSummary)());

}  // namespace kov::bench
