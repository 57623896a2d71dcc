#pragma once
// Results of the category summary and the category shares.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Records.h"

namespace kov {

// The kind mask of the category summary that takes every kind: bit k for EntryKind k.
inline constexpr int kAllKinds = (1 << kCash) | (1 << kCard) | (1 << kAccount) | (1 << kLoan);

// One entry under a category node: the entry itself, in entries (valid until the entries
// change), and what the node counts for it.
struct CategoryItem {
    const DatRecord* entry = nullptr;
    std::int32_t amount = 0;  // the entry's amount; under the bank fees, its fee
    // The entry as the node counts it: a copy with amount in place of the entry's own.
    DatRecord Counted() const {
        DatRecord copy = *entry;
        copy.amount = amount;
        return copy;
    }
};

struct CategorySum {
    std::int32_t isExpense = 0;
    std::u16string name;
    std::vector<CategoryItem> entries;  // in ledger order (none when not kept)
    std::size_t count = 0;              // the items, kept or not
    std::int64_t total = 0;             // the sum of the items' amounts
    std::int64_t Sum() const { return total; }
};

struct CategoryShare {
    std::int64_t sum = 0;
    int percent = 0;
    std::u16string name;
};

// Running values of EntryContribution, owned and started by the caller.
struct Contribution {
    std::int64_t income = 0;
    std::int64_t expense = 0;
    std::int64_t wallet = 0;
    friend bool operator==(const Contribution&, const Contribution&) = default;
};

}  // namespace kov
