#pragma once
// Results of the category summary and the category shares.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Records.h"

namespace kov {

struct CategorySum {
    std::int32_t isExpense = 0;
    std::u16string name;
    std::vector<DatRecord> entries;  // copies, in ledger order
    std::int64_t Sum() const {
        std::int64_t sum = 0;
        for (const DatRecord& e : entries) sum += e.amount;
        return sum;
    }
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
