#pragma once
// What a salvage of a damaged ledger must give: every record the damage did not touch, in its
// section; no record where the file held none; and every byte either in a record taken or in a
// range reported lost. Header only: the repair fuzzer uses it without the test libraries.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/DataFile.h"
#include "core/Records.h"

namespace kov::test {

// A record of the file before the damage.
struct OriginalRecord {
    std::uint64_t at = 0;
    std::uint64_t size = 0;
    SalvagedRecord::Kind kind = SalvagedRecord::Kind::Category;
};

// The records of a file that reads cleanly, in file order.
inline std::vector<OriginalRecord> RecordsOfCleanFile(const LedgerCounts& counts) {
    std::vector<OriginalRecord> out;
    std::uint64_t at = 0;
    const auto add = [&](int n, std::uint64_t size, SalvagedRecord::Kind kind) {
        for (int i = 0; i < n; ++i, at += size) out.push_back({at, size, kind});
    };
    add(counts.categories, sizeof(GrpRecord), SalvagedRecord::Kind::Category);
    add(counts.accounts, sizeof(PbkRecord), SalvagedRecord::Kind::Account);
    add(counts.cards, sizeof(CrdRecord), SalvagedRecord::Kind::Card);
    add(counts.entries, sizeof(DatRecord), SalvagedRecord::Kind::Entry);
    return out;
}

inline std::uint64_t SizeOf(SalvagedRecord::Kind kind) {
    switch (kind) {
        case SalvagedRecord::Kind::Category:
            return sizeof(GrpRecord);
        case SalvagedRecord::Kind::Account:
            return sizeof(PbkRecord);
        case SalvagedRecord::Kind::Card:
            return sizeof(CrdRecord);
        case SalvagedRecord::Kind::Entry:
            break;
    }
    return sizeof(DatRecord);
}

// damaged: the file after the damage; origin[i]: where byte i of it stood in the original file,
// -1 for a byte that was not there; changed[i]: the byte differs from the original one. A
// record is untouched when all its bytes still stand together, unchanged. Empty when the
// salvage is sound, otherwise what is wrong.
inline std::string CheckSalvage(std::string_view original,
                                const std::vector<OriginalRecord>& records,
                                std::string_view damaged, const std::vector<std::int64_t>& origin,
                                const std::vector<bool>& changed, const LedgerCollections& salvaged,
                                const SalvageReport& report) {
    const auto at = [](std::uint64_t n) { return " at " + std::to_string(n); };
    // Which original record starts at each original offset.
    std::vector<int> startsAt(original.size() + 1, -1);
    for (std::size_t r = 0; r < records.size(); ++r) startsAt[records[r].at] = int(r);

    // Every byte is in exactly one record taken or one lost range.
    std::vector<int> cover(damaged.size(), 0);
    for (const SalvagedRecord& r : report.records) {
        const std::uint64_t size = SizeOf(r.kind);
        if (r.at + size > damaged.size()) return "a record past the end" + at(r.at);
        for (std::uint64_t i = r.at; i < r.at + size; ++i) ++cover[i];
    }
    for (const auto& [from, to] : report.lost) {
        if (from >= to || to > damaged.size()) return "a bad lost range" + at(from);
        for (std::uint64_t i = from; i < to; ++i) ++cover[i];
    }
    for (std::size_t i = 0; i < cover.size(); ++i) {
        if (cover[i] != 1) return "byte covered " + std::to_string(cover[i]) + " times" + at(i);
    }

    // Nothing invented: each record taken is shown by a tag the damage left where that record
    // of the file had it, and holds no tag of another record in its tags' places. Its inside
    // may be damaged. (The caller leaves no tag in the file but those the original had.)
    static constexpr const char* kStartTags[] = {"GRP", "PBK", "CRD", "DAT"};
    // -2: no such tag there; -1: a tag that is no record's own at that offset.
    const auto tagOwner = [&](std::uint64_t tagAt, std::uint64_t offset, const char* tag) {
        if (tagAt + 4 > damaged.size() || std::memcmp(damaged.data() + tagAt, tag, 4) != 0) {
            return -2;
        }
        const std::int64_t o = origin[tagAt];
        return o < std::int64_t(offset) ? -1 : startsAt[std::size_t(o) - offset];
    };
    for (const SalvagedRecord& r : report.records) {
        const std::uint64_t endTagAt = r.kind == SalvagedRecord::Kind::Entry
                                           ? offsetof(DatRecord, endTag)
                                           : SizeOf(r.kind) - 4;
        const int byStart = tagOwner(r.at, 0, kStartTags[int(r.kind)]);
        const int byEnd = tagOwner(r.at + endTagAt, endTagAt, "END");
        const int owner = byStart >= 0 ? byStart : byEnd;
        const bool shown = byStart != -1 && byEnd != -1 && owner >= 0 &&
                           (byStart < 0 || byEnd < 0 || byStart == byEnd) &&
                           records[std::size_t(owner)].kind == r.kind;
        if (!shown) return "a record that the file did not hold" + at(r.at);
    }

    // Untouched records survive, unmended.
    std::vector<std::int64_t> newAt(original.size() + 1, -1);
    for (std::size_t i = 0; i < origin.size(); ++i) {
        if (origin[i] >= 0 && !changed[i]) newAt[std::size_t(origin[i])] = std::int64_t(i);
    }
    for (const OriginalRecord& o : records) {
        const std::int64_t start = newAt[o.at];
        bool untouched = start >= 0;
        for (std::uint64_t i = 1; i < o.size && untouched; ++i) {
            untouched = newAt[o.at + i] == start + std::int64_t(i);
        }
        if (!untouched) continue;
        bool taken = false;
        for (const SalvagedRecord& r : report.records) {
            taken = taken || (r.at == std::uint64_t(start) && r.kind == o.kind && !r.mended);
        }
        if (!taken) return "an untouched record is missing; it was" + at(o.at);
    }

    // The collections hold what the report says, in file order.
    LedgerCounts counts;
    auto account = salvaged.accounts.begin();
    auto card = salvaged.cards.begin();
    auto entry = salvaged.entries.begin();
    std::size_t incomeAt = 0, expenseAt = 0;
    for (const SalvagedRecord& r : report.records) {
        const char* bytes = damaged.data() + r.at;
        const std::size_t body = r.mended ? 0 : SizeOf(r.kind);  // a mended one has new tags
        bool same = true;
        switch (r.kind) {
            case SalvagedRecord::Kind::Category: {
                GrpRecord g;
                std::memcpy(&g, bytes, sizeof g);
                const auto& names = g.isExpense == 0 ? salvaged.incomeCategories.names
                                                     : salvaged.expenseCategories.names;
                std::size_t& next = g.isExpense == 0 ? incomeAt : expenseAt;
                same = next < names.size() && names[next++] == GetText(g.name);
                ++counts.categories;
                break;
            }
            case SalvagedRecord::Kind::Account:
                same = account != salvaged.accounts.end() &&
                       std::memcmp(&*account++, bytes, body) == 0;
                ++counts.accounts;
                break;
            case SalvagedRecord::Kind::Card:
                same = card != salvaged.cards.end() && std::memcmp(&*card++, bytes, body) == 0;
                ++counts.cards;
                break;
            case SalvagedRecord::Kind::Entry:
                same = entry != salvaged.entries.end() && std::memcmp(&*entry++, bytes, body) == 0;
                ++counts.entries;
                break;
        }
        if (!same) return "the collections differ from the record taken" + at(r.at);
    }
    if (!(counts == report.recovered) || !(counts == CountsOf(salvaged))) {
        return "the counts differ from the records taken";
    }
    return {};
}

}  // namespace kov::test
