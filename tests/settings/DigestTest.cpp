#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "settings/Md5.h"
#include "settings/Password.h"

namespace kov {
namespace {

std::string Hex(const Digest& digest) {
    std::string hex;
    for (std::uint8_t byte : digest) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", byte);
        hex += pair;
    }
    return hex;
}

std::string Md5Hex(const std::string& text) { return Hex(Md5Of(text.data(), text.size())); }

// RFC 1321, appendix A.5.
TEST(Md5, Rfc1321TestSuite) {
    struct Case {
        const char* text;
        const char* hex;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"1234567890123456789012345678901234567890123456789012345678901234567890123456789"
         "0",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases) EXPECT_EQ(Md5Hex(c.text), c.hex) << '"' << c.text << '"';
}

// Lengths around the padding boundary (56 bytes mod 64), where the length moves into an extra
// block. Expected values from `head -c N /dev/zero | tr '\0' a | md5sum`.
TEST(Md5, PaddingBoundaries) {
    struct Case {
        std::size_t length;
        const char* hex;
    };
    const Case cases[] = {
        {55, "ef1772b6dff9a122358552954ad0df65"},  {56, "3b0c8ac703f828b04c6c197006d17218"},
        {57, "652b906d60af96844ebd21b674f35e93"},  {63, "b06521f39153d618550606be297466d5"},
        {64, "014842d480b571495a4a0363793f7367"},  {65, "c743a45e0d2e6a95cb859adae0248435"},
        {119, "8a7bd0732ed6a28ce75f6dabc90e1613"}, {120, "5f61c0ccad4cac44c75ff505e1f1e537"},
        {128, "e510683b3f5ffe4093d021808bc6ff70"},
    };
    for (const Case& c : cases) EXPECT_EQ(Md5Hex(std::string(c.length, 'a')), c.hex) << c.length;
}

// Bytes (i * 7 + 3) & 0xff for i < 1000, fed in pieces of 1, 3, 5, ... bytes that straddle the
// 64-byte blocks. Expected value from
// `python3 -c "import sys; sys.stdout.buffer.write(bytes((i*7+3)&0xff for i in range(1000)))" |
// md5sum`.
TEST(Md5, MultiBlockInputInOddPieces) {
    std::vector<std::uint8_t> data(1000);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = std::uint8_t((i * 7 + 3) & 0xff);

    Md5 md5;
    std::size_t offset = 0;
    for (std::size_t piece = 1; offset < data.size(); piece += 2) {
        const std::size_t size = std::min(piece, data.size() - offset);
        md5.Update(data.data() + offset, size);
        md5.Update(data.data() + offset, 0);  // an empty update changes nothing
        offset += size;
    }
    EXPECT_EQ(Hex(md5.Final()), "10046f077f2082ac19676b8079f1cb1a");
    EXPECT_EQ(Hex(Md5Of(data.data(), data.size())), "10046f077f2082ac19676b8079f1cb1a");
}

// Expected values from the UTF-16LE bytes through md5sum, e.g. `printf '1\x002\x00' | md5sum`
// for "12" and `printf '\x00\xac\x74\xc7' | md5sum` for "가이" (U+AC00 U+C774).
TEST(PasswordDigest, HashesUtf16LeBytesWithoutTerminator) {
    struct Case {
        std::u16string text;
        const char* hex;
    };
    const Case cases[] = {
        {u"12", "08985faab9f27113eef8adfc2200ac27"},
        {u"가이", "6bce61d715b4b0db26e0e9131122dfad"},
        {u"", "d41d8cd98f00b204e9800998ecf8427e"},
    };
    for (const Case& c : cases) {
        Digest digest{};
        PasswordDigest(c.text, digest);
        EXPECT_EQ(Hex(digest), c.hex);
    }
}

TEST(CheckPassword, AcceptsOnlyTheSameText) {
    Digest digest{};
    PasswordDigest(u"12UD", digest);
    EXPECT_EQ(CheckPassword(u"12UD", digest), 0);
    for (std::u16string_view other : {u"12U", u"12UDL", u"21UD", u"12ud", u""}) {
        EXPECT_EQ(CheckPassword(other, digest), -1) << other.size();
    }
}

TEST(DefaultPassword, IsTheBuildsFourDigits) {
    const std::u16string_view password = DefaultPassword();
    EXPECT_EQ(password, std::u16string_view(u"" KOVARIN_DEFAULT_PASSWORD_FOR_TESTS));
    ASSERT_EQ(password.size(), 4u);
    for (char16_t c : password) EXPECT_TRUE(c >= u'0' && c <= u'9');
}

}  // namespace
}  // namespace kov
