#include "core/DataFile.h"

#include <sys/stat.h>

#include <cstddef>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Format.h"

namespace kov {
namespace {

// Reads fixed-size blocks through a large buffer and can step back over the block just read,
// which the first three sections need when their tag test fails.
class BlockReader {
public:
    explicit BlockReader(std::FILE* stream)
        : stream_(stream), size_(BufferSize(stream)), buffer_(new char[size_]) {}

    // The next block of n bytes, or null at the end of the file (an incomplete block) or on a
    // read error (see failed()).
    const char* Next(std::size_t n) {
        if (end_ - pos_ < n) {
            std::memmove(buffer_.get(), buffer_.get() + pos_, end_ - pos_);
            end_ -= pos_;
            pos_ = 0;
            while (end_ < n && !eof_) {
                const std::size_t got = std::fread(buffer_.get() + end_, 1, size_ - end_, stream_);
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
        offset_ += n;
        return block;
    }
    void StepBack(std::size_t n) {
        pos_ -= n;
        offset_ -= n;
    }
    bool failed() const { return failed_; }
    // Where the next block starts in the file.
    std::uint64_t offset() const { return offset_; }
    // What is left after Next gave null at the end: fewer bytes than a block.
    const char* rest() const { return buffer_.get() + pos_; }
    std::size_t restSize() const { return end_ - pos_; }

private:
    static constexpr std::size_t kLargest = 1 << 20;
    static constexpr std::size_t kSmallest = 1 << 16;
    // Large enough for a big file's reads to be few; a small file (or a stream of unknown
    // size) needs no megabyte of buffer.
    static std::size_t BufferSize(std::FILE* stream) {
        struct stat st {};
        const int fd = ::fileno(stream);
        if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return kSmallest;
        const auto size = std::size_t(st.st_size) + 1;  // the extra byte sees the end at once
        return size < kSmallest ? kSmallest : size > kLargest ? kLargest : size;
    }
    std::FILE* stream_;
    std::size_t size_;
    std::unique_ptr<char[]> buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    std::uint64_t offset_ = 0;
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

// The first problem of a read; later ones are only counted.
void NoteProblem(ReadReport& report, ReadReport::Problem problem, std::uint64_t at) {
    if (report.problem == ReadReport::Problem::None) {
        report.problem = problem;
        report.problemAt = at;
    }
}

// True when the bytes are the start of an entry record: what a killed append leaves.
bool IsEntryPrefix(const char* bytes, std::size_t size) {
    static constexpr char kStart[4] = {'D', 'A', 'T', 0};
    return std::memcmp(bytes, kStart, size < 4 ? size : 4) == 0;
}

// Walks the file by the reading rules and hands each good record to the visitor. The
// visitor has OnGroup, OnAccount, OnCard and OnEntry. The report tells whether every byte
// belonged to a good record.
template <typename Visitor>
int WalkLedger(std::FILE* stream, Visitor& visit, ReadReport& report) {
    report = {};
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
    using Problem = ReadReport::Problem;
    for (;;) {
        const std::uint64_t at = reader.offset();
        const char* block = reader.Next(sizeof(DatRecord));
        if (!block) break;
        if (!TagAt(block, 0, "DAT")) {
            NoteProblem(report, Problem::NoRecord, at);
            ++report.skippedBlocks;
            continue;
        }
        if (!TagAt(block, offsetof(DatRecord, endTag), "END")) {
            NoteProblem(report, Problem::EntryEndTag, at);
        }
        visit.OnEntry(block);
    }
    if (reader.failed()) return -1;
    report.size = reader.offset() + reader.restSize();
    if (const std::size_t rest = reader.restSize(); rest > 0) {
        if (IsEntryPrefix(reader.rest(), rest)) {
            report.trailingPartial = rest;
        } else {
            NoteProblem(report, Problem::CutShort, reader.offset());
        }
    }
    return 0;
}

struct Loader {
    LedgerCollections& ledger;
    EntryList* spare = nullptr;  // nodes to take before new ones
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
        if (spare != nullptr && !spare->empty()) {
            // In the order they were read: a walk along memory, not along a free list.
            ledger.entries.splice(ledger.entries.end(), *spare, spare->begin());
            std::memcpy(static_cast<void*>(&ledger.entries.back()), b, sizeof(DatRecord));
        } else {
            ledger.entries.emplace_back(RecordBytes{b});
        }
        const DatRecord& e = ledger.entries.back();
        if (e.kind == kLoan && e.subKind == loan::kLend) ledger.lentLoans.push_back(e);
        if (e.kind == kLoan && e.subKind == loan::kBorrow) ledger.borrowedLoans.push_back(e);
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

int ReadLedgerStream(std::FILE* stream, LedgerCollections& ledger, ReadReport* report) {
    Loader loader{ledger};
    ReadReport ignored;
    return WalkLedger(stream, loader, report ? *report : ignored);
}

int ReadLedgerFile(const std::filesystem::path& file, LedgerCollections& ledger,
                   ReadReport* report) {
    if (report) *report = {};
    FilePtr f = OpenForReading(file);
    if (!f) return -1;
    return ReadLedgerStream(f.get(), ledger, report);
}

int CountLedgerStream(std::FILE* stream, LedgerCounts& counts, ReadReport* report) {
    counts = {};
    Counter counter{counts};
    ReadReport ignored;
    if (WalkLedger(stream, counter, report ? *report : ignored) != 0) {
        counts = {};
        return -1;
    }
    return 0;
}

int CountLedgerFile(const std::filesystem::path& file, LedgerCounts& counts, ReadReport* report) {
    counts = {};
    if (report) *report = {};
    FilePtr f = OpenForReading(file);
    if (!f) return -1;
    return CountLedgerStream(f.get(), counts, report);
}

std::u16string DamageText(const std::u16string& fileName, const ReadReport& report) {
    std::u16string why;
    switch (report.problem) {
        case ReadReport::Problem::None:
            return {};
        case ReadReport::Problem::NoRecord:
            why = u"어느 기록의 태그와도 맞지 않는 자료가 있습니다";
            break;
        case ReadReport::Problem::EntryEndTag:
            why = u"자료 기록의 끝 태그가 손상되었습니다";
            break;
        case ReadReport::Problem::CutShort:
            why = u"파일 끝의 기록이 잘려 있습니다";
            break;
    }
    return fileName + u" 파일이 손상되었습니다: " + DecimalText(report.problemAt) +
           u" 바이트 위치에서 " + why;
}

namespace {

struct RecordKind {
    char tag[4];
    std::size_t size;
    std::size_t endTagAt;
    SalvagedRecord::Kind kind;
};

// In section order: a file written by us never holds a record before one of an earlier kind.
constexpr RecordKind kKinds[] = {
    {"GRP", sizeof(GrpRecord), offsetof(GrpRecord, endTag), SalvagedRecord::Kind::Category},
    {"PBK", sizeof(PbkRecord), offsetof(PbkRecord, endTag), SalvagedRecord::Kind::Account},
    {"CRD", sizeof(CrdRecord), offsetof(CrdRecord, endTag), SalvagedRecord::Kind::Card},
    {"DAT", sizeof(DatRecord), offsetof(DatRecord, endTag), SalvagedRecord::Kind::Entry},
};
constexpr std::size_t kKindCount = std::size(kKinds);
constexpr char kEndTag[4] = "END";

// True when gap bytes can be a run of whole records, each of a kind in [from, to].
bool RecordsFill(std::size_t gap, std::size_t from, std::size_t to) {
    std::vector<bool> fills(gap + 1, false);
    fills[0] = true;
    for (std::size_t n = 1; n <= gap; ++n) {
        for (std::size_t k = from; k <= to && !fills[n]; ++k) {
            fills[n] = kKinds[k].size <= n && fills[n - kKinds[k].size];
        }
    }
    return fills[gap];
}

class Salvager {
public:
    Salvager(std::string_view bytes, LedgerCollections& ledger, SalvageReport& report,
             const std::function<void(std::size_t)>& passed, EntryList* spare)
        : b_(bytes), loader_{ledger, spare}, report_(report), passed_(passed) {}

    void Run() {
        std::size_t pos = 0;
        std::size_t lastEnd = 0;     // where the last record taken ended
        std::size_t last = kNoKind;  // the kind of that record
        std::size_t tellAt = kPassedStep;
        while (pos < b_.size()) {
            // Nothing before pos is read again.
            if (pos >= tellAt && passed_) {
                passed_(pos);
                tellAt = pos + kPassedStep;
            }
            std::size_t kind = WholeAt(pos);
            bool mended = false;
            if (kind == kNoKind) {
                kind = MendableAt(pos, pos == lastEnd, last);
                mended = kind != kNoKind;
            }
            if (kind == kNoKind) {
                if (lostFrom_ == kNone) lostFrom_ = pos;
                ++pos;
                continue;
            }
            CloseLost(pos);
            Take(kind, pos, mended);
            pos += kKinds[kind].size;
            lastEnd = pos;
            last = kind;
        }
        CloseLost(b_.size());
    }

private:
    static constexpr std::size_t kNone = SIZE_MAX;
    static constexpr std::size_t kNoKind = kKindCount;
    static constexpr std::size_t kPassedStep = std::size_t{8} << 20;

    bool Fits(std::size_t k, std::size_t pos) const { return b_.size() - pos >= kKinds[k].size; }
    bool TagIsAt(std::size_t pos, const char (&tag)[4]) const {
        return b_.size() - pos >= 4 && std::memcmp(b_.data() + pos, tag, 4) == 0;
    }
    bool StartTag(std::size_t k, std::size_t pos) const { return TagIsAt(pos, kKinds[k].tag); }
    bool EndTag(std::size_t k, std::size_t pos) const {
        return TagIsAt(pos + kKinds[k].endTagAt, kEndTag);
    }
    bool AnyTagAt(std::size_t pos) const {
        if (TagIsAt(pos, kEndTag)) return true;
        for (const RecordKind& k : kKinds) {
            if (TagIsAt(pos, k.tag)) return true;
        }
        return false;
    }

    std::size_t WholeAt(std::size_t pos) const {
        for (std::size_t k = 0; k < kKindCount; ++k) {
            if (Fits(k, pos) && StartTag(k, pos) && EndTag(k, pos)) return k;
        }
        return kNoKind;
    }

    // A record with one damaged tag is taken only where nothing else can stand: a whole record
    // or the end of the file follows it, it holds no tag of another record, and its kind keeps
    // the section order with its neighbours. With its start tag lost, either it begins where
    // the record before it ended and no shorter record could end at its end tag instead (five
    // categories with the first four lost end where a card would), or a whole record follows
    // and no other kind that may stand there ends as far or less far after its end tag (an
    // entry's end tag is 7 bytes from its end, the others' 4), so that the end tag alone tells
    // where the record began.
    std::size_t MendableAt(std::size_t pos, bool aligned, std::size_t last) const {
        const std::size_t from = last == kNoKind ? 0 : last;
        std::size_t found = kNoKind;
        for (std::size_t k = from; k < kKindCount; ++k) {
            if (!Fits(k, pos) || StartTag(k, pos) == EndTag(k, pos)) continue;
            if (!StartTag(k, pos) && AnyTagAt(pos)) continue;
            const std::size_t next = pos + kKinds[k].size;
            const std::size_t after = next == b_.size() ? kKindCount - 1 : WholeAt(next);
            if (after == kNoKind || after < k || TagInside(k, pos)) continue;
            // Unaligned, only a record after it shows where it ends: the end of the file may
            // have cut a longer one.
            if (!StartTag(k, pos) && (aligned ? ShorterFits(k, from)
                                              : next == b_.size() || TailShared(k, from, after))) {
                continue;
            }
            if (BodyLost(k, pos)) continue;        // nothing of it is left to give back
            if (found != kNoKind) return kNoKind;  // two readings: neither is sure
            found = k;
        }
        return found;
    }

    // True when every byte of the record but its tags is 0: a mended tag would give back a
    // record of which nothing survived.
    bool BodyLost(std::size_t k, std::size_t pos) const {
        const RecordKind& kind = kKinds[k];
        for (std::size_t at = pos + 4; at < pos + kind.size; ++at) {
            if (at >= pos + kind.endTagAt && at < pos + kind.endTagAt + 4) continue;
            if (b_[at] != 0) return false;
        }
        return true;
    }

    // Any tag between the record's start tag and its end (its own end tag aside).
    bool TagInside(std::size_t k, std::size_t pos) const {
        const RecordKind& kind = kKinds[k];
        const std::size_t last = pos + kind.size - 4;  // the last place a tag fits inside
        std::size_t at = NextTag(0, pos + 1);
        if (at == pos + kind.endTagAt) at = NextTag(1 + k, at + 1);
        return at <= last;
    }

    // The first place at or after from that holds a tag. Each slot remembers its last answer,
    // and the questions of a slot come in rising order, so the scan of a damaged stretch reads
    // each byte a few times at most, however many candidates it holds.
    std::size_t NextTag(std::size_t slot, std::size_t from) const {
        NextTagCache& c = nextTag_[slot];
        if (from < c.from || from > c.found) {
            c.found = from;
            while (c.found < b_.size() && !AnyTagAt(c.found)) ++c.found;
        }
        c.from = from;
        return c.found;
    }

    // Whether another kind in [from, to] has its end tag as far from its end as kind k, or
    // nearer: then that kind's end tag followed by a few stray bytes reads the same as kind k's
    // (a card's end tag, three bytes slipped in, then a whole record: an entry's tail).
    static bool TailShared(std::size_t k, std::size_t from, std::size_t to) {
        const RecordKind& kind = kKinds[k];
        for (std::size_t j = from; j <= to; ++j) {
            if (j != k && kKinds[j].size - kKinds[j].endTagAt <= kind.size - kind.endTagAt) {
                return true;
            }
        }
        return false;
    }

    // Whether a shorter record of a kind allowed here could own the end tag that kind k reads
    // at its own place, with whole lost records of allowed kinds before it.
    static bool ShorterFits(std::size_t k, std::size_t from) {
        const RecordKind& kind = kKinds[k];
        for (std::size_t j = from; j < kKindCount; ++j) {
            const RecordKind& other = kKinds[j];
            if (j == k || other.size >= kind.size) continue;
            if (other.size - other.endTagAt != kind.size - kind.endTagAt) continue;
            if (RecordsFill(kind.size - other.size, from, j)) return true;
        }
        return false;
    }

    void Take(std::size_t k, std::size_t pos, bool mended) {
        const RecordKind& kind = kKinds[k];
        char block[sizeof(DatRecord)];
        std::memcpy(block, b_.data() + pos, kind.size);
        if (mended) {
            std::memcpy(block, kind.tag, 4);
            std::memcpy(block + kind.endTagAt, kEndTag, 4);
            ++report_.mended;
        }
        report_.records.push_back({pos, kind.kind, mended});
        switch (kind.kind) {
            case SalvagedRecord::Kind::Entry:
                loader_.OnEntry(block);
                ++report_.recovered.entries;
                break;
            case SalvagedRecord::Kind::Card:
                loader_.OnCard(block);
                ++report_.recovered.cards;
                break;
            case SalvagedRecord::Kind::Account:
                loader_.OnAccount(block);
                ++report_.recovered.accounts;
                break;
            case SalvagedRecord::Kind::Category:
                loader_.OnGroup(block);
                ++report_.recovered.categories;
                break;
        }
    }

    void CloseLost(std::size_t pos) {
        if (lostFrom_ == kNone) return;
        report_.lost.push_back({lostFrom_, pos});
        lostFrom_ = kNone;
    }

    std::string_view b_;
    Loader loader_;
    SalvageReport& report_;
    const std::function<void(std::size_t)>& passed_;
    std::size_t lostFrom_ = kNone;
    struct NextTagCache {
        std::size_t from = SIZE_MAX;  // the last question ...
        std::size_t found = 0;        // ... and its answer: no tag in [from, found)
    };
    mutable NextTagCache nextTag_[1 + kKindCount];  // inside; after each kind's end tag
};

}  // namespace

void SalvageLedgerBytes(std::string_view bytes, LedgerCollections& ledger, SalvageReport& report,
                        const std::function<void(std::size_t)>& passed, EntryList* spare) {
    report = {};
    report.size = bytes.size();
    Salvager(bytes, ledger, report, passed, spare).Run();
}

int SalvageLedgerFile(const std::filesystem::path& file, LedgerCollections& ledger,
                      SalvageReport& report) {
    report = {};
    platform::MappedFile map;
    if (map.Open(file) != platform::ReadStatus::Ok) return -1;
    SalvageLedgerBytes(map.bytes(), ledger, report, [&map](std::size_t at) { map.Release(at); });
    return 0;
}

std::u16string SalvageSummary(const SalvageReport& report) {
    std::u16string text = u"살린 기록: " + CountLine(report.recovered);
    if (report.mended > 0) text += u" (태그를 고친 기록 " + DecimalText(report.mended) + u")";
    text += u"; 살리지 못한 부분: ";
    text +=
        report.lost.empty() ? u"없음" : DecimalText(std::int64_t(report.LostBytes())) + u" 바이트";
    return text;
}

std::uint64_t SalvageReport::LostBytes() const {
    std::uint64_t n = 0;
    for (const auto& [from, to] : lost) n += to - from;
    return n;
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

}  // namespace kov
