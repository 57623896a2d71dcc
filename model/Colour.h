#pragma once
// A list cell's colour, as the screens draw it and the command line prints it.
#include <cstdint>
#include <string>

namespace kov {

// A colour as red, green, blue.
struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kBlack{0, 0, 0};

// "#rrggbb", as the command line prints a colour.
std::string HexColour(const Rgb& colour);

}  // namespace kov
