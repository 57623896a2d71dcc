#pragma once
// The text of a statement file as UTF-8: a byte order mark decides UTF-8 or UTF-16; without
// one the bytes are taken as UTF-8 when they are valid UTF-8, else as CP949 (Korean Windows,
// a superset of EUC-KR holding syllables such as 똠 and 햏 that EUC-KR lacks).
#include <cstddef>
#include <string>
#include <string_view>

namespace kov::import {

enum class Encoding { Utf8, Utf8Bom, Utf16Le, Utf16Be, Cp949 };

struct DecodedText {
    std::string text;  // UTF-8, without the byte order mark
    Encoding encoding = Encoding::Utf8;
    // 0 when decoded; else the 1-based line holding the first byte that decodes in none of
    // the encodings (text is then empty).
    std::size_t badLine = 0;
};

DecodedText DecodeText(std::string_view bytes);

// The length of the longest prefix of bytes that is valid UTF-8 (no overlong forms, no
// surrogates, nothing past U+10FFFF).
std::size_t ValidUtf8Prefix(std::string_view bytes);

// "UTF-8", "UTF-16LE", "CP949", ...
const char* EncodingName(Encoding encoding);

}  // namespace kov::import
