/*
 * Builds repeatable synthetic household ledgers and supplies the timing baseline, application
 * objects and summary that the benchmark programs share. MakeLedger draws all its content from
 * fixed tables through one seeded generator, and Workspace::Ensure writes the result to disk once
 * per size in a run. Benchmarks then time their operation beside TimeFread on that file, with
 * Prepare setting the memory state before each, and leave their means in Results, which
 * PrintRatios reads at the end. RunBenchmarks fixes that order: allocator settings first, then the
 * benchmarks, then the summary.
 */
#include "bench/BenchLedger.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "core/BuiltinData.h"
#include "core/Records.h"
#include "platform/Text.h"

namespace kov::bench {

namespace fs = std::filesystem;

namespace {

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
    // Shifts the origin to 0000-03-01. Years are counted from March so that a leap day is the last
    // day of its year and needs no special case. For 12784: z becomes 732252, era 5, doe 1767, yoe
    // 4, doy 306, mp 10, which gives 2005-01-01.
    z += 719468;
    // An era is 400 years, or 146097 days. Division truncates toward zero, so a negative z is
    // lowered first to round down: -1 gives era -1, not 0.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    // Takes out the leap days counted so far, leaving years of 365 days each; the result is 0 to
    // 399.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months run from March as 0 to February as 11; 153 is the number of days in each five-month
    // run from March.
    const unsigned mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the March-based year before, so they add one to reach the
    // calendar year.
    y = int(std::int64_t(yoe) + era * 400 + (m <= 2));
}

constexpr std::int64_t kFirstDay = 12784;  // 2005-01-01

// NewDeposit takes its category from position 2, so that place must keep an income name fit for a
// deposit.
constexpr std::u16string_view kIncome[] = {u"급여", u"상여금", u"이자수입", u"용돈", u"정산수입"};
constexpr std::u16string_view kExpense[] = {u"식비",   u"교통비",   u"통신비",  u"의류",
                                            u"의료비", u"문화생활", u"경조사",  u"주거비",
                                            u"교육비", u"카드결제", u"정산지출"};
// Places: a shop and its branch, some hundreds in all.
constexpr std::u16string_view kShops[] = {
    u"김밥천국", u"이마트",   u"스타벅스", u"편의점", u"동네약국", u"교보문고", u"주유소",
    u"홈플러스", u"올리브영", u"다이소",   u"빵집",   u"정육점",   u"분식집",   u"한식뷔페",
    u"치킨집",   u"세탁소",   u"미용실",   u"안경점", u"꽃집",     u"철물점"};
constexpr std::u16string_view kBranches[] = {u"",        u" 성수점", u" 강남점", u" 역삼점",
                                             u" 홍대점", u" 신촌점", u" 잠실점", u" 판교점",
                                             u" 본점",   u" 역앞",   u" 2호점",  u" 시장점"};
// Memos: what was bought, a detail and often a count or a number, so that a ledger of a
// million entries has mostly distinct memos, as a household's own words are.
constexpr std::u16string_view kItems[] = {
    u"점심",   u"저녁",   u"장보기", u"커피",   u"택시",   u"버스",   u"휴대폰 요금", u"외투",
    u"운동화", u"감기약", u"영화",   u"축의금", u"관리비", u"학원비", u"책",          u"우유",
    u"과일",   u"고기",   u"생선",   u"야채",   u"세제",   u"간식",   u"아이스크림",  u"선물",
    u"회식",   u"주차",   u"기름",   u"병원",   u"치과",   u"안경",   u"꽃",          u"화장품",
    u"문구",   u"배달",   u"빵",     u"떡",     u"라면",   u"쌀",     u"계란",        u"생수"};
constexpr std::u16string_view kDetails[] = {
    u"",         u" 친구와", u" 가족", u" 회사 근처", u" 주말", u" 급하게", u" 할인",
    u" 1+1",     u" 온라인", u" 아이", u" 부모님",    u" 동료", u" 출장",   u" 여행 중",
    u" 비 와서", u" 야근",   u" 생일", u" 명절",      u" 이사", u" 반품 후"};
constexpr std::u16string_view kTenMemos[] = {
    u"점심",      u"장보기", u"커피",      u"출퇴근 교통카드",  u"휴대폰 요금",
    u"겨울 외투", u"감기약", u"영화 관람", u"친구 결혼 축의금", u"관리비"};
constexpr std::u16string_view kPeople[] = {u"홍길동", u"이몽룡", u"성춘향", u"김철수",
                                           u"박영희", u"최민수", u"정수진", u"강동원"};

struct Account {
    std::u16string_view name;
    std::int32_t balance;
};
// The order matters: kCards refers to these rows by index, loans settled through an account use
// row 2 and NewDeposit uses row 0.
constexpr Account kAccounts[] = {{u"급여통장", 3'200'000},
                                 {u"적금", 12'000'000},
                                 {u"생활비", 450'000},
                                 {u"비상금", 1'000'000},
                                 {u"주택청약", 5'400'000}};
struct Card {
    std::u16string_view name;
    std::int32_t type;  // 0 credit, 1 check (takes from its account)
    std::uint8_t payDay;
    // Index into kAccounts; MakeLedger turns it into the account's name, which is what the card
    // record holds.
    std::size_t account;
};
constexpr Card kCards[] = {{u"국민카드", 0, 25, 0},
                           {u"신한카드", 0, 14, 0},
                           {u"현대카드", 0, 1, 2},
                           {u"우리체크", 1, 30, 2},
                           {u"농협체크", 1, 30, 3}};

// Returns a reference into the table, which lets the transfer code compare two picks by address.
// The plain remainder is used because mt19937 yields the same numbers with every standard library,
// while the standard distributions may not.
template <typename T, std::size_t N>
const T& Pick(const T (&items)[N], std::mt19937& rng) {
    return items[rng() % N];
}

// Forty items, twenty details and either no number or one from 1 to 9999 give 40 * 20 * 10000 = 8
// million possible memos. One memo in four goes without a number and so falls among just 800. Each
// draw stands in its own statement, which keeps the order of draws fixed.
std::u16string Memo(Memos memos, std::mt19937& rng) {
    if (memos == Memos::Ten) return std::u16string(Pick(kTenMemos, rng));
    std::u16string memo(Pick(kItems, rng));
    memo += Pick(kDetails, rng);
    if (rng() % 4 != 0) {  // a count, a number, a receipt
        memo += u' ';
        // The digits are ASCII, so widening each char gives the right UTF-16 unit.
        for (char c : std::to_string(1 + rng() % 9999)) memo += char16_t(c);
    }
    return memo;
}

// Twenty shops times twelve branches make 240 places; the empty branch leaves the bare shop name.
std::u16string Place(std::mt19937& rng) {
    std::u16string place(Pick(kShops, rng));
    place += Pick(kBranches, rng);
    return place;
}

}  // namespace

// With entryCount 0 the loop never runs, so nothing is divided by zero and the ledger holds just
// its categories, accounts and cards. Adding, removing or reordering a draw changes every entry
// after it, and with that the file that the timings rest on.
LedgerCollections MakeLedger(int entryCount, Memos memos) {
    LedgerCollections l;
    for (auto n : kIncome) l.incomeCategories.names.emplace_back(n);
    for (auto n : kExpense) l.expenseCategories.names.emplace_back(n);
    // The built-in categories too, as in any file the program wrote: else the first save of a
    // run rewrites the whole file to add them, and an add is no append.
    for (auto [builtins, group] : {std::pair{&kBuiltinIncomeCategories, &l.incomeCategories},
                                   std::pair{&kBuiltinExpenseCategories, &l.expenseCategories}}) {
        for (auto n : *builtins) {
            // Names from the tables above may also be built in; those are skipped so that no
            // category appears twice.
            if (std::find(group->names.begin(), group->names.end(), n) == group->names.end())
                group->names.emplace_back(n);
        }
    }
    for (const Account& a : kAccounts) {
        PbkRecord r = MakePbkRecord();
        SetText(r.name, a.name);
        r.balance = a.balance;
        // Leaves only the 12,000,000 savings account out of the total.
        r.inTotal = a.balance < 10'000'000 ? 1 : 0;
        l.accounts.push_back(r);
    }
    for (const Card& c : kCards) {
        CrdRecord r = MakeCrdRecord();
        SetText(r.name, c.name);
        r.cardType = c.type;
        r.payDay = c.payDay;
        SetText(r.company, u"국민");
        SetText(r.grade, u"골드");
        SetText(r.account, kAccounts[c.account].name);
        r.useFrom = 1;
        r.cashFrom = 1;
        r.useTo = 30;
        r.cashTo = 30;
        l.cards.push_back(r);
    }

    // The fixed seed makes two calls with the same arguments return the same ledger.
    std::mt19937 rng(20060517);
    constexpr std::int64_t kSpanDays = 20 * 365;
    for (int i = 0; i < entryCount; ++i) {
        DatRecord e = MakeDatRecord();
        // Spreads the entries evenly and in date order: entry 500,000 of 1,000,000 lands 3650 days
        // in, on 2014-12-30. The product needs 64 bits, as 999,999 * 7300 is past the range of
        // int. The offset stays below 7300, so day 20083 is the latest possible.
        CivilFromDays(kFirstDay + std::int64_t(i) * kSpanDays / entryCount, e.year, e.month, e.day);
        // 1,000 to 30,900 in steps of 100.
        e.amount = std::int32_t(1000 + rng() % 300 * 100);
        // One draw picks the kind: 45% cash spending, 5% cash income, 30% card, 15% account, 5%
        // loan. The account and loan branches reuse the same roll for their sub-kind.
        const unsigned roll = rng() % 100;
        if (roll < 45) {  // cash spending
            e.kind = kCash;
            e.subKind = 1;
            SetText(e.category, Pick(kExpense, rng));
            SetText(e.place, Place(rng));
            SetText(e.memo, Memo(memos, rng));
        } else if (roll < 50) {  // cash income
            e.kind = kCash;
            e.subKind = 0;
            SetText(e.category, Pick(kIncome, rng));
            SetText(e.memo, Memo(memos, rng));
        } else if (roll < 80) {  // card purchase: some in instalments, a few cancelled or moved
            const Card& card = Pick(kCards, rng);
            e.kind = kCard;
            SetText(e.category, Pick(kExpense, rng));
            SetText(e.place, Place(rng));
            SetText(e.memo, Memo(memos, rng));
            SetText(e.cardName, card.name);
            // One draw decides instalments, cancelling and moving, so these exclude one another:
            // below 15 means instalments on a credit card, 98 a moved bill, 99 a cancelled
            // purchase.
            const unsigned terms = rng() % 100;
            if (card.type == 0 && terms < 15) {
                e.amount *= 20;
                // The top bit is set beside the count of months: 12 months is stored as 0x8C.
                e.instalment = std::uint8_t((2 + rng() % 23) | 0x80);  // 2..24 months
            } else {
                e.instalment = 1;
            }
            if (terms == 99) e.cancelled = 1;
            if (terms == 98) e.billShift = 1;
            // The bill falls in the month after the purchase; one made in December 2010 is billed
            // in January 2011.
            int billYear = e.year, billMonth = e.month + 1;
            if (billMonth > 12) billMonth = 1, ++billYear;
            e.setBillYear(billYear);
            e.setBillMonth(billMonth);
            // Capped at 28 so that the day exists in every month, February included; a payDay of
            // 30 becomes 28.
            e.setBillDay(std::min<int>(card.payDay, 28));
        } else if (roll < 95) {  // deposit, withdrawal or transfer
            const Account& from = Pick(kAccounts, rng);
            e.kind = kAccount;
            // The rolls 80 to 94 give each remainder five times: 0 takes an income category, 1 an
            // expense category, 2 is a transfer.
            e.subKind = std::uint8_t(roll % 3);
            SetText(e.account, from.name);
            if (e.subKind == 2) {
                const Account* to = &Pick(kAccounts, rng);
                // A transfer needs two different accounts, so a repeated pick moves on to the next
                // row, from the last back to the first.
                if (to == &from) to = &kAccounts[(to - kAccounts + 1) % std::size(kAccounts)];
                SetText(e.category, u"이체");
                SetText(e.toAccount, to->name);
                e.fee = rng() % 2 ? 500 : 0;
            } else {
                SetText(e.category, e.subKind == 0 ? Pick(kIncome, rng) : Pick(kExpense, rng));
                SetText(e.memo, Memo(memos, rng));
            }
        } else {  // lend, borrow, collect, repay
            e.kind = kLoan;
            // Sub-kind and medium come from the same roll and are tied together: 96 gives 0 and 0,
            // 97 gives 1 and 1, 98 gives 2 and 2, while 95 and 99 give sub-kind 3 with medium 2 or
            // 0. Only roll 97, a borrowed loan, therefore names an account.
            e.subKind = std::uint8_t(roll % 4);
            SetText(e.memo, Memo(memos, rng));
            SetText(e.counterpart, Pick(kPeople, rng));
            e.medium = std::uint8_t(roll % 3);
            if (e.medium == 1) SetText(e.account, kAccounts[2].name);
        }
        l.entries.push_back(e);
        // Lent and borrowed loans are kept twice, among all entries and in a list of their own,
        // both in date order.
        if (e.kind == kLoan && e.subKind == 0) l.lentLoans.push_back(e);
        if (e.kind == kLoan && e.subKind == 1) l.borrowedLoans.push_back(e);
    }
    return l;
}

// Depends on the index alone, not on earlier calls: the odd multiplier, wrapping at 32 bits, gives
// each index its own seed. Four consecutive indexes share a day, and index 0 falls on day 20449,
// past the latest generated day, 20083. The index should not be negative.
DatRecord NewEntry(int index) {
    std::mt19937 rng(std::uint32_t(index) * 2654435761u + 1);
    DatRecord e = MakeDatRecord();
    // One a few hours apart from 2026 on: after every generated entry, so each one is appended.
    CivilFromDays(kFirstDay + 21 * 365 + index / 4, e.year, e.month, e.day);
    e.kind = kCash;
    e.subKind = 1;
    e.amount = std::int32_t(1000 + rng() % 300 * 100);
    SetText(e.category, Pick(kExpense, rng));
    SetText(e.place, Place(rng));
    // The index keeps every memo apart: none is refused as a duplicate.
    std::u16string memo = Memo(Memos::Distinct, rng);
    // Cut before the index is added, never after, or the part that makes the memo unique could be
    // lost. The longest memo the present tables give is 17 units, so the cut matters only if they
    // grow.
    memo.resize(std::min<std::size_t>(memo.size(), 20));
    memo += u" #";
    for (char c : std::to_string(index)) memo += char16_t(c);
    SetText(e.memo, memo);
    return e;
}

// Starts from the purchase of the same index, so date, amount and unique memo carry over; the
// category must change to an income one and the place is cleared.
DatRecord NewDeposit(int index) {
    DatRecord e = NewEntry(index);
    e.kind = kAccount;
    e.subKind = account::kDeposit;
    SetText(e.account, kAccounts[0].name);
    SetText(e.category, kIncome[2]);
    SetText(e.place, u"");
    return e;
}

// Removes only a folder that the constructor made itself; one given through KOVARIN_BENCH_DIR
// stays. The error_code overload keeps a failed removal from throwing out of a destructor.
Workspace::~Workspace() {
    std::error_code ec;
    if (owned_) fs::remove_all(root_, ec);
}

// Looks only in its own map, not on disk, so a file left in a given folder by an earlier run is
// generated again. The returned reference stays valid as other sizes are added, since map nodes do
// not move. A failed write ends the process, as no benchmark could go on without its ledger.
const fs::path& Workspace::Ensure(int entries) {
    auto it = files_.find(entries);
    if (it != files_.end()) return it->second;
    fs::create_directories(Folder(entries));
    if (!WriteLedgerFile(DataFile(entries), MakeLedger(entries))) {
        std::fprintf(stderr, "cannot write %s\n", DataFile(entries).c_str());
        std::exit(1);
    }
    return files_[entries] = DataFile(entries);
}

// Appending, not operator+ on a temporary, which g++ 12 warns about wrongly (-Wrestrict).
std::string Workspace::Named(const char* prefix, int entries) {
    std::string name(prefix);
    name += std::to_string(entries);
    return name;
}

Workspace::Workspace() {
    // An empty variable counts as unset.
    if (const char* given = std::getenv("KOVARIN_BENCH_DIR"); given && *given) {
        root_ = given;
        fs::create_directories(root_);
        return;
    }
    std::string name = (fs::temp_directory_path() / "kovarin-bench-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, which is why it gets the string's own
    // writable buffer and name holds the real path afterwards.
    if (!mkdtemp(name.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    root_ = name;
    owned_ = true;
}

void Prepare(Memory m) {
    // Warm needs no step here: it relies on the thresholds set by KeepWarmMemoryWarm, which keep
    // freed pages in the process.
    if (m == Memory::Cold) malloc_trim(0);
}

double TimeFread(const fs::path& file, Memory m) {
    static std::map<fs::path, std::vector<char>> warmBuffers;
    const std::uintmax_t size = fs::file_size(file);
    std::vector<char>* warm = nullptr;
    if (m == Memory::Warm) {
        warm = &warmBuffers[file];
        // Writes every byte before the clock starts, so the page faults of the warm buffer stay
        // out of the measurement.
        warm->assign(size, 1);
    }
    const auto start = Clock::now();
    // Allocated after the clock starts and left uninitialised, so that fread is the first to touch
    // the pages and their faults are counted. make_unique would zero the buffer and touch them
    // beforehand.
    std::unique_ptr<char[]> fresh(m == Memory::Cold ? new char[size] : nullptr);
    char* buffer = warm ? warm->data() : fresh.get();
    std::FILE* f = std::fopen(file.c_str(), "rb");
    const std::size_t got = f ? std::fread(buffer, 1, size, f) : 0;
    if (f) std::fclose(f);
    benchmark::DoNotOptimize(buffer);
    const double s = Seconds(Clock::now() - start);
    // A file that cannot be opened gives 0 bytes and ends here too; a partial read would make
    // every ratio against it meaningless.
    if (got != size) {
        std::fprintf(stderr, "short read of %s\n", file.c_str());
        std::exit(1);
    }
    return s;
}

// Created on first use and kept until the process ends. The map sorts its rows, so the summary
// lists them by name and not in the order they ran.
std::map<std::string, std::map<int, Measured>>& Results() {
    static std::map<std::string, std::map<int, Measured>> results;
    return results;
}

void PrintRatios(const char* title, std::span<const int> sizes, double goal) {
    const auto& res = Results();
    if (res.empty()) return;
    std::printf("\n%s: time, multiple of one fread of the same file\n", title);
    std::printf("%-24s", "entries");
    for (int n : sizes) std::printf("%22d", n);
    std::printf("\n");
    std::string missed;
    for (const auto& [name, row] : res) {
        std::printf("%-24s", name.c_str());
        for (int n : sizes) {
            const auto it = row.find(n);
            // A size left out by a command-line filter or a skipped benchmark shows a dash and
            // does not count as a miss, so "met" speaks only for what was measured.
            if (it == row.end()) {
                std::printf("%22s", "-");
                continue;
            }
            // For example, 0.030 s beside an fread of 0.012 s prints 30.000 ms and 2.50x, within a
            // goal of 3.0. A ratio equal to the goal still passes.
            const double ratio = it->second.op / it->second.fread;
            std::printf("%11.3f ms %7.2fx", it->second.op * 1e3, ratio);
            if (goal > 0 && ratio > goal) missed += " " + name + " at " + std::to_string(n) + ";";
        }
        std::printf("\n");
    }
    if (goal > 0)
        std::printf("goal (<= %.1fx fread): %s%s\n", goal,
                    missed.empty() ? "met" : "MISSED:", missed.c_str());
}

// The services point into parts, so parts must stay in place while the application uses them;
// StartedApp declares it before app so that app is destroyed first. Every application made here
// shares one registry file.
std::unique_ptr<CLedgerApp> NewApp(AppParts& parts) {
    CLedgerApp::Services services;
    services.clock = &parts.clock;
    services.messages = &parts.messages;
    services.registryFile = Workspace::Get().RegistryFile();
    services.programFolder = platform::FromUtf8(Workspace::Get().Folder(0).string());
    return std::make_unique<CLedgerApp>(services);
}

void SizesWarmAndCold(benchmark::internal::Benchmark* b, std::span<const int> sizes) {
    // The argument order is a contract: RunTimed reads the size from range(0) and MemoryArg the
    // state from range(1). Manual time makes the library report what RunTimed passes to
    // SetIterationTime.
    for (int warm : {1, 0}) {
        for (int n : sizes) b->Args({n, warm});
    }
    b->ArgNames({"entries", "warm"})->UseManualTime()->Unit(benchmark::kMillisecond);
}

// The library may call a benchmark function several times while it settles on an iteration count,
// so the started application is cached and the loading is not repeated.
StartedApp* StartedOnce(benchmark::State& state, int entries) {
    static std::map<int, std::unique_ptr<StartedApp>> started;
    auto& s = started[entries];
    if (!s) {
        Workspace& w = Workspace::Get();
        w.Ensure(entries);
        s = std::make_unique<StartedApp>();
        s->app = NewApp(s->parts);
        // Comparing the entry count as well catches a start that reports success without the whole
        // ledger.
        if (s->app->StartUp(platform::FromUtf8(w.Folder(entries).string())) != 0 ||
            s->app->entries.size() != std::size_t(entries)) {
            // Empties the slot again, so a later call for this size tries a new start instead of
            // returning a half-started application.
            s.reset();
        }
    }
    if (!s) state.SkipWithError("start-up failed");
    return s.get();
}

void KeepWarmMemoryWarm() {
    // The trim threshold is 1 GiB. Setting these values also stops glibc from adjusting its
    // thresholds by itself during the run, which would let earlier allocations influence later
    // timings.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
}

// The allocator is set before any benchmark allocates. Initialize takes its own flags out of argv,
// so whatever remains is unknown and ends the program with 1 before anything runs. The summary has
// to come last because Results is filled during the run.
int RunBenchmarks(int argc, char** argv, void (*printSummary)()) {
    KeepWarmMemoryWarm();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();
    std::fflush(stdout);
    return 0;
}

}  // namespace kov::bench
