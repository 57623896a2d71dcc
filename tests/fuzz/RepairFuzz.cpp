// libFuzzer target for the repair of a damaged ledger. The input builds a sound ledger (how
// many records of each kind, their contents) and then damages it (bytes zeroed or overwritten,
// whole records cut out, the end cut off, and then bytes slipped in before an untouched record
// or at the end). The salvage must give back every record the damage did not touch, take no
// record where the file held none, report every byte it did not place, and what it gives must
// write a file that reads cleanly. Bytes are moved only by whole records: bytes slipped into a
// record, or a record cut in part, can put one record's tag where another kind has its own,
// which no salvage could tell from a record damaged in place.
//
// Input: 4 bytes of counts (categories, accounts, cards, entries), 1 byte of damage count, 6
// bytes per damage (kind, offset 2 bytes, length 2 bytes, fill), then the records' contents.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/DataFile.h"
#include "core/Records.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/WrittenLedger.h"
#include "tests/support/SalvageCheck.h"

namespace {

using kov::test::OriginalRecord;

constexpr const char* kTags[] = {"GRP", "PBK", "CRD", "DAT", "END"};

// Reads the input from the front; past its end every byte is 0.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    std::size_t Word() {
        const std::size_t low = Byte();
        return low | std::size_t(Byte()) << 8;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

bool IsTag(const std::string& b, std::size_t at) {
    if (at + 4 > b.size()) return false;
    for (const char* tag : kTags) {
        if (std::memcmp(b.data() + at, tag, 4) == 0) return true;
    }
    return false;
}

// The file and, per byte, where it stood before the damage and whether it was changed.
struct Damaged {
    std::string bytes;
    std::vector<std::int64_t> origin;
    std::vector<bool> changed;
};

// A sound ledger of the given records, their bodies (everything but the tags) from the input.
// Bodies that happen to spell a tag are broken at its 0 byte: such a file is no sound ledger.
std::string BuildLedger(const std::vector<OriginalRecord>& records, Input& in) {
    std::string file;
    std::vector<bool> tagByte;
    for (const OriginalRecord& r : records) {
        std::string body(r.size, '\0');
        for (char& c : body) c = char(in.Byte());
        const std::size_t endTagAt = r.kind == kov::SalvagedRecord::Kind::Entry
                                         ? offsetof(kov::DatRecord, endTag)
                                         : r.size - 4;
        std::memcpy(body.data(), kTags[int(r.kind)], 4);
        std::memcpy(body.data() + endTagAt, "END", 4);
        file += body;
        tagByte.resize(file.size(), false);
        for (std::size_t i = 0; i < 4; ++i) {
            tagByte[r.at + i] = true;
            tagByte[r.at + endTagAt + i] = true;
        }
    }
    for (std::size_t at = 0; at < file.size(); ++at) {
        if (!tagByte[at] && IsTag(file, at)) file[at + 3] = 1;
    }
    return file;
}

// sizeAt: the size of the original record that begins at each offset, 0 where none does.
void Apply(Damaged& d, const std::vector<std::size_t>& sizeAt, std::uint8_t kind, std::size_t at,
           std::size_t length, std::uint8_t fill) {
    at = d.bytes.empty() ? 0 : at % (d.bytes.size() + 1);
    length = std::min(length % 600, d.bytes.size() - at);
    const auto noise = [fill](std::size_t i) { return char(fill ^ (i * 37 + 11)); };
    switch (kind % 5) {
        case 0:  // zeroed
        case 1:  // overwritten
            for (std::size_t i = at; i < at + length; ++i) {
                const char now = kind % 5 == 0 ? '\0' : noise(i);
                d.changed[i] = d.changed[i] || d.bytes[i] != now;
                d.bytes[i] = now;
            }
            break;
        case 2: {  // whole records cut out (a cut inside one would splice two records into
                   // a third that no salvage could tell from a record damaged inside)
            const auto recordStart = [&](std::size_t from) {
                while (from < d.bytes.size() &&
                       (d.origin[from] < 0 || sizeAt[std::size_t(d.origin[from])] == 0)) {
                    ++from;
                }
                return from;
            };
            const std::size_t from = recordStart(at), to = recordStart(at + length);
            if (from >= to) break;
            d.bytes.erase(from, to - from);
            d.origin.erase(d.origin.begin() + std::ptrdiff_t(from),
                           d.origin.begin() + std::ptrdiff_t(to));
            d.changed.erase(d.changed.begin() + std::ptrdiff_t(from),
                            d.changed.begin() + std::ptrdiff_t(to));
            break;
        }
        case 3: {  // slipped in, before a record left whole or at the end
            const auto untouchedAt = [&d, &sizeAt](std::size_t i) {
                const std::int64_t o = d.origin[i];
                const std::size_t size = o < 0 ? 0 : sizeAt[std::size_t(o)];
                bool whole = size > 0 && i + size <= d.bytes.size();
                for (std::size_t k = 0; k < size && whole; ++k) {
                    whole = d.origin[i + k] == o + std::int64_t(k) && !d.changed[i + k];
                }
                return whole;
            };
            while (at < d.bytes.size() && !untouchedAt(at)) ++at;
            std::string extra(length % 300, '\0');
            for (std::size_t i = 0; i < extra.size(); ++i) extra[i] = noise(i);
            d.bytes.insert(at, extra);
            d.origin.insert(d.origin.begin() + std::ptrdiff_t(at), extra.size(), -1);
            d.changed.insert(d.changed.begin() + std::ptrdiff_t(at), extra.size(), true);
            break;
        }
        default:  // the end cut off
            d.bytes.resize(d.bytes.size() - length);
            d.origin.resize(d.bytes.size());
            d.changed.resize(d.bytes.size());
            break;
    }
}

// A tag the damage spelled is no tag the file had: no salvage could tell it from one, so it
// is broken.
void BreakForgedTags(Damaged& d, const std::string& original) {
    for (std::size_t at = 0; at + 4 <= d.bytes.size(); ++at) {
        if (!IsTag(d.bytes, at)) continue;
        bool real = true;
        for (std::size_t i = 0; i < 4 && real; ++i) {
            real = !d.changed[at + i] && d.origin[at + i] == d.origin[at] + std::int64_t(i);
        }
        real = real && IsTag(original, std::size_t(d.origin[at]));
        if (real) continue;
        // A 1 is in no tag: it breaks this one and makes no other. It goes on a byte the damage
        // changed, so that no record it did not touch is touched now.
        std::size_t broken = at + 3;
        for (std::size_t i = at; i < at + 4; ++i) {
            if (d.changed[i]) {
                broken = i;
                break;
            }
        }
        d.bytes[broken] = 1;
        d.changed[broken] = true;
    }
}

void CheckRewriteReadsCleanly(const kov::LedgerCollections& salvaged) {
    std::string bytes = WrittenLedger(salvaged);
    const std::size_t size = bytes.size();
    bytes.push_back('\0');  // keeps fmemopen's buffer valid when empty
    std::FILE* in = fmemopen(bytes.data(), size, "rb");
    FUZZ_CHECK(in != nullptr);
    kov::LedgerCounts counts;
    kov::ReadReport report;
    const int read = kov::CountLedgerStream(in, counts, &report);
    std::fclose(in);
    FUZZ_CHECK(read == 0 && report.clean() && counts == kov::CountsOf(salvaged));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    kov::LedgerCounts counts;
    counts.categories = in.Byte() % 9;
    counts.accounts = in.Byte() % 4;
    counts.cards = in.Byte() % 4;
    counts.entries = in.Byte() % 6;
    struct Damage {
        std::uint8_t kind;
        std::size_t at, length;
        std::uint8_t fill;
    };
    std::vector<Damage> damages(in.Byte() % 5);
    for (Damage& d : damages) {
        d.kind = in.Byte();
        d.at = in.Word();
        d.length = in.Word();
        d.fill = in.Byte();
    }
    const std::vector<OriginalRecord> records = kov::test::RecordsOfCleanFile(counts);
    const std::string original = BuildLedger(records, in);

    Damaged d{original, std::vector<std::int64_t>(original.size()),
              std::vector<bool>(original.size(), false)};
    for (std::size_t i = 0; i < original.size(); ++i) d.origin[i] = std::int64_t(i);
    std::vector<std::size_t> sizeAt(original.size() + 1, 0);
    for (const OriginalRecord& r : records) sizeAt[r.at] = r.size;
    for (const bool slipIn : {false, true}) {
        for (const Damage& damage : damages) {
            if ((damage.kind % 5 == 3) != slipIn) continue;
            Apply(d, sizeAt, damage.kind, damage.at, damage.length, damage.fill);
        }
    }
    BreakForgedTags(d, original);

    kov::LedgerCollections salvaged;
    kov::SalvageReport report;
    kov::SalvageLedgerBytes(d.bytes, salvaged, report);
    const std::string wrong =
        kov::test::CheckSalvage(original, records, d.bytes, d.origin, d.changed, salvaged, report);
    if (!wrong.empty()) {
        std::fprintf(stderr, "salvage: %s\nfile of %zu bytes, from %zu; taken:", wrong.c_str(),
                     d.bytes.size(), original.size());
        for (const kov::SalvagedRecord& r : report.records) {
            std::fprintf(stderr, " %c@%llu%s", kTags[int(r.kind)][0], (unsigned long long)r.at,
                         r.mended ? "*" : "");
        }
        std::fprintf(stderr, "; lost:");
        for (const auto& [from, to] : report.lost) {
            std::fprintf(stderr, " %llu-%llu", (unsigned long long)from, (unsigned long long)to);
        }
        std::fprintf(stderr, "\n");
    }
    FUZZ_CHECK(wrong.empty());
    CheckRewriteReadsCleanly(salvaged);
    return 0;
}
