/*
 * Picks one decoder from the leading bytes, or from whether the whole input is valid UTF-8, and
 * returns its result as UTF-8 text. The decoders share one way of failing: text is empty and
 * badLine is nonzero, so a caller must test badLine, as an empty input also gives empty text.
 */
#include "import/TextDecode.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "platform/Text.h"

namespace kov::import {
namespace {

std::size_t LineOf(std::string_view bytes, std::size_t offset) {
    return 1 + std::size_t(std::count(bytes.begin(), bytes.begin() + std::ptrdiff_t(offset), '\n'));
}

// UTF-16 after its mark; badLine set at an unpaired surrogate or a dangling odd byte.
DecodedText FromUtf16(std::string_view bytes, bool little) {
    DecodedText out;
    out.encoding = little ? Encoding::Utf16Le : Encoding::Utf16Be;
    const auto unit = [&](std::size_t i) {
        const auto a = std::uint8_t(bytes[i]), b = std::uint8_t(bytes[i + 1]);
        return char16_t(little ? a | b << 8 : b | a << 8);
    };
    // Lines are counted on decoded characters, since a 0x0A byte may be half of another one, such
    // as U+AC0A.
    std::size_t line = 1;
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        const char16_t u = unit(i);
        char32_t cp = u;
        if (u >= 0xD800 && u <= 0xDBFF) {
            // A high surrogate with no full unit after it gets 0, which fails the range test like
            // any other unpaired one.
            const char16_t low = i + 3 < bytes.size() ? unit(i + 2) : 0;
            if (low < 0xDC00 || low > 0xDFFF) break;
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
            cp = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(low) - 0xDC00);
            i += 2;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            break;
        }
        if (cp == U'\n') ++line;
        platform::AppendUtf8(out.text, cp);
    }
    // Bytes remain after a break at a bad surrogate, or when the length is odd; both discard the
    // text decoded so far.
    if (i < bytes.size()) {
        out.text.clear();
        out.badLine = line;
    }
    return out;
}

DecodedText FromCp949(std::string_view bytes) {
    DecodedText out;
    out.encoding = Encoding::Cp949;
    iconv_t cd = iconv_open("UTF-8", "CP949");
    if (cd == iconv_t(-1)) {
        out.badLine = 1;
        return out;
    }
    // A CP949 character takes at most two bytes and becomes at most three in UTF-8.
    out.text.resize(bytes.size() * 3 / 2 + 4);
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* to = out.text.data();
    std::size_t toLeft = out.text.size();
    // iconv moves the pointers and lowers the counts as it goes, so on failure inLeft tells where
    // the undecodable sequence starts.
    const std::size_t rc = iconv(cd, &in, &inLeft, &to, &toLeft);
    iconv_close(cd);
    if (rc == std::size_t(-1) || inLeft != 0) {
        out.badLine = LineOf(bytes, bytes.size() - inLeft);
        out.text.clear();
        return out;
    }
    // toLeft is the unused tail of the buffer, cut off here.
    out.text.resize(out.text.size() - toLeft);
    return out;
}

}  // namespace

// Returns the start of the first bad or incomplete character, not the byte inside it that failed.
std::size_t ValidUtf8Prefix(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = std::uint8_t(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t n = 0;
        // Only the second byte's range depends on the lead byte; later ones are always 0x80 to
        // 0xBF.
        std::uint8_t lo = 0x80, hi = 0xBF;  // the range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            n = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 2;
            if (c == 0xE0) lo = 0xA0;  // overlong
            if (c == 0xED) hi = 0x9F;  // surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 3;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;  // past U+10FFFF
        } else {
            return i;
        }
        if (i + n >= s.size()) return i;  // cut short
        for (std::size_t k = 1; k <= n; ++k) {
            const auto t = std::uint8_t(s[i + k]);
            if (k == 1 ? (t < lo || t > hi) : (t < 0x80 || t > 0xBF)) return i;
        }
        i += n + 1;
    }
    return i;
}

DecodedText DecodeText(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        DecodedText out;
        out.encoding = Encoding::Utf8Bom;
        const std::string_view body = bytes.substr(3);
        const std::size_t valid = ValidUtf8Prefix(body);
        if (valid != body.size()) {
            out.badLine = LineOf(body, valid);
        } else {
            out.text.assign(body);
        }
        return out;
    }
    if (bytes.starts_with("\xFF\xFE")) return FromUtf16(bytes.substr(2), true);
    if (bytes.starts_with("\xFE\xFF")) return FromUtf16(bytes.substr(2), false);
    // Must come before CP949, because UTF-8 Korean can often be read as CP949 too and would turn
    // into wrong characters without an error. Plain ASCII and empty input end here.
    if (ValidUtf8Prefix(bytes) == bytes.size()) return DecodedText{std::string(bytes)};
    return FromCp949(bytes);
}

const char* EncodingName(Encoding encoding) {
    switch (encoding) {
        case Encoding::Utf8:
            return "UTF-8";
        case Encoding::Utf8Bom:
            return "UTF-8 (BOM)";
        case Encoding::Utf16Le:
            return "UTF-16LE";
        case Encoding::Utf16Be:
            return "UTF-16BE";
        case Encoding::Cp949:
            return "CP949";
    }
    return "";
}

}  // namespace kov::import
