/*
 * Writes a colour as a hash and two lowercase hex digits per channel.
 */
#include "model/Colour.h"

#include <cstdio>

namespace kov {

std::string HexColour(const Rgb& colour) {
    // Seven characters and the closing zero fill the array exactly.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.r, colour.g, colour.b);
    return text;
}

}  // namespace kov
