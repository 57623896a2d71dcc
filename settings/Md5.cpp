/*
 * Computes a 16-byte MD5 digest of input that may arrive in pieces of differing sizes. Update cuts
 * the stream into 64-byte blocks, keeping an incomplete tail in buffer_, and Transform folds each
 * block into the four words of state_. The fill level of buffer_ is derived from bitCount_, so the
 * two must stay in step. Final pads by calling Update, which alters the state, so an object yields
 * one digest.
 */
#include "settings/Md5.h"

#include <cstring>

namespace kov {

namespace {

// T[i] = floor(2^32 * |sin(i + 1)|), RFC 1321 section 3.4.
constexpr std::uint32_t kT[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// Per-round left rotations, four per round.
constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// n must lie in 1 to 31, as the entries of kShift do: with 0 the right shift would be by 32, which
// is undefined.
constexpr std::uint32_t RotateLeft(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

}  // namespace

Md5::Md5() : state_{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476}, buffer_{} {}

void Md5::Transform(const std::uint8_t block[64]) {
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i) {
        // Assembling the word byte by byte gives the same result on hosts of either byte order and
        // needs no alignment of block.
        x[i] = std::uint32_t(block[4 * i]) | std::uint32_t(block[4 * i + 1]) << 8 |
               std::uint32_t(block[4 * i + 2]) << 16 | std::uint32_t(block[4 * i + 3]) << 24;
    }
    std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    for (int i = 0; i < 64; ++i) {
        const int round = i / 16;
        std::uint32_t f;
        int k;
        switch (round) {
            case 0:  // F(b, c, d), words in order
                f = (b & c) | (~b & d);
                k = i;
                break;
            case 1:  // G(b, c, d), words 1, 6, 11, ...
                f = (b & d) | (c & ~d);
                k = (5 * i + 1) % 16;
                break;
            case 2:  // H(b, c, d), words 5, 8, 11, ...
                f = b ^ c ^ d;
                k = (3 * i + 5) % 16;
                break;
            default:  // I(b, c, d), words 0, 7, 14, ...
                f = c ^ (b | ~d);
                k = (7 * i) % 16;
                break;
        }
        // Sums wrap modulo 2^32, as MD5 requires. Step 17, for instance, is in round 1 and takes
        // word 6 and a rotation of 9.
        const std::uint32_t rotated = b + RotateLeft(a + f + x[k] + kT[i], kShift[round][i % 4]);
        a = d;
        d = c;
        c = b;
        b = rotated;
    }
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
}

void Md5::Update(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // Read before bitCount_ grows: after 70 bytes, 6 are waiting in buffer_.
    std::size_t used = std::size_t((bitCount_ / 8) % 64);
    bitCount_ += std::uint64_t(size) * 8;
    if (used != 0) {
        const std::size_t take = size < 64 - used ? size : 64 - used;
        std::memcpy(buffer_ + used, bytes, take);
        used += take;
        bytes += take;
        size -= take;
        // Still short of a block; going on would copy to the start of buffer_ again.
        if (used < 64) return;
        Transform(buffer_);
    }
    for (; size >= 64; bytes += 64, size -= 64) Transform(bytes);
    if (size != 0) std::memcpy(buffer_, bytes, size);
}

Digest Md5::Final() {
    // Length in bits, little-endian, taken before the padding is added.
    std::uint8_t length[8];
    for (int i = 0; i < 8; ++i) length[i] = std::uint8_t(bitCount_ >> (8 * i));

    // One 0x80 byte, then zeros up to 56 bytes mod 64.
    static constexpr std::uint8_t kPadding[64] = {0x80};
    const std::size_t used = std::size_t((bitCount_ / 8) % 64);
    // Pads by 1 to 64 bytes, so the 0x80 always fits: 3 used bytes take 53 more, 60 take 60 and
    // run into a further block.
    Update(kPadding, used < 56 ? 56 - used : 120 - used);
    // These 8 bytes complete the last block, so Transform has run on everything before state_ is
    // read.
    Update(length, sizeof length);

    Digest digest;
    for (int i = 0; i < 4; ++i) {
        // Low byte first: a word 0x67452301 is stored as 01 23 45 67.
        for (int j = 0; j < 4; ++j)
            digest[std::size_t(4 * i + j)] = std::uint8_t(state_[i] >> (8 * j));
    }
    return digest;
}

Digest Md5Of(const void* data, std::size_t size) {
    Md5 md5;
    md5.Update(data, size);
    return md5.Final();
}

}  // namespace kov
