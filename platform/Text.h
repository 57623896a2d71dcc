#pragma once
// UTF-16 is the text of the ledger; UTF-8 is what files, terminals and JSON speak.
#include <string>
#include <string_view>

namespace kov::platform {

std::string ToUtf8(std::u16string_view text);
// The same, appended to out (a page built from many pieces converts each without a copy).
void AppendUtf8Text(std::string& out, std::u16string_view text);
// One code point (not a surrogate) appended as UTF-8 to out (a string, or anything that takes
// += of a char).
template <typename Out>
inline void AppendUtf8(Out& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}
// Invalid UTF-8 sequences become U+FFFD.
std::u16string FromUtf8(std::string_view text);
// A character that moves or breaks the text it stands in rather than being drawn: C0 and C1
// controls, DEL and the line and paragraph separators. Typed fields cannot hold them, but a
// ledger written by another tool may.
inline bool IsControlCharacter(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}
// Replaces the first "%s" in pattern by arg (the messages of the system carry one argument).
std::u16string FormatMessage(std::u16string_view pattern, std::u16string_view arg);

}  // namespace kov::platform
