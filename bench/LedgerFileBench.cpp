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

#include "core/CLedgerApp.h"
#include "core/DataFile.h"
#include "core/Records.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/Text.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace kov;

constexpr std::array<int, 3> kSizes = {10'000, 100'000, 1'000'000};
constexpr double kLoadGoal = 3.0;    // load within this many freads of the same file
constexpr double kMemoryGoal = 1.5;  // resident growth within this many record bytes

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// ---- generated ledgers ------------------------------------------------------------------

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(std::int64_t(yoe) + era * 400 + (m <= 2));
}

constexpr std::u16string_view kIncome[] = {u"급여", u"상여금", u"이자수입", u"용돈", u"정산수입"};
constexpr std::u16string_view kExpense[] = {u"식비",   u"교통비",   u"통신비",  u"의류",
                                            u"의료비", u"문화생활", u"경조사",  u"주거비",
                                            u"교육비", u"카드결제", u"정산지출"};
constexpr std::u16string_view kPlaces[] = {u"김밥천국", u"이마트",   u"스타벅스", u"지하철",
                                           u"편의점",   u"동네약국", u"교보문고", u"주유소"};
constexpr std::u16string_view kMemos[] = {
    u"점심",      u"장보기", u"커피",      u"출퇴근 교통카드",  u"휴대폰 요금",
    u"겨울 외투", u"감기약", u"영화 관람", u"친구 결혼 축의금", u"관리비"};
constexpr std::u16string_view kPeople[] = {u"홍길동", u"이몽룡", u"성춘향", u"김철수"};

