#pragma once
// What the two report screens share in their lists: the change cell with its increase or
// decrease icon, and cell colours.
#include <cstdint>
#include <string>

#include "model/Colour.h"

namespace kov {

// A change beside its icon: 0 shows "-" and no icon, a rise its amount and the increase icon,
// a fall its size (no minus sign) and the decrease icon.
enum class ChangeIcon { None, Increase, Decrease };

struct ChangeCell {
    std::u16string text;
    ChangeIcon icon = ChangeIcon::None;
};

ChangeCell ChangeCellOf(std::int64_t change);

// A cell without an icon.
inline constexpr int kNoIcon = -1;

// The icon's index in a list's image list.
inline int IconIndex(ChangeIcon icon, int increase, int decrease) {
    return icon == ChangeIcon::Increase   ? increase
           : icon == ChangeIcon::Decrease ? decrease
                                          : kNoIcon;
}

}  // namespace kov
