/*
 * Turns the dates, amounts and names of the command line into checked values, and values back into
 * text lines or JSON. Both parsers end in IsRealDate, so a Date they return is a real day, and a
 * fault leaves them as a CliError. The Append functions add to a string the caller owns, such as
 * the one a ChunkedOut gathers, and ShownText wraps the one for user text. The account writers
 * come in pairs, the shorter form passing the record's own balance to the other.
 */
#include "cli/CliSupport.h"

#include <charconv>
#include <cstdio>

#include "cli/JsonWriter.h"
#include "cli/TextOut.h"
#include "model/IsoDay.h"
#include "platform/Text.h"

namespace kov::cli {
namespace {

// The digits of text[pos, pos+len) as a number; false unless they are all digits.
bool Digits(const std::string& text, std::size_t pos, std::size_t len, int& value) {
    const char* first = text.data() + pos;
    // from_chars takes a leading minus for a signed int, so without this "-123" would pass as a
    // four-digit year. The character is read unchecked, so callers test the size of text first.
    if (*first == '-' || *first == '+') return false;
    const auto [end, ec] = std::from_chars(first, first + len, value);
    // from_chars stops at the first character that is no digit: "20a4" gives 20 with end two short
    // of the field, and is refused for that.
    return ec == std::errc() && end == first + len;
}

}  // namespace

bool IsRealDate(std::int64_t year, std::int64_t month, std::int64_t day) {
    // The ranges are tested on the 64-bit values before the casts, as a year of 4294969320 would
    // otherwise wrap to 2024.
    if (year < 1970 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return false;
    const Date date{std::int32_t(year), std::int32_t(month), std::int32_t(day)};
    // A date that NormalizeDate changes is not real, which is how a day past the end of its month,
    // such as 30 February, is caught.
    return NormalizeDate(date.year, date.month, date.day) == date;
}

Date ParseIsoDate(const std::string& text) {
    const CliError bad{"잘못된 날짜입니다: " + text + " (YYYY-MM-DD 형식의 실제 날짜)"};
    int year = 0, month = 0, day = 0;
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !Digits(text, 0, 4, year) ||
        !Digits(text, 5, 2, month) || !Digits(text, 8, 2, day) || !IsRealDate(year, month, day)) {
        throw bad;
    }
    return Date{year, month, day};
}

Date ParseIsoMonth(const std::string& text) {
    const CliError bad{"잘못된 달입니다: " + text + " (YYYY-MM 형식)"};
    int year = 0, month = 0;
    if (text.size() != 7 || text[4] != '-' || !Digits(text, 0, 4, year) ||
        !Digits(text, 5, 2, month) || !IsRealDate(year, month, 1)) {
        throw bad;
    }
    return Date{year, month, 1};
}

std::string IsoDate(const Date& date) { return IsoDay(date); }

namespace {

// The marks, embeddings, overrides and isolates of bidirectional text: drawn as nothing, they
// reorder what follows them on the line, so a stored name could show other text than it holds
// (an amount or a path read backwards).
bool IsBidiControl(char16_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

void AppendShown(std::string& out, std::u16string_view text) {
    // Returns true when it has written the character itself, false to leave it to
    // AppendEscapedUtf8. The short forms are tested before the general one, which would otherwise
    // write a line feed as \x0a.
    const auto escape = [](char16_t c, auto& to) {
        const bool control = platform::IsControlCharacter(c) || IsBidiControl(c);
        if (c == u'\\') {
            to += "\\\\";
        } else if (c == u'\n') {
            to += "\\n";
        } else if (c == u'\r') {
            to += "\\r";
        } else if (c == u'\t') {
            to += "\\t";
        } else if (control) {
            char code[8];
            std::snprintf(code, sizeof code, c < 0x80 ? "\\x%02x" : "\\u%04x", unsigned(c));
            to += code;
        } else {
            return false;
        }
        return true;
    };
    // A short text goes out in one piece (a list of a million entries is mostly short texts).
    constexpr std::size_t kShort = 64;
    if (text.size() > kShort) {
        AppendEscapedUtf8(out, text, escape);
        return;
    }
    // Sized for the worst case, each unit growing to kMaxEscapedUnit, since RawOut is handed only
    // the start of the buffer.
    char piece[kShort * kMaxEscapedUnit];
    RawOut raw{piece};
    AppendEscapedUtf8(raw, text, escape);
    out.append(piece, std::size_t(raw.p - piece));
}

std::string ShownText(std::u16string_view text) {
    std::string shown;
    shown.reserve(text.size() + text.size() / 2);
    AppendShown(shown, text);
    return shown;
}

std::string ShownText(std::string_view utf8) { return ShownText(platform::FromUtf8(utf8)); }

std::string SumText(std::int64_t sum) { return platform::ToUtf8(FormatAmount(sum)); }

void AppendSum(std::string& out, std::int64_t sum) {
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, sum).ptr;
    const char* p = digits;
    char piece[32];
    char* q = piece;
    if (*p == '-') *q++ = *p++;
    // left counts the digits still to copy, the current one included, so a comma follows when a
    // multiple of three remains: 1234567 gets one at left 7 and at left 4, giving 1,234,567. The
    // longest result, the lowest 64-bit sum, takes 26 of the 32 characters.
    for (std::size_t left = std::size_t(end - p); p != end; --left) {
        *q++ = *p++;
        if (left > 1 && left % 3 == 1) *q++ = ',';
    }
    out.append(piece, std::size_t(q - piece));
}

void AppendIsoDate(std::string& out, const Date& date) {
    // The two-digit writer below is right only for 0 to 99, so each part must fit its columns:
    // 2024 is split into 20 and 24.
    if (date.year < 0 || date.year > 9999 || date.month < 0 || date.month > 99 || date.day < 0 ||
        date.day > 99) {
        out += IsoDate(date);  // a damaged record's numbers, as printf shows them
        return;
    }
    char piece[10];
    const auto two = [&piece](int at, int n) {
        piece[at] = char('0' + n / 10);
        piece[at + 1] = char('0' + n % 10);
    };
    two(0, date.year / 100);
    two(2, date.year % 100);
    piece[4] = '-';
    two(5, date.month);
    piece[7] = '-';
    two(8, date.day);
    out.append(piece, sizeof piece);
}

// The extra eighth leaves room for the line that crosses kChunk, so text_ seldom has to grow
// before LineDone flushes it.
ChunkedOut::ChunkedOut(std::ostream& out) : out_(out) { text_.reserve(kChunk + kChunk / 8); }

// The stream is held by reference and written to here, so it must outlive this object.
ChunkedOut::~ChunkedOut() { Flush(); }

void ChunkedOut::Flush() {
    out_.write(text_.data(), std::streamsize(text_.size()));
    text_.clear();
}

void WriteNamesJson(JsonWriter& json, const std::vector<std::u16string>& names) {
    json.Array();
    for (const std::u16string& n : names) json.Value(n);
    json.End();
}

void WriteAccountJson(JsonWriter& json, const PbkRecord& a) {
    WriteAccountJson(json, a, a.balance);
}

void WriteAccountJson(JsonWriter& json, const PbkRecord& a, std::int64_t balance) {
    json.Object()
        .Field("name", FieldText(a.name))
        .Field("balance", balance)
        .Field("inTotal", a.inTotal != 0)
        .End();
}

std::string AccountLine(const PbkRecord& a) { return AccountLine(a, a.balance); }

std::string AccountLine(const PbkRecord& a, std::int64_t balance) {
    // The name goes through ShownText so that a tab stored in it cannot add a column.
    return ShownText(GetText(a.name)) + '\t' + SumText(balance) + (a.inTotal ? "\t잔액합산" : "");
}

std::string Dump(const nlohmann::ordered_json& doc) {
    return doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace kov::cli
