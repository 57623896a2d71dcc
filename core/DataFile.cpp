#include "core/DataFile.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

#include "core/Format.h"

namespace kov {
namespace {

// Reads fixed-size blocks through a large buffer and can step back over the block just read,
// which the first three sections need when their tag test fails.
class BlockReader {
public:
    explicit BlockReader(std::FILE* stream) : stream_(stream), buffer_(new char[kSize]) {}

    // The next block of n bytes, or null at the end of the file (an incomplete block) or on a
    // read error (see failed()).
    const char* Next(std::size_t n) {
        if (end_ - pos_ < n) {
            std::memmove(buffer_.get(), buffer_.get() + pos_, end_ - pos_);
            end_ -= pos_;
            pos_ = 0;
            while (end_ < n && !eof_) {
                const std::size_t got = std::fread(buffer_.get() + end_, 1, kSize - end_, stream_);
                end_ += got;
                if (got == 0) {
                    eof_ = true;
                    failed_ = std::ferror(stream_) != 0;
                }
            }
            if (end_ < n) return nullptr;
        }
        const char* block = buffer_.get() + pos_;
        pos_ += n;
        return block;
    }
    void StepBack(std::size_t n) { pos_ -= n; }
    bool failed() const { return failed_; }

private:
    static constexpr std::size_t kSize = 1 << 20;
    std::FILE* stream_;
    std::unique_ptr<char[]> buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool eof_ = false;
    bool failed_ = false;
};

// The first three record kinds carry their end tag in their last four bytes.
static_assert(offsetof(GrpRecord, endTag) == sizeof(GrpRecord) - 4);
static_assert(offsetof(PbkRecord, endTag) == sizeof(PbkRecord) - 4);
static_assert(offsetof(CrdRecord, endTag) == sizeof(CrdRecord) - 4);

bool TagAt(const char* block, std::size_t offset, const char (&want)[4]) {
    return std::memcmp(block + offset, want, 4) == 0;
}

// Walks the file by the reading rules and hands each good record to the visitor. The
// visitor has OnGroup, OnAccount, OnCard and OnEntry.
template <typename Visitor>
int WalkLedger(std::FILE* stream, Visitor& visit) {
    BlockReader reader(stream);
    // One section: take blocks while both tags hold; give back the first that fails.
    auto section = [&reader](const char(&tag)[4], std::size_t size, auto take) {
        while (const char* block = reader.Next(size)) {
            if (!TagAt(block, 0, tag) || !TagAt(block, size - 4, "END")) {
                reader.StepBack(size);
                return;
            }
            take(block);
        }
    };
    section("GRP", sizeof(GrpRecord), [&visit](const char* b) { visit.OnGroup(b); });
    section("PBK", sizeof(PbkRecord), [&visit](const char* b) { visit.OnAccount(b); });
    section("CRD", sizeof(CrdRecord), [&visit](const char* b) { visit.OnCard(b); });
    // Entries: only the start tag counts; other blocks are skipped, nothing is given back.
    while (const char* block = reader.Next(sizeof(DatRecord))) {
        if (TagAt(block, 0, "DAT")) visit.OnEntry(block);
    }
    return reader.failed() ? -1 : 0;
}

struct Loader {
    LedgerCollections& ledger;
    void OnGroup(const char* b) {
        GrpRecord r;
        std::memcpy(&r, b, sizeof r);
        (r.isExpense == 0 ? ledger.incomeCategories : ledger.expenseCategories)
            .names.push_back(GetText(r.name));
    }
    void OnAccount(const char* b) {
        std::memcpy(&ledger.accounts.emplace_back(), b, sizeof(PbkRecord));
    }
    void OnCard(const char* b) { std::memcpy(&ledger.cards.emplace_back(), b, sizeof(CrdRecord)); }
    void OnEntry(const char* b) {
        DatRecord& e = ledger.entries.emplace_back();
        // Two pieces: g++ 12 copies up to 256 bytes with vector moves but a 260-byte block
        // with rep movsq, which costs a large share of a load from the page cache.
        std::memcpy(&e, b, 256);
        std::memcpy(reinterpret_cast<char*>(&e) + 256, b + 256, sizeof e - 256);
        if (e.kind == kLoan && e.subKind == 0) ledger.lentLoans.push_back(e);
        if (e.kind == kLoan && e.subKind == 1) ledger.borrowedLoans.push_back(e);
    }
};

struct Counter {
    LedgerCounts& counts;
    void OnGroup(const char*) { ++counts.categories; }
    void OnAccount(const char*) { ++counts.accounts; }
    void OnCard(const char*) { ++counts.cards; }
    void OnEntry(const char*) { ++counts.entries; }
};

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

FilePtr OpenForReading(const std::filesystem::path& file) {
    return FilePtr(std::fopen(file.c_str(), "rb"));
}

}  // namespace

std::u16string CountLine(const LedgerCounts& c) {
    return u"계 " + DecimalText(c.accounts) + u", 카 " + DecimalText(c.cards) + u", 분 " +
           DecimalText(c.categories) + u", 자료 " + DecimalText(c.entries);
}

std::uint64_t LedgerByteSize(const LedgerCounts& c) {
    return std::uint64_t(c.categories) * sizeof(GrpRecord) +
           std::uint64_t(c.accounts) * sizeof(PbkRecord) +
           std::uint64_t(c.cards) * sizeof(CrdRecord) +
           std::uint64_t(c.entries) * sizeof(DatRecord);
}

LedgerCounts CountsOf(const LedgerCollections& l) {
    return LedgerCounts{int(l.incomeCategories.names.size() + l.expenseCategories.names.size()),
                        int(l.accounts.size()), int(l.cards.size()), int(l.entries.size())};
}

std::uint64_t LedgerByteSize(const LedgerCollections& ledger) {
    return LedgerByteSize(CountsOf(ledger));
}

int ReadLedgerStream(std::FILE* stream, LedgerCollections& ledger) {
    Loader loader{ledger};
    return WalkLedger(stream, loader);
}

int ReadLedgerFile(const std::filesystem::path& file, LedgerCollections& ledger) {
    FilePtr f = OpenForReading(file);
    if (!f) return -1;
    return ReadLedgerStream(f.get(), ledger);
}

int CountLedgerStream(std::FILE* stream, LedgerCounts& counts) {
    counts = {};
    Counter counter{counts};
    if (WalkLedger(stream, counter) != 0) {
        counts = {};
        return -1;
    }
    return 0;
}

int CountLedgerFile(const std::filesystem::path& file, LedgerCounts& counts) {
    counts = {};
    FilePtr f = OpenForReading(file);
    if (!f) return -1;
    return CountLedgerStream(f.get(), counts);
}

namespace {

// The four sections as the file holds them, each record handed to write(data, size) -> bool;
// false as soon as one write fails.
template <typename Write>
bool WriteSections(const LedgerCollections& ledger, Write write) {
    bool ok = true;
    for (const CategoryGroup* group : {&ledger.incomeCategories, &ledger.expenseCategories}) {
        for (const std::u16string& name : group->names) {
            const GrpRecord r = MakeGrpRecord(group->isExpense, name);
            ok = ok && write(&r, sizeof r);
        }
    }
    for (const PbkRecord& r : ledger.accounts) ok = ok && write(&r, sizeof r);
    for (const CrdRecord& r : ledger.cards) ok = ok && write(&r, sizeof r);
    for (const DatRecord& r : ledger.entries) ok = ok && write(&r, sizeof r);
    return ok;
}

}  // namespace

bool WriteLedgerFile(const std::filesystem::path& file, const LedgerCollections& ledger) {
    platform::AtomicFileWriter out;
    if (!out.Open(file)) return false;
    const auto write = [&out](const void* data, std::size_t size) { return out.Write(data, size); };
    return WriteSections(ledger, write) && out.Commit();
}

bool WriteLedgerStream(std::FILE* stream, const LedgerCollections& ledger) {
    const auto write = [stream](const void* data, std::size_t size) {
        return std::fwrite(data, 1, size, stream) == size;
    };
    return WriteSections(ledger, write) && std::fflush(stream) == 0;
}

platform::AppendResult AppendEntryToFile(const std::filesystem::path& file, const DatRecord& entry,
                                         std::uint64_t expectedSize) {
    return platform::AppendChecked(file, expectedSize, &entry, sizeof entry);
}

}  // namespace kov
