/*
 * Builds JSON text piece by piece in a fixed buffer that spills into the caller's string. A write
 * asks Room() for its worst-case size, fills the bytes from the pointer it gets and commits them
 * with Wrote(); a comma Room() placed counts only once Wrote() runs. Text too long for that drains
 * the buffer first and then goes straight to the string, which keeps the bytes in order.
 * needComma_ and afterKey_ carry the separator state from call to call, and closers_ holds the
 * bracket owed to each open level.
 */
#include "cli/JsonWriter.h"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>

#include "cli/TextOut.h"

namespace kov::cli {
namespace {

// The escapes of nlohmann's dump without ensure_ascii: the short forms, the other control
// characters below 0x20 as \u00xx in lower case; DEL and everything above go as they are.
template <typename Out>
bool EscapeJson(char16_t c, Out& out) {
    const char* shortForm = nullptr;
    switch (c) {
        case u'"':
            shortForm = "\\\"";
            break;
        case u'\\':
            shortForm = "\\\\";
            break;
        case u'\b':
            shortForm = "\\b";
            break;
        case u'\f':
            shortForm = "\\f";
            break;
        case u'\n':
            shortForm = "\\n";
            break;
        case u'\r':
            shortForm = "\\r";
            break;
        case u'\t':
            shortForm = "\\t";
            break;
        default:
            if (c >= 0x20) return false;
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
            return true;
    }
    out += shortForm;
    return true;
}

// Whether text is well-formed UTF-8 (no overlongs, surrogates or code points past U+10FFFF).
bool WellFormedUtf8(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const auto lead = std::uint8_t(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        // Only the second byte has a range that depends on the lead. ED A0 80 would encode the
        // surrogate U+D800 and fails because A0 is above 9F; E0 80 80 is overlong and fails
        // because 80 is below A0.
        std::uint8_t low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        // Keeps the reads below inside text when a sequence is cut off at the end.
        if (n - i < std::size_t(length)) return false;
        const auto second = std::uint8_t(text[i + 1]);
        if (second < low || second > high) return false;
        for (int k = 2; k < length; ++k) {
            const auto byte = std::uint8_t(text[i + std::size_t(k)]);
            if (byte < 0x80 || byte > 0xBF) return false;
        }
        i += std::size_t(length);
    }
    return true;
}

}  // namespace

void AppendJsonString(std::string& out, std::u16string_view text) {
    out += '"';
    AppendEscapedUtf8(out, text, EscapeJson<std::string>);
    out += '"';
}

void AppendJsonString(std::string& out, std::string_view utf8) {
    if (!WellFormedUtf8(utf8)) {
        // Rare (a path or a setting that is not UTF-8): the library's own replacement rules.
        out += nlohmann::json(std::string(utf8))
                   .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        return;
    }
    out += '"';
    std::size_t plain = 0;  // start of the bytes not yet copied
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = std::uint8_t(utf8[i]);
        // Bytes of multi-byte characters are all 0x80 or higher, so a byte scan cannot mistake one
        // for a quote, a backslash or a control character.
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(utf8, plain, i - plain);
        EscapeJson<std::string>(char16_t(c), out);
        plain = i + 1;
    }
    out.append(utf8, plain);
    out += '"';
}

char* JsonWriter::Room(std::size_t n) {
    if (used_ + n + 1 > kBuffer) Drain();
    char* p = buffer_ + used_;
    // A pending key wins over needComma_. In {"a":1,"b":2} the comma flag is still set from 1 when
    // 2 is written, but the comma already went before "b".
    if (afterKey_) {
        afterKey_ = false;
    } else if (needComma_) {
        *p++ = ',';
    }
    return p;
}

void JsonWriter::Drain() {
    out_.append(buffer_, used_);
    used_ = 0;
}

JsonWriter& JsonWriter::Open(char open, char close) {
    char* p = Room(1);
    *p++ = open;
    Wrote(p);
    closers_.push_back(close);
    needComma_ = false;
    return *this;
}

JsonWriter& JsonWriter::End() {
    // There must be an open level: closers_.back() on an empty vector is undefined.
    if (used_ + 1 > kBuffer) Drain();  // a closer takes no separator
    buffer_[used_++] = closers_.back();
    closers_.pop_back();
    needComma_ = !closers_.empty();  // documents after one another take no comma
    if (closers_.empty()) Drain();
    return *this;
}

JsonWriter& JsonWriter::Key(std::string_view key) {
    char* p = Room(std::min(key.size(), kShortKey) + 3);
    if (key.size() > kShortKey) {
        // Commits the comma Room() may have placed; without this Drain() would lose it.
        Wrote(p);
        Drain();
        out_ += '"';
        out_ += key;
        out_ += "\":";
    } else {
        *p++ = '"';
        p = std::copy(key.begin(), key.end(), p);
        *p++ = '"';
        *p++ = ':';
        Wrote(p);
    }
    afterKey_ = true;
    return *this;
}

JsonWriter& JsonWriter::Value(std::u16string_view text) {
    // Two more bytes for the quotes. Capping the length at kShortText keeps the request bounded,
    // as longer text needs only the separator from here.
    char* p = Room(std::min(text.size(), kShortText) * kMaxEscapedUnit + 2);
    if (text.size() > kShortText) {
        Wrote(p);
        Drain();
        AppendJsonString(out_, text);
    } else {
        RawOut raw{p};
        raw += '"';
        AppendEscapedUtf8(raw, text, EscapeJson<RawOut>);
        raw += '"';
        Wrote(raw.p);
    }
    needComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::Value(std::string_view utf8) {
    // Asks for no bytes, just the separator.
    Wrote(Room(0));
    Drain();
    AppendJsonString(out_, utf8);
    needComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::Null() {
    char* p = Room(4);
    const std::string_view word = "null";
    Wrote(std::copy(word.begin(), word.end(), p));
    needComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::Value(bool b) {
    char* p = Room(5);
    const std::string_view word = b ? "true" : "false";
    Wrote(std::copy(word.begin(), word.end(), p));
    needComma_ = true;
    return *this;
}

template <typename Int>
JsonWriter& JsonWriter::Number(Int n) {
    // The longest values, the largest uint64 and the smallest int64 with its sign, take 20
    // characters, so to_chars cannot run out of room.
    constexpr std::size_t kDigits = 21;
    char* p = Room(kDigits);
    Wrote(std::to_chars(p, p + kDigits, n).ptr);
    needComma_ = true;
    return *this;
}

// The header's Value(Int) widens to one of these two types, and the template body is visible only
// here, so both must be instantiated.
template JsonWriter& JsonWriter::Number(std::int64_t);
template JsonWriter& JsonWriter::Number(std::uint64_t);

}  // namespace kov::cli
