// The journal's and the CSV's text rules: nothing a user types can end a line, open a comment,
// split an account name or forge a posting.
#include "model/JournalExport.h"

#include <gtest/gtest.h>

#include <sstream>

#include "model/CsvExport.h"
#include "tests/core/LedgerBuilder.h"

namespace kov {
namespace {

TEST(JournalExportTest, NamesAndDescriptionsKeepToOneFieldOfOneLine) {
    struct Case {
        const char* name;
        std::u16string text;
        const char* accountPart;
        const char* description;
    };
    const Case cases[] = {
        {"plain", u"국민은행", "국민은행", "국민은행"},
        {"colon opens a sub-account", u"영희:A", "영희：A", "영희:A"},
        {"two spaces end a name", u"김  철수", "김 철수", "김 철수"},
        {"tab and newline", u"a\tb\nc\r\n", "a b c", "a b c"},
        {"semicolon starts a comment", u"김밥; 천국", "김밥； 천국", "김밥； 천국"},
        {"hash starts a comment", u"#1 가게", "＃1 가게", "＃1 가게"},
        {"bar splits payee and note", u"a|b", "a｜b", "a｜b"},
        {"equals starts an assignment", u"= 100 KRW", "＝ 100 KRW", "= 100 KRW"},
        {"brackets make a posting virtual", u"(택시) [x]", "（택시） ［x］", "（택시) [x]"},
        {"a status in front", u"* ! 비밀", "＊ ! 비밀", "＊ ! 비밀"},
        {"blanks at the ends", u"  가  ", "가", "가"},
        {"controls", u"a\x1b[31mb\u2028c", "a ［31mb c", "a [31mb c"},
        {"empty", u"", "이름없음", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JournalExport::AccountPart(c.text), c.accountPart);
        EXPECT_EQ(JournalExport::Description(c.text), c.description);
    }
}

TEST(JournalExportTest, AMemoCannotForgeAPosting) {
    test::TestLedger ledger;
    CLedgerApp& app = *ledger;
    app.expenseCategories.names = {u"식비"};
    // The place holds a line break, an indent and a two-space gap before an amount, which is the
    // shape of a posting. Its first 15 characters survive, so the text ends at the "1" of 1000000.
    app.entries.push_back(test::EntryMaker(kCash, cash::kExpense, 4500, {2026, 11, 2})
                              .Category(u"식비")
                              .Place(u"가게\n    자산:지갑  1000000 KRW")
                              .Memo(u"; 자산:지갑  = 0 KRW")
                              .record());
    const std::string journal = JournalExport::Journal(app, {});
    std::istringstream lines(journal);
    std::vector<std::string> transaction;
    bool in = false;
    // Collects from the dated line up to the next blank one. A line break let through from the
    // place or memo would appear as an extra element and fail the comparison.
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("2026-11-02 ")) in = true;
        if (in && line.empty()) break;
        if (in) transaction.push_back(line);
    }
    // The place is cut at its field's length; what is left of the line stays in the description.
    const std::vector<std::string> expected = {
        "2026-11-02 가게 자산:지갑 1 | ； 자산:지갑 = 0 KRW",
        "    자산:지갑  -4500 KRW",
        "    지출:식비  4500 KRW",
    };
    EXPECT_EQ(transaction, expected) << journal;
}

// A comma, a quote, a line feed, a carriage return or a blank at the ends brings on the quotes,
// and inner quotes are doubled. Other text, the empty one included, is left bare.
TEST(CsvExportTest, FieldsAreQuotedAsRfc4180) {
    struct Case {
        const char* text;
        const char* field;
    };
    const Case cases[] = {
        {"김밥", "김밥"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\r", "\"cr\r\""},
        {" padded ", "\" padded \""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CsvExport::Field(c.text), c.field);
    }
}

}  // namespace
}  // namespace kov
