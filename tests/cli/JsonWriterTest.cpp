// The writer that kovarin-cli's JSON and text reports are written with, against references:
// nlohmann's compact dump of the same object (the bytes the reports always had), the core's
// amount format and printf's dates.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/CliSupport.h"
#include "cli/EntryJson.h"
#include "cli/JsonWriter.h"
#include "cli/TextOut.h"
#include "core/Format.h"
#include "core/Records.h"
#include "platform/Text.h"

namespace kov::cli {
namespace {

using nlohmann::ordered_json;

// The two ends of the 32-bit range. The lower one has no positive counterpart in 32 bits, so a
// writer that negates a number before it prints the digits would overflow on it.
constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();

// Every control character below 0x20 but NUL (which ends a field), DEL and C1.
std::u16string Controls() {
    std::u16string text;
    for (char16_t c = 1; c < 0x20; ++c) text += c;
    return text + u"\x7f\x85\x9f";
}

// A field filled to its last unit, with no terminating zero.
template <std::size_t N>
void Fill(char16_t (&field)[N], char16_t c) {
    for (char16_t& unit : field) unit = c;
}

// The writer appends to the string it was given, so the string is declared first and outlives it.
std::string Written(const DatRecord& e) {
    std::string out;
    JsonWriter json(out);
    WriteEntryJson(json, e);
    return out;
}

// Each case starts from a fresh record and changes just the fields it is about. Comparing whole
// strings checks key order, escapes and number forms at once, against the dump of the object that
// EntryToJson builds from the same record.
TEST(JsonWriterTest, EntriesAreTheBytesOfTheDump) {
    struct Case {
        const char* name;
        DatRecord entry;
    };
    std::vector<Case> cases;
    const auto add = [&](const char* name, auto change) {
        DatRecord e = MakeDatRecord();
        change(e);
        cases.push_back({name, e});
    };
    add("fresh record", [](DatRecord&) {});
    add("ordinary cash entry", [](DatRecord& e) {
        e.year = 2026, e.month = 5, e.day = 17, e.kind = kCash, e.subKind = 1, e.amount = 12000;
        SetText(e.category, u"식비");
        SetText(e.place, u"김밥천국 성수점");
        SetText(e.memo, u"점심 (김치찌개)");
    });
    add("quotes and backslashes", [](DatRecord& e) {
        // The memo holds a backslash followed by the letter n, not a newline, so the backslash
        // itself has to be escaped and the letter left alone.
        SetText(e.memo, u"\"인용\" \\n 아님 \\\\ 끝\\");
        SetText(e.place, u"\"");
        SetText(e.category, u"\\");
    });
    add("control characters", [](DatRecord& e) {
        SetText(e.memo, Controls());
        SetText(e.place, u"\b\f\n\r\t");
        SetText(e.account, u"\u2028\u2029");
    });
    add("surrogate pairs", [](DatRecord& e) {
        // U+1F600 is two units in UTF-16, D83D and DE00, but four bytes in UTF-8, so the two units
        // have to be joined before they are encoded.
        SetText(e.memo, u"\U0001F600 웃음 \U00020BB7");
        SetText(e.cardName, u"\U0001F4B3");
    });
    add("lone surrogates", [](DatRecord& e) {
        // The literal is split because b and c are hex digits and would otherwise be read as part
        // of the escape before them.
        SetText(e.memo,
                u"a\xD83D"
                u"b\xDE00"
                u"c");                      // a high, then a low, each alone
        SetText(e.place, u"\xDE00\xD83D");  // a pair in the wrong order
        // The unit after the high surrogate is the terminating zero, so a reader that looks ahead
        // for the low half finds the end of the text.
        e.category[0] = 0xD83D;             // a high surrogate at the field's end
        e.category[1] = 0;
        SetText(e.account, u"\xDFFF");
    });
    add("fields full to the last unit", [](DatRecord& e) {
        // With no zero in the field, a reader has to stop at the field's size or it would run on
        // into the bytes behind it.
        Fill(e.category, u'가');
        Fill(e.place, u'"');
        Fill(e.memo, u'\\');
        Fill(e.cardName, u'\n');
        // Each unit is a high surrogate without its low half, and the last one would have its
        // partner outside the field.
        Fill(e.account, 0xD800);
        Fill(e.toAccount, u'\x7f');
        Fill(e.counterpart, u'힣');
    });
    add("extreme numbers", [](DatRecord& e) {
        e.year = kMin32, e.month = kMax32, e.day = -1, e.amount = kMin32, e.fee = kMax32;
        e.settled = kMin32, e.kind = 255, e.subKind = 255, e.instalment = 255;
        // 255 and -128 are the ends of an unsigned and a signed byte; values without a meaning
        // must still be written as plain numbers.
        e.cancelled = 255, e.billShift = -128, e.medium = 255;
        SetText(e.counterpart, u"홍길동");
    });
    add("card entry: bill date in the counterpart's bytes", [](DatRecord& e) {
        e.kind = kCard, e.year = 2026, e.month = 1, e.day = 31, e.amount = 1'200'000;
        // 3 | 0x80 is 131, so both the top bit and the low bits are set.
        e.instalment = 3 | 0x80, e.billShift = 2;
        SetText(e.cardName, u"국민카드");
        e.setBillYear(kMax32);
        e.setBillMonth(kMin32);
        e.setBillDay(-7);
    });
    add("other kinds keep the counterpart", [](DatRecord& e) {
        // For a loan the same bytes are text again and must come out as a name, quotes escaped,
        // not as a bill date.
        e.kind = kLoan, e.subKind = 3;
        SetText(e.counterpart, u"이몽룡 \"친구\"");
    });
    for (const Case& c : cases) {
        EXPECT_EQ(Written(c.entry), Dump(EntryToJson(c.entry))) << c.name;
    }
}

TEST(JsonWriterTest, DocumentsAreTheBytesOfTheDump) {
    std::string out;
    JsonWriter json(out);
    // End closes the innermost open object or array. The empty array and the empty object in the
    // middle check that a comma still follows a container that had no members.
    json.Object()
        .Field("empty", "")
        .Key("nested")
        .Object()
        .Key("list")
        .Array()
        .Value(std::int64_t{std::numeric_limits<std::int64_t>::min()})
        .Value(std::numeric_limits<std::uint64_t>::max())
        .Value(true)
        .Value(false)
        .Array()
        .End()
        .Object()
        .End()
        .Value(u"가\"")
        .End()
        .End()
        .Field("count", std::size_t{0})
        .End();
    // ordered_json keeps the keys as listed, where plain json would sort "count" before "empty". A
    // braced list whose elements are all pairs starting with a string becomes an object, and the
    // seven mixed values become an array.
    const ordered_json reference{
        {"empty", ""},
        {"nested",
         {{"list",
           {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::uint64_t>::max(),
            true, false, ordered_json::array(), ordered_json::object(), "가\""}}}},
        {"count", std::size_t{0}}};
    EXPECT_EQ(out, Dump(reference));

    // One document after another: nothing between them but what the caller writes.
    json.Array().Value(1).End();
    // The caller appends to the string while the writer is still in use, so the writer may not
    // hold back output of its own, and a finished document may not leave a comma due before the
    // next.
    out += '\n';
    json.Object().End();
    EXPECT_EQ(out, Dump(reference) + "[1]\n{}");
}

TEST(JsonWriterTest, Utf8TextIsTheBytesOfTheDumpEvenWhenInvalid) {
    // The text with a NUL is built with its length, since the literal alone would end at the first
    // byte. nlohmann's dump throws on invalid UTF-8 unless told otherwise, so the two sides agree
    // only while Dump and the writer treat broken bytes alike.
    const std::string texts[] = {
        "",
        "plain",
        "\"\\/",
        std::string("\x00\x01\x1f\x7f", 4),
        "한글 \xF0\x9F\x98\x80",       // Korean and a four-byte character
        "\xFF",                        // never a UTF-8 byte
        "a\xC3",                       // cut short at the end
        "\xC0\xAF",                    // overlong
        "\xED\xA0\x80",                // an encoded surrogate
        "\xF4\x90\x80\x80",            // past U+10FFFF
        "\xE2\x82x\xE2\x82\xAC\x80z",  // a broken sequence, then a good one, then a stray byte
    };
    for (const std::string& text : texts) {
        std::string out;
        // A bare value is a whole document, so the text is complete without a call to End.
        JsonWriter(out).Value(text);
        EXPECT_EQ(out, Dump(ordered_json(text))) << ::testing::PrintToString(text);
    }
}

TEST(JsonWriterTest, TextLinesEscapeAsBefore) {
    struct Case {
        std::u16string text;
        std::string shown;
    };
    const Case cases[] = {
        {u"", ""},
        {u"점심 김밥", "점심 김밥"},
        {u"a\\b", "a\\\\b"},
        {u"\n\r\t", "\\n\\r\\t"},
        {u"\x1b[31m\x7f", "\\x1b[31m\\x7f"},
        {u"\x85\x9f\u2028\u2029", "\\u0085\\u009f\\u2028\\u2029"},
        {u"\"따옴표\"", "\"따옴표\""},
        {u"\U0001F600", "\xF0\x9F\x98\x80"},
        {u"x\xD83D"
         u"y\xDE00",
         "x\xEF\xBF\xBDy\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        // The string is not empty at the start, so that overwriting instead of appending would
        // show.
        std::string out = "前";
        AppendShown(out, c.text);
        EXPECT_EQ(out, "前" + c.shown) << c.shown;
        EXPECT_EQ(ShownText(c.text), c.shown);
    }
}

TEST(JsonWriterTest, SumsAndDatesAsTheCoreAndPrintfWriteThem) {
    // The pairs 999 and 1000, 999'999 and 1'000'000 lie on both sides of a new digit group. The
    // lowest 64-bit value cannot be negated in 64 bits.
    const std::int64_t sums[] = {0,
                                 1,
                                 -1,
                                 999,
                                 -999,
                                 1000,
                                 -1000,
                                 999'999,
                                 1'000'000,
                                 -12'345'678,
                                 kMin32,
                                 kMax32,
                                 std::numeric_limits<std::int64_t>::min(),
                                 std::numeric_limits<std::int64_t>::max()};
    for (const std::int64_t sum : sums) {
        std::string out;
        AppendSum(out, sum);
        EXPECT_EQ(out, platform::ToUtf8(FormatAmount(sum))) << sum;
    }
    // The dates need not be real: year 12 is short of four digits, 10000 and month 100 are longer
    // than usual, and negative parts carry a sign.
    const Date dates[] = {
        {2026, 5, 17}, {1970, 1, 1},  {9999, 12, 31}, {0, 0, 0},     {12, 3, 4},
        {-1, 1, 1},    {10000, 1, 1}, {2026, 100, 7}, {2026, 7, -3}, {kMin32, kMax32, kMin32}};
    for (const Date& date : dates) {
        std::string out;
        AppendIsoDate(out, date);
        EXPECT_EQ(out, IsoDate(date)) << IsoDate(date);
    }
}

}  // namespace
}  // namespace kov::cli
