// libFuzzer target for the data file reader. Any byte string must read without a crash, count
// to exactly what was read, and survive a full rewrite: writing what was read and reading it
// back gives the same collections (names cut to their field, as the writer stores them).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <list>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "core/DataFile.h"
#include "core/Records.h"

namespace {

using kov::LedgerCollections;
using kov::LedgerCounts;

#define FUZZ_CHECK(cond)                                                                  \
    do {                                                                                  \
        if (!(cond)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                 \
        }                                                                                 \
    } while (0)

// Inputs up to this size also go through the write and the second read. libFuzzer's inputs
// stay below it (run-fuzz.sh sets -max_len), so every run checks the round trip.
constexpr std::size_t kRoundTripLimit = 64 * 1024;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// fmemopen wants a buffer even for an empty input.
FilePtr OpenBytes(std::vector<std::uint8_t>& bytes, std::size_t size) {
    return FilePtr(fmemopen(bytes.data(), size, "rb"));
}

// A private folder for the rewrites. tmpfs by preference: the writer fsyncs every file, which
// would otherwise cost milliseconds per input. KOVARIN_FUZZ_TMPDIR, when set, is used as is.
class ScratchFolder {
public:
    ScratchFolder() {
        if (const char* given = std::getenv("KOVARIN_FUZZ_TMPDIR"); given && *given) {
            path_ = given;
            return;
        }
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::string name = (base / "kovarin-fuzz-XXXXXX").string();
        FUZZ_CHECK(mkdtemp(name.data()) != nullptr);
        path_ = name;
        owned_ = true;
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (owned_) std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    bool owned_ = false;
};

template <typename Record>
bool SameRecords(const std::list<Record>& a, const std::list<Record>& b) {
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
    std::list<kov::DatRecord> lent, borrowed;
    for (const kov::DatRecord& e : l.entries) {
        if (e.kind == kov::kLoan && e.subKind == 0) lent.push_back(e);
        if (e.kind == kov::kLoan && e.subKind == 1) borrowed.push_back(e);
    }
    return SameRecords(lent, l.lentLoans) && SameRecords(borrowed, l.borrowedLoans);
}

void CheckRoundTrip(const LedgerCollections& read) {
    static ScratchFolder folder;
    const std::filesystem::path file = folder.path() / "Money.Dat";
    FUZZ_CHECK(kov::WriteLedgerFile(file, read));

    std::error_code ec;
    FUZZ_CHECK(std::filesystem::file_size(file, ec) == kov::LedgerByteSize(read));

    LedgerCollections back;
    FUZZ_CHECK(kov::ReadLedgerFile(file, back) == 0);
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

    if (size <= kRoundTripLimit) CheckRoundTrip(read);
    return 0;
}
