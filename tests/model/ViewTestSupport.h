#pragma once
// What the view tests share: cells as UTF-8 (readable in failures) and entry makers for the
// view fixtures.
#include <ostream>
#include <string>
#include <vector>

#include "core/Records.h"
#include "model/ViewRows.h"
#include "platform/Text.h"
#include "tests/core/LedgerBuilder.h"

namespace kov {

// Colours in failure messages as "#rrggbb".
inline void PrintTo(const Rgb& colour, std::ostream* os) { *os << HexColour(colour); }

}  // namespace kov

namespace kov::test {

using Cells = std::vector<std::string>;

inline Cells Utf8Cells(const std::vector<std::u16string>& cells) {
    Cells out;
    for (const std::u16string& c : cells) out.push_back(platform::ToUtf8(c));
    return out;
}

// Every row's cells, in order.
template <typename Rows>
std::vector<Cells> AllCells(const Rows& rows) {
    std::vector<Cells> out;
    for (const auto& row : rows) out.push_back(Utf8Cells(row.cells));
    return out;
}

inline EntryMaker Spend(Date date, std::int32_t amount, std::u16string_view memo = u"점심") {
    return EntryMaker(kCash, 1, amount, date).Category(u"식비").Place(u"식당").Memo(memo);
}
inline EntryMaker Earn(Date date, std::int32_t amount) {
    return EntryMaker(kCash, 0, amount, date).Category(u"급여").Memo(u"월급");
}
inline EntryMaker Buy(Date date, std::u16string_view card, std::int32_t amount,
                      std::u16string_view memo = u"마트") {
    return EntryMaker(kCard, 0, amount, date).Card(card).Category(u"식비").Memo(memo);
}
inline EntryMaker Bank(Date date, int subKind, std::u16string_view category,
                       std::u16string_view account, std::int32_t amount) {
    return EntryMaker(kAccount, subKind, amount, date).Category(category).Account(account);
}

}  // namespace kov::test
