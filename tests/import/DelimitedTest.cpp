// CSV and TSV records as spreadsheet programs write them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/Delimited.h"

namespace kov::import {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// The delimiter is left to ReadDelimited, so the comma and tab cases also rest on its guess. A
// line end closes a record and does not open another, so empty text gives no records while a blank
// line gives one record with one empty cell.
TEST(DelimitedTest, RecordsAndCells) {
    const struct {
        const char* name;
        std::string text;
        Rows rows;
    } cases[] = {
        {"commas, last line without its end", "a,b\n1,2", {{"a", "b"}, {"1", "2"}}},
        {"CRLF line ends and empty cells", "a,,c\r\n,\r\n", {{"a", "", "c"}, {"", ""}}},
        {"a quoted cell holding the delimiter and quotes",
         R"(x,"1,234","say ""hi""")",
         {{"x", "1,234", R"(say "hi")"}}},
        {"a line break inside quotes is one record",
         "\"이용\n일자\",b\n1,2\n",
         {{"이용\n일자", "b"}, {"1", "2"}}},
        {"tabs", "거래일시\t적요\n2025\t이체\n", {{"거래일시", "적요"}, {"2025", "이체"}}},
        {"a blank line stays a record", "a\n\nb\n", {{"a"}, {""}, {"b"}}},
        {"an empty quoted cell at the end", "a,\"\"", {{"a", ""}}},
        {"nothing", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DelimitedResult r = ReadDelimited(c.text);
        EXPECT_EQ(r.error, "");
        EXPECT_EQ(r.sheet.rows, c.rows);
    }
}

TEST(DelimitedTest, TheDelimiterIsGuessedFromTheFirstLineThatHoldsText) {
    // The two blank lines are skipped; the third line holds two tabs against one comma, so tab
    // wins, and the four commas below it have no say.
    EXPECT_EQ(GuessDelimiter("\n\na\tb\tc,d\n1,2,3,4,5"), '\t');
    // One comma against one tab: a tie goes to the comma, as does empty text.
    EXPECT_EQ(GuessDelimiter("a,b\tc,d\n"), ',');
    EXPECT_EQ(GuessDelimiter(""), ',');
    // A tab inside a quoted comma cell is still data in a CSV file.
    EXPECT_EQ(ReadDelimited("a,\"b\tc\"", ',').sheet.rows, (Rows{{"a", "b\tc"}}));
}

// badRow counts records from 1. The unclosed quote opens in record 3 and runs on to the end of the
// text, and the record where it opened is the one named.
TEST(DelimitedTest, BadFilesNameTheRecordAndKeepNothing) {
    const struct {
        const char* name;
        std::string text;
        std::size_t badRow;
    } cases[] = {
        {"a quote never closed", "a\nb\n\"c,d\ne\n", 3},
        {"a cell past the limit", "a\n" + std::string(kMaxCellBytes + 1, 'x') + "\n", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DelimitedResult r = ReadDelimited(c.text);
        EXPECT_NE(r.error, "");
        EXPECT_EQ(r.badRow, c.badRow);
        // The sound records before the bad one are dropped too, so a caller never gets part of a
        // file.
        EXPECT_TRUE(r.sheet.rows.empty());
    }
}

}  // namespace
}  // namespace kov::import
