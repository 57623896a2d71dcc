#pragma once
// A day as YYYY-MM-DD, the form the exports for other programs write.
#include <cstdio>
#include <string>

#include "core/Format.h"

namespace kov {

inline std::string IsoDay(const Date& d) {
    char text[40];  // room for a damaged record's numbers too
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", int(d.year), int(d.month), int(d.day));
    return text;
}

}  // namespace kov
