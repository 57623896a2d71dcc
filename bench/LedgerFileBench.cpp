// Load and full-rewrite cost of Money.Dat at 10k, 100k and 1M entries, each set beside the time
// to fread the same file into one buffer (counter x_fread; a summary follows the run), and the
// resident memory a loaded ledger takes against its record bytes.
//
// The files are generated once per size into a temporary folder ($KOVARIN_BENCH_DIR when set),
// removed at the end. Times are wall-clock per operation, measured around the operation only:
// freeing what it built is left outside.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "bench/BenchLedger.h"
#include "core/CLedgerApp.h"
#include "core/DataFile.h"
#include "core/Records.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/Text.h"

namespace {

namespace fs = std::filesystem;
using namespace kov;
using namespace kov::bench;

constexpr std::array<int, 3> kSizes = {10'000, 100'000, 1'000'000};
constexpr double kLoadGoal = 3.0;    // load within this many freads of the same file
constexpr double kMemoryGoal = 1.5;  // resident growth within this many record bytes

// ---- benchmarks -------------------------------------------------------------------------

void BM_Fread(benchmark::State& state) {
    const fs::path& file = Workspace::Get().Ensure(int(state.range(0)));
    const Memory m = MemoryArg(state);
    RunTimed(state, std::string("fread ") + Name(m), file, m, [&] { return TimeFread(file, m); });
}

void BM_Load(benchmark::State& state) {
    const fs::path& file = Workspace::Get().Ensure(int(state.range(0)));
    const Memory m = MemoryArg(state);
    RunTimed(state, std::string("load ") + Name(m), file, m, [&] {
        auto ledger = std::make_unique<LedgerCollections>();
        return TimeOne(state, "load failed", [&] {
            return ReadLedgerFile(file, *ledger) == 0 &&
                   ledger->entries.size() == std::size_t(state.range(0));
        });
    });
}

// The collections a rewrite writes out: what the file holds.
LedgerCollections Loaded(const fs::path& file) {
    LedgerCollections ledger;
    if (ReadLedgerFile(file, ledger) != 0) {
        std::fprintf(stderr, "cannot read %s\n", file.c_str());
        std::exit(1);
    }
    return ledger;
}

// A whole rewrite as the store does it: temporary file, fsync, rename, folder sync.
void BM_Rewrite(benchmark::State& state) {
    Workspace& w = Workspace::Get();
    const int entries = int(state.range(0));
    const fs::path& file = w.Ensure(entries);
    const LedgerCollections ledger = Loaded(file);
    const fs::path target = w.RewriteFile(entries);
    RunTimed(state, "rewrite", file, Memory::Cold, [&] {
        return TimeOne(state, "rewrite failed", [&] { return WriteLedgerFile(target, ledger); });
    });
}

// The same bytes written through a plain descriptor with the same 1 MiB buffering, then one
// fsync timed on its own: how much of a rewrite is the flush to disk (counter sync_share).
void BM_RewriteSyncShare(benchmark::State& state) {
    Workspace& w = Workspace::Get();
    const int entries = int(state.range(0));
    const fs::path& file = w.Ensure(entries);
    const LedgerCollections ledger = Loaded(file);
    const fs::path target = w.RewriteFile(entries).string() + ".plain";
    double syncTotal = 0;
    Measured& r = RunTimed(state, "write+fsync", file, Memory::Cold, [&] {
        std::vector<char> buffer;
        buffer.reserve(1 << 20);
        const auto start = Clock::now();
        const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        bool ok = fd >= 0;
        auto put = [&](const void* p, std::size_t n) {
            if (buffer.size() + n > buffer.capacity()) {
                ok = ok && ::write(fd, buffer.data(), buffer.size()) == ssize_t(buffer.size());
                buffer.clear();
            }
            buffer.insert(buffer.end(), static_cast<const char*>(p),
                          static_cast<const char*>(p) + n);
        };
        for (const CategoryGroup* g : {&ledger.incomeCategories, &ledger.expenseCategories}) {
            for (const std::u16string& name : g->names) {
                const GrpRecord rec = MakeGrpRecord(g->isExpense, name);
                put(&rec, sizeof rec);
            }
        }
        for (const PbkRecord& rec : ledger.accounts) put(&rec, sizeof rec);
        for (const CrdRecord& rec : ledger.cards) put(&rec, sizeof rec);
        for (const DatRecord& rec : ledger.entries) put(&rec, sizeof rec);
        ok = ok && ::write(fd, buffer.data(), buffer.size()) == ssize_t(buffer.size());
        const auto written = Clock::now();
        ok = ok && ::fsync(fd) == 0;
        const auto synced = Clock::now();
        if (fd >= 0) ::close(fd);
        if (!ok) state.SkipWithError("plain write failed");
        syncTotal += Seconds(synced - written);
        return Seconds(synced - start);
    });
    r.extra = syncTotal / double(state.iterations());
    state.counters["sync_share"] = r.extra / r.op;
}

// The whole start of the program on that file: settings, folder lock, load, category lists,
// histories.
void BM_StartUp(benchmark::State& state) {
    Workspace& w = Workspace::Get();
    const int entries = int(state.range(0));
    const fs::path& file = w.Ensure(entries);
    const std::u16string folder = platform::FromUtf8(w.Folder(entries).string());
    RunTimed(state, "startup cold", file, Memory::Cold, [&] {
        AppParts parts;
        auto app = NewApp(parts);
        return TimeOne(state, "start-up failed", [&] {
            return app->StartUp(folder) == 0 && app->entries.size() == std::size_t(entries);
        });
    });
}

// SaveLedger(kSaveRewrite) with backup on the fly: Money.Bak and Money.Dat both rewritten.
void BM_SaveRewriteWithBackup(benchmark::State& state) {
    Workspace& w = Workspace::Get();
    const int entries = int(state.range(0));
    const fs::path& file = w.Ensure(entries);
    const fs::path folder = w.Folder(entries).string() + "-save";
    fs::create_directories(folder);
    fs::copy_file(file, folder / kDataFileName, fs::copy_options::overwrite_existing);
    AppParts parts;
    auto app = NewApp(parts);
    if (app->StartUp(platform::FromUtf8(folder.string())) != 0) {
        state.SkipWithError("start-up failed");
        return;
    }
    app->settings.backupOnTheFly = 1;
    RunTimed(state, "save+backup", file, Memory::Cold, [&] {
        return TimeOne(state, "save failed", [&] { return app->SaveLedger(kSaveRewrite) == 0; });
    });
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int n : kSizes) b->Arg(n);
    b->ArgName("entries")->UseManualTime()->Unit(benchmark::kMillisecond);
}

