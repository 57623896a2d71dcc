#include "model/ReportCells.h"

#include <cstdio>

#include "core/Format.h"

namespace kov {

ChangeCell ChangeCellOf(std::int64_t change) {
    if (change == 0) return {u"-", ChangeIcon::None};
    if (change > 0) return {FormatAmount(change), ChangeIcon::Increase};
    // The size of the fall: in unsigned arithmetic so that the lowest value has one too.
    const std::uint64_t size = 0 - static_cast<std::uint64_t>(change);
    std::u16string text;
    for (char c : std::to_string(size)) text.push_back(static_cast<char16_t>(c));
    FormatThousands(text);
    return {text, ChangeIcon::Decrease};
}

}  // namespace kov
