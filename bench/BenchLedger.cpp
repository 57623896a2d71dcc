#include "bench/BenchLedger.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/Records.h"
#include "platform/Text.h"

namespace kov::bench {

namespace fs = std::filesystem;

namespace {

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

}  // namespace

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

Workspace::~Workspace() {
    std::error_code ec;
    if (owned_) fs::remove_all(root_, ec);
}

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

void Prepare(Memory m) {
    if (m == Memory::Cold) malloc_trim(0);
}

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

std::map<std::string, std::map<int, Measured>>& Results() {
    static std::map<std::string, std::map<int, Measured>> results;
    return results;
}

std::unique_ptr<CLedgerApp> NewApp(AppParts& parts) {
    CLedgerApp::Services services;
    services.clock = &parts.clock;
    services.messages = &parts.messages;
    services.registryFile = Workspace::Get().RegistryFile();
    services.programFolder = platform::FromUtf8(Workspace::Get().Folder(0).string());
    return std::make_unique<CLedgerApp>(services);
}

void KeepWarmMemoryWarm() {
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
}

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
