#pragma once
// Money.Dat (and Money.Bak): no header, no counts; four sections of fixed-size records in the
// order categories (income, then expense), accounts, cards, entries.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <list>
#include <string>
#include <vector>

#include "core/Records.h"
#include "platform/FileOps.h"

namespace kov {

struct CategoryGroup {
    std::int32_t isExpense = 0;
    std::vector<std::u16string> names;
};

// The record collections that the file holds. Lists, because screens keep references to nodes
// while the list changes around them.
struct LedgerCollections {
    CategoryGroup incomeCategories{0, {}};
    CategoryGroup expenseCategories{1, {}};
    std::list<PbkRecord> accounts;
    std::list<CrdRecord> cards;
    std::list<DatRecord> entries;        // date order, oldest first
    std::list<DatRecord> lentLoans;      // copies of the loan entries with subKind 0
    std::list<DatRecord> borrowedLoans;  // copies of the loan entries with subKind 1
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

// Reads the file into the collections (appending to what they hold). -1 when it cannot be
// opened or a read fails part way; damaged records are skipped by the reading rules silently.
int ReadLedgerFile(const std::filesystem::path& file, LedgerCollections& ledger);
int ReadLedgerStream(std::FILE* stream, LedgerCollections& ledger);

// Counts the records of each section by the same rules, without keeping them. -1 and all
// counts 0 when the file cannot be opened or read.
int CountLedgerFile(const std::filesystem::path& file, LedgerCounts& counts);
int CountLedgerStream(std::FILE* stream, LedgerCounts& counts);

// Replaces the file by the four sections of the collections (safe whole-file write).
bool WriteLedgerFile(const std::filesystem::path& file, const LedgerCollections& ledger);
// The same bytes written to a stream (no temporary file, no flush to disk): for checks that
// want the file's bytes in memory.
bool WriteLedgerStream(std::FILE* stream, const LedgerCollections& ledger);

// Appends one entry to a file that must be exactly expectedSize bytes long.
platform::AppendResult AppendEntryToFile(const std::filesystem::path& file, const DatRecord& entry,
                                         std::uint64_t expectedSize);

}  // namespace kov