void SizesBothStates(benchmark::internal::Benchmark* b) {
    for (int warm : {0, 1}) {
        for (int n : kSizes) b->Args({n, warm});
    }
    b->ArgNames({"entries", "warm"})->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Fread)->Apply(SizesBothStates);
BENCHMARK(BM_Load)->Apply(SizesBothStates);
BENCHMARK(BM_StartUp)->Apply(Sizes);
BENCHMARK(BM_Rewrite)->Apply(Sizes);
BENCHMARK(BM_RewriteSyncShare)->Apply(Sizes);
BENCHMARK(BM_SaveRewriteWithBackup)->Apply(Sizes);

// ---- resident memory --------------------------------------------------------------------

// kB from a "Name:   123 kB" line of /proc/self/status.
long StatusKb(const char* name) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t n = std::strlen(name);
    while (std::getline(status, line)) {
        if (line.compare(0, n, name) == 0 && line.size() > n && line[n] == ':') {
            return std::strtol(line.c_str() + n + 1, nullptr, 10);
        }
    }
    return -1;
}

// Child side: loads the file (or starts the program on its folder) in this fresh process and
// prints "<rss before kB> <peak kB> <rss after kB> <record bytes>".
int MeasureMemory(const char* what, const char* path) {
    const long before = StatusKb("VmRSS");
    std::uint64_t bytes = 0;
    std::unique_ptr<CLedgerApp> app;
    AppParts parts;
    LedgerCollections ledger;
    if (std::strcmp(what, "load") == 0) {
        if (ReadLedgerFile(path, ledger) != 0) return 1;
        bytes = LedgerByteSize(ledger);
    } else {
        app = NewApp(parts);
        if (app->StartUp(platform::FromUtf8(path)) != 0) return 1;
        bytes = LedgerByteSize(*app);
    }
    std::printf("%ld %ld %ld %llu\n", before, StatusKb("VmHWM"), StatusKb("VmRSS"),
                static_cast<unsigned long long>(bytes));
    return 0;
}

struct MemoryResult {
    bool ok = false;
    double peakGrowth = 0;    // bytes
    double steadyGrowth = 0;  // bytes
    double recordBytes = 0;
};

