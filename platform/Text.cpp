/*
 * Converts text between UTF-16 and UTF-8 and puts an argument into message patterns. Neither
 * conversion rejects damaged input: what cannot be converted becomes U+FFFD and the scan goes on
 * behind it. Towards UTF-8, surrogate pairs are joined into one code point before encoding; from
 * UTF-8, each sequence is checked byte by byte, and code points above 0xFFFF are split into pairs
 * again.
 */
#include "platform/Text.h"

#include <cstdint>

namespace kov::platform {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void AppendUtf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out += char16_t(cp);
    } else {
        // U+1F600 leaves 0xF600, whose upper bits 0x3D give 0xD83D and whose lower ten bits 0x200
        // give 0xDE00.
        cp -= 0x10000;
        out += char16_t(0xD800 + (cp >> 10));
        out += char16_t(0xDC00 + (cp & 0x3FF));
    }
}

}  // namespace

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    // One unit needs at most three bytes, and a pair needs four for its two units, so this is
    // enough for any input.
    out.reserve(text.size() * 3);
    AppendUtf8Text(out, text);
    return out;
}

void AppendUtf8Text(std::string& out, std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            AppendUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            // The low half is already used; without this step it would be read again as a lone
            // half.
            ++i;
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            AppendUtf8(out, kReplacement);  // a lone half of a pair has no UTF-8 form
        } else {
            AppendUtf8(out, unit);
        }
    }
}

// Each maximal ill-formed subsequence becomes one U+FFFD (the usual practice of decoders),
// so a damaged byte never swallows the valid text after it.
std::u16string FromUtf8(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = std::uint8_t(text[i]);
        if (lead < 0x80) {
            out += char16_t(lead);
            ++i;
            continue;
        }
        int length = 0;
        char32_t cp = 0;
        std::uint8_t low = 0x80;  // bounds of the second byte exclude overlongs and surrogates
        std::uint8_t high = 0xBF;
        // C0 and C1 could only begin overlong forms, and F5 and above would pass U+10FFFF. They
        // reach the last branch, as do continuation bytes without a lead.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            cp = lead & 0x0F;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            cp = lead & 0x07;
            if (lead == 0xF0) low = 0x90;
            // F4 90 would already encode 0x110000, past the last code point.
            if (lead == 0xF4) high = 0x8F;
        } else {
            out += char16_t(kReplacement);
            ++i;
            continue;
        }
        std::size_t next = i + 1;
        bool complete = true;
        for (int k = 1; k < length; ++k, ++next) {
            if (next >= text.size()) {
                complete = false;
                break;
            }
            const auto byte = std::uint8_t(text[next]);
            const std::uint8_t lo = k == 1 ? low : 0x80;
            const std::uint8_t hi = k == 1 ? high : 0xBF;
            if (byte < lo || byte > hi) {
                complete = false;
                break;
            }
            cp = (cp << 6) | (byte & 0x3F);
        }
        if (complete) {
            AppendUtf16(out, cp);
        } else {
            out += char16_t(kReplacement);
        }
        // On a failure, next stands at the byte that did not fit, so that byte is tried as a new
        // lead: E2 82 41 gives U+FFFD and then "A". Since next starts at i + 1, the loop advances
        // even when the second byte is wrong.
        i = next;
    }
    return out;
}

std::u16string FormatMessage(std::u16string_view pattern, std::u16string_view arg) {
    std::u16string out(pattern);
    const auto at = out.find(u"%s");
    // A pattern without "%s" comes back unchanged, and a "%s" inside arg is not replaced in turn.
    if (at != std::u16string::npos) out.replace(at, 2, arg);
    return out;
}

}  // namespace kov::platform
