#pragma once
// Ledger text (UTF-16) appended to output as UTF-8 in one pass, with the characters a format
// must escape escaped: the JSON writer and the text lines share the encoding and differ only
// in what they escape.
#include <string>
#include <string_view>

#include "platform/Text.h"

namespace kov::cli {

// Writes through a pointer into room the caller has made (for short texts, written at once).
struct RawOut {
    char* p;
    RawOut& operator+=(char c) {
        *p++ = c;
        return *this;
    }
    RawOut& operator+=(const char* s) {
        while (*s) *p++ = *s++;
        return *this;
    }
};

// The most bytes a unit of text can take escaped (\u00xx).
constexpr std::size_t kMaxEscapedUnit = 6;

// Appends text as UTF-8 to out (a string or a RawOut); a lone half of a surrogate pair becomes
// U+FFFD (as platform::ToUtf8 has it). escape(unit, out) is asked about every other BMP unit
// and returns true when it wrote the unit's escape itself.
template <typename Out, typename Escape>
void AppendEscapedUtf8(Out& out, std::u16string_view text, Escape escape) {
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        char32_t c = text[i];
        if (c < 0x80) {
            if (!escape(char16_t(c), out)) out += char(c);
            continue;
        }
        if (c >= 0xD800 && c <= 0xDFFF) {
            if (c <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
                ++i;
            } else {
                c = 0xFFFD;
            }
        } else if (escape(char16_t(c), out)) {
            continue;
        }
        platform::AppendUtf8(out, c);
    }
}

// The text as a text line shows it (see ShownText in CliSupport.h).
void AppendShown(std::string& out, std::u16string_view text);

}  // namespace kov::cli