// Runs this program again as a fresh process so that nothing the benchmarks left behind
// counts, and reads what it measured.
MemoryResult MeasureInChild(const char* what, const std::string& path) {
    MemoryResult r;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return r;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        ::execl("/proc/self/exe", "kovarin_ledger_bench", "--measure-memory", what, path.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    char text[256] = {};
    std::size_t used = 0;
    ssize_t n;
    while (used < sizeof text - 1 &&
           (n = ::read(pipeFds[0], text + used, sizeof text - 1 - used)) > 0) {
        used += std::size_t(n);
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    long before = 0, peak = 0, after = 0;
    unsigned long long bytes = 0;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
        std::sscanf(text, "%ld %ld %ld %llu", &before, &peak, &after, &bytes) == 4) {
        r.ok = true;
        r.peakGrowth = double(peak - before) * 1024;
        r.steadyGrowth = double(after - before) * 1024;
        r.recordBytes = double(bytes);
    }
    return r;
}

// ---- summary ----------------------------------------------------------------------------

// One line of the summary: a title and a cell per size, "-" where nothing was measured.
template <typename Cell>
void SummaryRow(const std::string& title, const std::map<int, Measured>& row, Cell cell) {
    std::printf("%-14s", title.c_str());
    for (int n : kSizes) {
        auto it = row.find(n);
        if (it == row.end()) {
            std::printf("%14s", "-");
        } else {
            cell(it->second);
        }
    }
    std::printf("\n");
}

void PrintSummary() {
    auto& res = Results();
    if (res.empty()) return;
    std::printf(
        "\nEach operation as a multiple of one fread of the same file (paired, measured):\n");
    std::printf("%-14s", "entries");
    for (int n : kSizes) std::printf("%14d", n);
    std::printf("\n");
    for (const char* name : {"fread cold", "fread warm"}) {
        if (!res.count(name)) continue;
        SummaryRow(name, res[name], [](const Measured& m) { std::printf("%12.2fms", m.op * 1e3); });
    }
    for (const char* name :
         {"load cold", "load warm", "startup cold", "rewrite", "write+fsync", "save+backup"}) {
        if (!res.count(name)) continue;
        SummaryRow(name, res[name],
                   [](const Measured& m) { std::printf("%13.2fx", m.op / m.fread); });
    }
    if (res.count("write+fsync")) {
        SummaryRow("fsync share", res["write+fsync"],
                   [](const Measured& m) { std::printf("%13.0f%%", 100 * m.extra / m.op); });
    }
    for (const char* name : {"load cold", "load warm"}) {
        if (!res.count(name)) continue;
        std::string missed;
        for (const auto& [n, m] : res[name]) {
            if (m.op / m.fread > kLoadGoal) {
                missed += " ";
                missed += std::to_string(n);
            }
        }
        std::printf("%s goal (<= %.1fx fread): %s%s\n", name, kLoadGoal,
                    missed.empty() ? "met" : "MISSED at", missed.c_str());
    }
}

// Memory of the largest file loaded alone and started up on, each in a fresh process.
void PrintMemory(int entries) {
    Workspace& w = Workspace::Get();
    const fs::path& file = w.Ensure(entries);
    std::printf("\nResident memory, %d entries (%.0f MB of records), fresh process:\n", entries,
                double(fs::file_size(file)) / 1e6);
    const struct {
        const char* what;
        std::string path;
    } runs[] = {{"load", file.string()}, {"startup", w.Folder(entries).string()}};
    for (const auto& run : runs) {
        const MemoryResult m = MeasureInChild(run.what, run.path);
        if (!m.ok) {
            std::printf("%-8s measurement failed\n", run.what);
            continue;
        }
        const double ratio = m.peakGrowth / m.recordBytes;
        std::printf(
            "%-8s peak +%.0f MB (%.2fx records), after +%.0f MB (%.2fx); goal <= %.1fx: %s\n",
            run.what, m.peakGrowth / 1e6, ratio, m.steadyGrowth / 1e6,
            m.steadyGrowth / m.recordBytes, kMemoryGoal, ratio <= kMemoryGoal ? "met" : "MISSED");
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--measure-memory") == 0) {
        return MeasureMemory(argv[2], argv[3]);
    }
    // Our own flag, taken out before the library sees the rest.
    bool memory = true;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-memory") == 0) {
            memory = false;
        } else {
            args.push_back(argv[i]);
        }
    }
    KeepWarmMemoryWarm();
    int n = int(args.size());
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintSummary();
    if (memory) PrintMemory(kSizes.back());
    std::fflush(stdout);
    return 0;
}