struct Account {
    std::u16string_view name;
    std::int32_t balance;
};
constexpr Account kAccounts[] = {
    {u"급여통장", 3'200'000}, {u"적금", 12'000'000}, {u"생활비", 450'000}};
struct Card {
    std::u16string_view name;
    std::int32_t type;
    std::uint8_t payDay;
};
constexpr Card kCards[] = {{u"국민카드", 0, 25}, {u"신한카드", 0, 14}, {u"우리체크", 1, 30}};

template <typename T, std::size_t N>
const T& Pick(const T (&items)[N], std::mt19937& rng) {
    return items[rng() % N];
}

// A household's ledger: a few accounts and cards and entries of every kind, in date order over
// twenty years (far denser than any real household at 1M, which changes nothing here).
LedgerCollections MakeLedger(int entryCount) {
    LedgerCollections l;
    for (auto n : kIncome) l.incomeCategories.names.emplace_back(n);
    for (auto n : kExpense) l.expenseCategories.names.emplace_back(n);
    for (const Account& a : kAccounts) {
        PbkRecord r = MakePbkRecord();
        SetText(r.name, a.name);
        r.balance = a.balance;
        r.inTotal = 1;
        l.accounts.push_back(r);
    }
    for (const Card& c : kCards) {
        CrdRecord r = MakeCrdRecord();
        SetText(r.name, c.name);
        r.cardType = c.type;
        r.payDay = c.payDay;
        SetText(r.company, u"국민");
        SetText(r.grade, u"골드");
        SetText(r.account, kAccounts[0].name);
        r.useFrom = 1;
        r.cashFrom = 1;
        r.useTo = 30;
        r.cashTo = 30;
        l.cards.push_back(r);
    }

    std::mt19937 rng(20060517);
    constexpr std::int64_t kFirstDay = 12784;  // 2005-01-01
    constexpr std::int64_t kSpanDays = 20 * 365;
    for (int i = 0; i < entryCount; ++i) {
        DatRecord e = MakeDatRecord();
        CivilFromDays(kFirstDay + std::int64_t(i) * kSpanDays / entryCount, e.year, e.month, e.day);
        e.amount = std::int32_t(1000 + rng() % 300 * 100);
        const unsigned roll = rng() % 100;
        if (roll < 50) {  // cash spending
            e.kind = kCash;
            e.subKind = 1;
            SetText(e.category, Pick(kExpense, rng));
            SetText(e.place, Pick(kPlaces, rng));
            SetText(e.memo, Pick(kMemos, rng));
        } else if (roll < 55) {  // cash income
            e.kind = kCash;
            e.subKind = 0;
            SetText(e.category, Pick(kIncome, rng));
            SetText(e.memo, u"용돈 받음");
        } else if (roll < 80) {  // card purchase, some in instalments
            e.kind = kCard;
            SetText(e.category, Pick(kExpense, rng));
            SetText(e.place, Pick(kPlaces, rng));
            SetText(e.memo, Pick(kMemos, rng));
            SetText(e.cardName, Pick(kCards, rng).name);
            e.instalment = roll % 5 == 0 ? std::uint8_t(3 | 0x80) : 1;
            e.setBillYear(e.year);
            e.setBillMonth(e.month);
            e.setBillDay(25);
        } else if (roll < 95) {  // deposit, withdrawal or transfer
            e.kind = kAccount;
            e.subKind = std::uint8_t(roll % 3);
            SetText(e.account, kAccounts[0].name);
            if (e.subKind == 2) {
                SetText(e.category, u"이체");
                SetText(e.toAccount, kAccounts[1].name);
                e.fee = 500;
            } else {
                SetText(e.category, e.subKind == 0 ? u"급여" : u"주거비");
                SetText(e.memo, e.subKind == 0 ? u"월급" : u"관리비 자동이체");
            }
        } else {  // lend, borrow, collect, repay
            e.kind = kLoan;
            e.subKind = std::uint8_t(roll % 4);
            SetText(e.memo, u"급전");
            SetText(e.counterpart, Pick(kPeople, rng));
            e.medium = std::uint8_t(roll % 3);
            if (e.medium == 1) SetText(e.account, kAccounts[2].name);
        }
        l.entries.push_back(e);
        if (e.kind == kLoan && e.subKind == 0) l.lentLoans.push_back(e);
        if (e.kind == kLoan && e.subKind == 1) l.borrowedLoans.push_back(e);
    }
    return l;
}

// The temporary folder and one Money.Dat per size, each in a folder of its own (StartUp locks
// the folder and writes its registry file beside the data).
class Workspace {
public:
    static Workspace& Get() {
        static Workspace w;
        return w;
    }
    ~Workspace() {
        std::error_code ec;
        if (owned_) fs::remove_all(root_, ec);
    }

    fs::path Folder(int entries) const { return root_ / Named("n", entries); }
    fs::path DataFile(int entries) const { return Folder(entries) / kDataFileName; }
    fs::path RewriteFile(int entries) const { return root_ / Named("rewrite-", entries); }
    fs::path RegistryFile() const { return root_ / "registry.reg"; }

    // The file of that size, written on first use; the same bytes every run.
    const fs::path& Ensure(int entries) {
        auto it = files_.find(entries);
        if (it != files_.end()) return it->second;
        fs::create_directories(Folder(entries));
        if (!WriteLedgerFile(DataFile(entries), MakeLedger(entries))) {
            std::fprintf(stderr, "cannot write %s\n", DataFile(entries).c_str());
            std::exit(1);
        }
        return files_[entries] = DataFile(entries);
    }

private:
    // Appending, not operator+ on a temporary, which g++ 12 warns about wrongly (-Wrestrict).
    static std::string Named(const char* prefix, int entries) {
        std::string name(prefix);
        name += std::to_string(entries);
        return name;
    }
    Workspace() {
        if (const char* given = std::getenv("KOVARIN_BENCH_DIR"); given && *given) {
            root_ = given;
            fs::create_directories(root_);
            return;
        }
        std::string name = (fs::temp_directory_path() / "kovarin-bench-XXXXXX").string();
        if (!mkdtemp(name.data())) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        root_ = name;
        owned_ = true;
    }
    fs::path root_;
    bool owned_ = false;
    std::map<int, fs::path> files_;
};

// ---- memory state and the baseline -----------------------------------------------------

// Whether an operation fills memory the process already has in use, or memory that must first
// be faulted in. Cold is the start of the program; warm isolates the reader's own work. On a
// virtual machine a first touch of a page can cost microseconds, so the two differ a lot, and
// whichever one the allocator happens to give must not decide a result: both are set up
// explicitly (see main for the allocator settings that make warm memory stay warm).
enum class Memory { Cold, Warm };

const char* Name(Memory m) { return m == Memory::Cold ? "cold" : "warm"; }

// Cold: give every free page back to the system, so the next allocations are fresh.
void Prepare(Memory m) {
    if (m == Memory::Cold) malloc_trim(0);
}

// One fread of the whole file into one buffer: a fresh one when cold, one already in use when
// warm.
double TimeFread(const fs::path& file, Memory m) {
    static std::map<fs::path, std::vector<char>> warmBuffers;
    const std::uintmax_t size = fs::file_size(file);
    std::vector<char>* warm = nullptr;
    if (m == Memory::Warm) {
        warm = &warmBuffers[file];
        warm->assign(size, 1);
    }
    const auto start = Clock::now();
    std::unique_ptr<char[]> fresh(m == Memory::Cold ? new char[size] : nullptr);
    char* buffer = warm ? warm->data() : fresh.get();
    std::FILE* f = std::fopen(file.c_str(), "rb");
    const std::size_t got = f ? std::fread(buffer, 1, size, f) : 0;
    if (f) std::fclose(f);
    benchmark::DoNotOptimize(buffer);
    const double s = Seconds(Clock::now() - start);
    if (got != size) {
        std::fprintf(stderr, "short read of %s\n", file.c_str());
        std::exit(1);
    }
    return s;
}

struct Measured {
    double op = 0;     // mean seconds of the operation
    double fread = 0;  // mean seconds of the fread paired with it
    double extra = 0;  // a part of op that the benchmark times on its own (fsync)
};

// Per row of the summary and size: what the last run of the benchmark measured.
std::map<std::string, std::map<int, Measured>>& Results() {
    static std::map<std::string, std::map<int, Measured>> results;
    return results;
}

// Each iteration times one fread of the file and then the operation, both from the same memory
// state, so that the ratio compares like with like even while the machine's load drifts. op
// returns its own duration: setting up and freeing stay outside.
template <typename Op>
Measured& RunTimed(benchmark::State& state, const std::string& row, const fs::path& file, Memory m,
                   Op op) {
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
    state.counters["MB/s"] = double(fs::file_size(file)) / (total / n) / 1e6;
    state.SetLabel(std::to_string(fs::file_size(file) / 1000000) + " MB " + Name(m));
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

Memory MemoryArg(const benchmark::State& state) {
    return state.range(1) ? Memory::Warm : Memory::Cold;
}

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

struct AppParts {
    platform::FixedClock clock{{2026, 5, 17, 12, 0, 0}};
    platform::RecordingMessageSink messages;
};

std::unique_ptr<CLedgerApp> NewApp(AppParts& parts) {
    CLedgerApp::Services services;
    services.clock = &parts.clock;
    services.messages = &parts.messages;
    services.registryFile = Workspace::Get().RegistryFile();
    services.programFolder = platform::FromUtf8(Workspace::Get().Folder(0).string());
    return std::make_unique<CLedgerApp>(services);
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

// SaveLedger(1) with backup on the fly: Money.Bak and Money.Dat both rewritten.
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
        return TimeOne(state, "save failed", [&] { return app->SaveLedger(1) == 0; });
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
    // Warm memory must stay warm: free() may not hand heap pages back on its own, and blocks up
    // to 32 MiB come from the heap rather than from fresh mappings. Cold runs trim explicitly.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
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
