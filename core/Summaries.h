#pragma once
// Results of the category summary and the category shares.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Records.h"

namespace kov {

// A text field as it reads (up to the first 0), without building a string: the sums compare
// names over every entry of the ledger.
template <std::size_t N>
std::u16string_view FieldText(const char16_t (&field)[N]) {
    std::size_t n = 0;
    while (n < N && field[n] != 0) ++n;
    return std::u16string_view(field, n);
}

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
