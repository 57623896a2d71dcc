#pragma once
// What the report tests share: the wallet's initial settlement and the entries as bytes.
#include <cstdint>
#include <vector>

#include "core/BuiltinData.h"
#include "core/EntryList.h"
#include "tests/core/LedgerBuilder.h"

namespace kov::test {

inline EntryMaker InitialWallet(std::int32_t amount, Date date) {
    return EntryMaker(kCash, 0, amount, date)
        .Category(kSettleIncome)
        .Place(kMyWallet)
        .Memo(kInitialSettle);
}

inline std::vector<Bytes> EntryBytes(const EntryList& entries) {
    std::vector<Bytes> bytes;
    for (const DatRecord& e : entries) bytes.push_back(BytesOf(e));
    return bytes;
}

}  // namespace kov::test
