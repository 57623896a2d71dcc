#pragma once
// MD5 message digest, written from RFC 1321.
#include <array>
#include <cstddef>
#include <cstdint>

namespace kov {

using Digest = std::array<std::uint8_t, 16>;

class Md5 {
public:
    Md5();
    void Update(const void* data, std::size_t size);
    Digest Final();  // the object must be reset (re-constructed) before reuse

private:
    void Transform(const std::uint8_t block[64]);
    std::uint32_t state_[4];
    std::uint64_t bitCount_ = 0;
    std::uint8_t buffer_[64];
};

Digest Md5Of(const void* data, std::size_t size);

}  // namespace kov
