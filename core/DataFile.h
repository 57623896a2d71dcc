#pragma once
// Money.Dat (and Money.Bak): no header, no counts; four sections of fixed-size records in the
// order categories (income, then expense), accounts, cards, entries.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/EntryList.h"
#include "core/Records.h"
#include "platform/FileOps.h"

namespace kov {

struct CategoryGroup {
    std::int32_t isExpense = 0;
    std::vector<std::u16string> names;
};

// The record collections that the file holds. Lists, because screens keep references to nodes
// while the list changes around them; the entries' lists take their nodes from a pool.
struct LedgerCollections {
    CategoryGroup incomeCategories{0, {}};
    CategoryGroup expenseCategories{1, {}};
    std::list<PbkRecord> accounts;
    std::list<CrdRecord> cards;
    EntryList entries;        // date order, oldest first
    EntryList lentLoans;      // copies of the loan entries with subKind 0
    EntryList borrowedLoans;  // copies of the loan entries with subKind 1
};

struct LedgerCounts {
    int categories = 0;
    int accounts = 0;
    int cards = 0;
    int entries = 0;
    friend bool operator==(const LedgerCounts&, const LedgerCounts&) = default;
};

// "계 %d, 카 %d, 분 %d, 자료 %d": accounts, cards, categories, entries.
std::u16string CountLine(const LedgerCounts& counts);

// The length of the file that holds exactly these collections.
std::uint64_t LedgerByteSize(const LedgerCollections& ledger);
std::uint64_t LedgerByteSize(const LedgerCounts& counts);
LedgerCounts CountsOf(const LedgerCollections& ledger);

// How a read went. A file that does not read cleanly to its end holds bytes the collections
// do not: writing the collections over it would lose them.
struct ReadReport {
    enum class Problem {
        None,
        NoRecord,     // bytes that begin no record where the entries are read
        EntryEndTag,  // an entry whose end tag is damaged (it is still read)
        CutShort,     // the file ends inside a record that is not a new entry
    };
    std::uint64_t size = 0;             // bytes in the file
    std::uint64_t trailingPartial = 0;  // the start of an entry at the end: a killed append
    Problem problem = Problem::None;    // the first problem ...
    std::uint64_t problemAt = 0;        // ... and where it begins
    std::uint64_t skippedBlocks = 0;    // 260-byte steps that held no entry
    bool clean() const { return problem == Problem::None; }
};

// "<fileName> 파일이 손상되었습니다: <n> 바이트 위치에서 <why>"; empty for a clean read.
std::u16string DamageText(const std::u16string& fileName, const ReadReport& report);

// Reads the file into the collections (appending to what they hold). -1 when it cannot be
// opened or a read fails part way; damaged records are skipped by the reading rules, and the
// report, when given, tells where.
int ReadLedgerFile(const std::filesystem::path& file, LedgerCollections& ledger,
                   ReadReport* report = nullptr);
int ReadLedgerStream(std::FILE* stream, LedgerCollections& ledger, ReadReport* report = nullptr);

// Counts the records of each section by the same rules, without keeping them. -1 and all
// counts 0 when the file cannot be opened or read.
int CountLedgerFile(const std::filesystem::path& file, LedgerCounts& counts,
                    ReadReport* report = nullptr);
int CountLedgerStream(std::FILE* stream, LedgerCounts& counts, ReadReport* report = nullptr);

// One record a salvage took: where it began in the damaged file, its kind, and whether one of
// its tags was damaged and mended.
struct SalvagedRecord {
    enum class Kind { Category, Account, Card, Entry };
    std::uint64_t at = 0;
    Kind kind = Kind::Category;
    bool mended = false;
};

// What a salvage found: the records taken, those of them whose one damaged tag was mended,
// and the byte ranges [from, to) that became no record. Records and lost ranges together
// cover the file.
struct SalvageReport {
    std::uint64_t size = 0;
    LedgerCounts recovered;
    int mended = 0;
    std::vector<SalvagedRecord> records;  // in file order
    std::vector<std::pair<std::uint64_t, std::uint64_t>> lost;
    std::uint64_t LostBytes() const;
};

// "살린 기록: 계 a, 카 c, 분 g, 자료 e (태그를 고친 기록 m); 살리지 못한 부분: n 바이트" (or 없음).
std::u16string SalvageSummary(const SalvageReport& report);

// Reads a damaged file by the records' own tags, wherever they stand: every record begins and
// ends with its tag. A record with one damaged tag is taken only where the bytes around it
// leave no other reading; what cannot be shown to be a record is left out and reported, never
// made into one. Records go to their sections in file order. -1 when it cannot be read.
int SalvageLedgerFile(const std::filesystem::path& file, LedgerCollections& ledger,
                      SalvageReport& report);
// The same over the file's bytes in memory. passed, when given, is told from time to time that
// the bytes before a point will not be looked at again. spare, when given, lends its nodes to
// the entries taken (from its front; what is not needed stays in it).
void SalvageLedgerBytes(std::string_view bytes, LedgerCollections& ledger, SalvageReport& report,
                        const std::function<void(std::size_t)>& passed = {},
                        EntryList* spare = nullptr);

// Replaces the file by the four sections of the collections (safe whole-file write).
bool WriteLedgerFile(const std::filesystem::path& file, const LedgerCollections& ledger);
// The same bytes written to a stream (no temporary file, no flush to disk): for checks that
// want the file's bytes in memory.
bool WriteLedgerStream(std::FILE* stream, const LedgerCollections& ledger);

}  // namespace kov
