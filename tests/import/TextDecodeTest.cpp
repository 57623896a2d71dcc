// Statement text decoding: byte order marks, strict UTF-8, CP949 (never EUC-KR), bad bytes.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "import/TextDecode.h"

namespace kov::import {
namespace {

// Reads a fixture byte for byte. Binary mode matters because newline translation would alter the
// UTF-16 and CP949 bytes under test. A file that can't be opened gives an empty string, not an
// error.
std::string Fixture(const char* name) {
    std::ifstream in(std::string(KOVARIN_TEST_FIXTURES) + "/import/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The same statement saved by iconv in each encoding decodes to the same text, 똠 and 햏 kept.
TEST(TextDecodeTest, EveryEncodingOfOneFileGivesTheSameText) {
    const std::string utf8 = Fixture("shinhan-utf8.csv");
    // Stops the test when the reference is missing or damaged: compared with an empty reference,
    // an empty decoded text would pass.
    ASSERT_NE(utf8.find("똠양꿍, 햏"), std::string::npos);
    const struct {
        const char* file;
        Encoding encoding;
    } cases[] = {
        {"shinhan-utf8.csv", Encoding::Utf8},
        {"shinhan-bom.csv", Encoding::Utf8Bom},
        {"shinhan-utf16le.csv", Encoding::Utf16Le},
        {"shinhan-cp949.csv", Encoding::Cp949},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const DecodedText d = DecodeText(Fixture(c.file));
        EXPECT_EQ(d.badLine, 0u);
        EXPECT_EQ(d.encoding, c.encoding);
        EXPECT_EQ(d.text, utf8);
    }
}

TEST(TextDecodeTest, BytesAndWhatTheyDecodeTo) {
    const struct {
        const char* name;
        // Rows with zero bytes pass an explicit length, since a string built from a plain literal
        // ends at its first zero.
        std::string bytes;
        Encoding encoding;
        std::string text;     // when decoded
        std::size_t badLine;  // else
    } cases[] = {
        {"empty", "", Encoding::Utf8, "", 0},
        {"ASCII", "a,b\n", Encoding::Utf8, "a,b\n", 0},
        {"CP949-only syllables 똠 and 햏", "\x8c\x63 \xc1\x64", Encoding::Cp949, "똠 햏", 0},
        {"EUC-KR bytes are CP949 too", "\xc7\xd1\xb1\xdb", Encoding::Cp949, "한글", 0},
        {"UTF-16BE with its mark", std::string("\xfe\xff\xd5\x5c\x00\x0a", 6), Encoding::Utf16Be,
         "한\n", 0},
        {"UTF-16LE astral pair", std::string("\xff\xfe\x3d\xd8\x00\xde", 6), Encoding::Utf16Le,
         "\xF0\x9F\x98\x80", 0},
        {"UTF-16LE lone surrogate on line 2", std::string("\xff\xfe\x0a\x00\x00\xd8", 6),
         Encoding::Utf16Le, "", 2},
        {"UTF-16LE odd length", std::string("\xff\xfe\x41\x00\x42", 5), Encoding::Utf16Le, "", 1},
        {"a byte no encoding has, on line 3", "a\nb\n\xff\xff\n", Encoding::Cp949, "", 3},
        {"a CP949 lead byte cut at the end", "a\n\xb0", Encoding::Cp949, "", 2},
        {"UTF-8 mark then invalid UTF-8 on line 2", "\xEF\xBB\xBFx\n\xc0\xaf", Encoding::Utf8Bom,
         "", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedText d = DecodeText(c.bytes);
        // The encoding is checked for failing rows too. A UTF-8 mark settles the choice, so
        // invalid bytes after it are reported as Utf8Bom and are not retried as CP949.
        EXPECT_EQ(d.encoding, c.encoding);
        EXPECT_EQ(d.badLine, c.badLine);
        EXPECT_EQ(d.text, c.text);
    }
}

// Only valid UTF-8 is taken as UTF-8: what is not falls to CP949 rather than being misread.
TEST(TextDecodeTest, StrictUtf8) {
    const struct {
        const char* name;
        std::string bytes;
        // The length in bytes of the leading run of whole, valid characters. The first row has 2 +
        // 3 + 4 = 9; in the surrogate row the run ends after "ab", so 2.
        std::size_t valid;
    } cases[] = {
        {"two- to four-byte forms", "\xc3\xa9\xed\x95\x9c\xf0\x9f\x98\x80", 9},
        {"overlong slash", "a\xc0\xaf", 1},
        {"overlong three-byte", "\xe0\x80\xaf", 0},
        {"surrogate", "ab\xed\xa0\x80", 2},
        {"past U+10FFFF", "\xf4\x90\x80\x80", 0},
        {"cut short", "\xed\x95", 0},
        {"a lone continuation byte", "\x80", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ValidUtf8Prefix(c.bytes), c.valid);
    }
}

}  // namespace
}  // namespace kov::import
