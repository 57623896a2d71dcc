#pragma once
// VNC authentication for the tests' own viewer: the server's 16-byte challenge encrypted with
// DES under the password, each byte of the password with its bits in reverse order (the way
// the protocol has always used its DES).

#include <array>
#include <cstdint>
#include <string>

namespace kov::test {

// One block of DES (the key's parity bits are ignored).
std::uint64_t DesEncrypt(std::uint64_t key, std::uint64_t block);

// The viewer's answer to challenge; the password's first eight bytes count.
std::array<unsigned char, 16> VncAuthResponse(const unsigned char (&challenge)[16],
                                              const std::string& password);

}  // namespace kov::test
