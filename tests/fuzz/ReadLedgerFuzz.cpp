// libFuzzer target for the data file reader. Any byte string must read without a crash, count
// to exactly what was read, and survive a full rewrite: writing what was read and reading it
// back gives the same collections (names cut to their field, as the writer stores them).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "core/DataFile.h"
#include "core/Records.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/WrittenLedger.h"

namespace {

using kov::LedgerCollections;
using kov::LedgerCounts;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// fmemopen wants a buffer even for an empty input.
FilePtr OpenBytes(std::vector<std::uint8_t>& bytes, std::size_t size) {
    return FilePtr(fmemopen(bytes.data(), size, "rb"));
}

template <typename Record, typename Allocator>
bool SameRecords(const std::list<Record, Allocator>& a, const std::list<Record, Allocator>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Record& x, const Record& y) {
        return std::memcmp(&x, &y, sizeof(Record)) == 0;
    });
}

// What a rewrite stores for a category name: at most the field's width minus one unit.
std::vector<std::u16string> StoredNames(const std::vector<std::u16string>& names) {
    constexpr std::size_t kWidth = std::size(kov::GrpRecord{}.name) - 1;
    std::vector<std::u16string> out;
    out.reserve(names.size());
    for (const std::u16string& n : names) out.push_back(n.substr(0, kWidth));
    return out;
}

bool SameAfterRewrite(const LedgerCollections& read, const LedgerCollections& back) {
    return back.incomeCategories.isExpense == 0 && back.expenseCategories.isExpense == 1 &&
           back.incomeCategories.names == StoredNames(read.incomeCategories.names) &&
           back.expenseCategories.names == StoredNames(read.expenseCategories.names) &&
           SameRecords(read.accounts, back.accounts) && SameRecords(read.cards, back.cards) &&
           SameRecords(read.entries, back.entries) && SameRecords(read.lentLoans, back.lentLoans) &&
           SameRecords(read.borrowedLoans, back.borrowedLoans);
}

// The loan lists hold copies of the lend and borrow entries, in entry order.
bool LoanListsMatch(const LedgerCollections& l) {
    kov::EntryList lent, borrowed;
    for (const kov::DatRecord& e : l.entries) {
        if (e.kind == kov::kLoan && e.subKind == 0) lent.push_back(e);
        if (e.kind == kov::kLoan && e.subKind == 1) borrowed.push_back(e);
    }
    return SameRecords(lent, l.lentLoans) && SameRecords(borrowed, l.borrowedLoans);
}

// The rewrite goes to memory: the file's bytes are the same, without a file and a flush to disk
// per input.
void CheckRoundTrip(const LedgerCollections& read) {
    const std::string written = WrittenLedger(read);
    const std::size_t size = written.size();
    std::vector<std::uint8_t> bytes(written.begin(), written.end());
    FUZZ_CHECK(size == kov::LedgerByteSize(read));

    bytes.push_back(0);
    LedgerCollections back;
    FilePtr in = OpenBytes(bytes, size);
    FUZZ_CHECK(in != nullptr);
    FUZZ_CHECK(kov::ReadLedgerStream(in.get(), back) == 0);
    FUZZ_CHECK(SameAfterRewrite(read, back));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    bytes.push_back(0);  // never handed to the reader: it only keeps data() valid when empty

    LedgerCollections read;
    {
        FilePtr f = OpenBytes(bytes, size);
        FUZZ_CHECK(f != nullptr);
        FUZZ_CHECK(kov::ReadLedgerStream(f.get(), read) == 0);
    }
    FUZZ_CHECK(kov::LedgerByteSize(read) <= size);
    FUZZ_CHECK(LoanListsMatch(read));

    LedgerCounts counts;
    {
        FilePtr f = OpenBytes(bytes, size);
        FUZZ_CHECK(f != nullptr);
        FUZZ_CHECK(kov::CountLedgerStream(f.get(), counts) == 0);
    }
    FUZZ_CHECK(counts == kov::CountsOf(read));

    CheckRoundTrip(read);
    return 0;
}
