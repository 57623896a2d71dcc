/*
 * Checks HtmlExport at three levels: whole pages against stored files, single rows taken apart
 * into cells, and real files written in temporary folders. Most tests run a table of cases, with
 * SCOPED_TRACE naming the one that failed. EntryCells carries the row tests: it renders one record
 * and returns its cell contents, which the cases then pick by column number. The file tests look
 * at the result code and also at what is left in the folder, since a failed write must leave
 * neither a partial new file nor a damaged old one.
 */
#include "model/HtmlExport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "platform/FileSizeLimit.h"
#include "platform/Text.h"
#include "support/TestSupport.h"
#include "tests/core/LedgerBuilder.h"
#include "tests/model/HtmlExportSample.h"

namespace kov {
namespace {

namespace fs = std::filesystem;
using test::EntryMaker;

// Both ends belong to the range: the sample ledger has an entry on each of these days, and both
// are in the expected 22.
constexpr Date kJuly1{2006, 7, 1};
constexpr Date kJuly31{2006, 7, 31};

std::string Fixture(const char* name) {
    return test::ReadText(fs::path(KOVARIN_TEST_FIXTURES) / "html-export" / name);
}

std::string Utf8(std::u16string_view text) { return platform::ToUtf8(text); }

// The contents of the cells of an entry's row, in order.
std::vector<std::string> EntryCells(const DatRecord& entry) {
    // EntryPiece needs somewhere to put the entry's amounts; only the text matters here, so they
    // are dropped.
    Contribution totals;
    // Kept in a named variable because the regex iterators below point into this string.
    const std::string piece = Utf8(HtmlExport::EntryPiece(entry, true, totals));
    // The greedy match runs to the last closing tag on a line, so it counts on the row having one
    // cell per line. Two cells on one line would come out as one, and the callers' check for nine
    // cells would fail.
    const std::regex cell("<TD [^>]*>([^\n]*)</TD>");
    std::vector<std::string> cells;
    for (auto it = std::sregex_iterator(piece.begin(), piece.end(), cell);
         it != std::sregex_iterator(); ++it) {
        std::string content = (*it)[1];
        // Cuts at the first closing tag, as a browser would. If a field's own closing tag got
        // through unescaped, the content would end there and differ from the expected text.
        if (const auto end = content.find("</TD>"); end != std::string::npos) content.resize(end);
        cells.push_back(content);
    }
    return cells;
}

// The pages against hand-written files: every kind and subKind that changes a cell, without
// colours, without the basic list, an empty range and a range whose start is after its end.
TEST(HtmlExportTest, PagesAreTheExpectedBytes) {
    const LedgerCollections ledger = test::HtmlExportSample();
    // The options are, in order, first day, last day, whether the basic list is written and
    // whether colours are used. The last field is the number of entries listed, not the number in
    // the range: with the list off it is 0, although 22 entries fall in July.
    struct Case {
        const char* name;
        HtmlExportOptions options;
        const char* expected;
        std::size_t entries;
    } cases[] = {
        {"every kind, colours", {kJuly1, kJuly31, true, true}, "basic.html", 22},
        {"no colours", {kJuly1, kJuly31, true, false}, "plain.html", 22},
        {"basic list off", {kJuly1, kJuly31, false, true}, "headonly.html", 0},
        {"empty range", {{2006, 8, 2}, {2006, 8, 31}, true, true}, "empty.html", 0},
        {"from after to", {kJuly31, kJuly1, true, true}, "reversed.html", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t listed = 0;
        EXPECT_EQ(HtmlExport::Page(ledger.entries, c.options, &listed), Fixture(c.expected));
        EXPECT_EQ(listed, c.entries);
    }
}

TEST(HtmlExportTest, UserTextIsEscapedInEveryCell) {
    // Already holds an entity, so the expected text has its ampersand escaped a second time.
    const std::u16string hostile = u"<script>&amp;\"";  // fits every field but the short names
    const std::string escaped = "&lt;script&gt;&amp;amp;&quot;";
    const std::u16string shortText = u"<i>&\"";
    const std::string shortEscaped = "&lt;i&gt;&amp;&quot;";
    // Where an account appears depends on the memo. Without one, the account of an account entry
    // takes the memo cell behind a word such as 출금; with one, it moves to the remarks in cell 8. A
    // fee follows the account there after a line break, and with an empty account the break goes
    // too, leaving just 수:30. Instalments 0x83 are expected as 무 3개월, so the high bit is not part
    // of the number of months.
    struct Case {
        const char* name;
        DatRecord entry;
        // Columns used in these cases: 2 category, 3 place, 4 memo, 8 remarks.
        int cell;  // 0-based
        std::string content;
    } cases[] = {
        {"category", EntryMaker(kCash, 1, 1, kJuly1).Category(hostile), 2, escaped},
        {"place", EntryMaker(kCash, 1, 1, kJuly1).Place(hostile), 3, escaped},
        {"memo", EntryMaker(kCash, 1, 1, kJuly1).Memo(test::kHostileMemo), 4,
         "&quot;&gt;&lt;img src=x onerror=alert(1)&gt;"},
        {"card name", EntryMaker(kCard, 0, 1, kJuly1).Card(u"<b>&\"").Instalments(0x83), 8,
         "&lt;b&gt;&amp;&quot;<BR>무 3개월"},
        {"account of a deposit with memo",
         EntryMaker(kAccount, 0, 1, kJuly1).Memo(u"x").Account(shortText).Fee(10), 8,
         shortEscaped + "<BR>수:10"},
        {"account of a withdrawal without memo",
         EntryMaker(kAccount, 1, 1, kJuly1).Account(shortText), 4, "출금:" + shortEscaped},
        {"both accounts of a transfer",
         EntryMaker(kAccount, 2, 1, kJuly1).Account(shortText).ToAccount(u"</TD>"), 4,
         "이체:" + shortEscaped + "-&lt;/TD&gt;"},
        {"counterpart and memo of a lend",
         EntryMaker(kLoan, 0, 1, kJuly1).Counterpart(test::kHostileName).Memo(u"<p>\""), 4,
         "대출:&lt;script&gt;&amp;amp;:&lt;p&gt;&quot;"},
        {"counterpart of a repay", EntryMaker(kLoan, 3, 1, kJuly1).Counterpart(test::kHostileName),
         4, "상환미완료:&lt;script&gt;&amp;amp;"},
        {"account of a loan by account",
         EntryMaker(kLoan, 1, 1, kJuly1).Medium(1).Account(shortText).Fee(20), 8,
         shortEscaped + "<BR>수:20"},
        {"text beyond the first plane beside entities",
         EntryMaker(kCash, 1, 1, kJuly1).Memo(u"\U0001F600<\U0001F600&"), 4,
         "\xF0\x9F\x98\x80&lt;\xF0\x9F\x98\x80&amp;"},
        {"fee of an account entry whose memo is shown and account empty",
         EntryMaker(kAccount, 1, 1, kJuly1).Memo(u"x").Fee(30), 8, "수:30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> cells = EntryCells(c.entry);
        // Has to be an ASSERT, because the next line indexes the vector and a short row would be
        // read past its end.
        ASSERT_EQ(cells.size(), 9u);
        EXPECT_EQ(cells[std::size_t(c.cell)], c.content);
    }
}

// The date cell as the digits of the record: two places for month and day, and a damaged value
// is shown as its digits rather than made into another date.
TEST(HtmlExportTest, TheDateCellShowsTheRecordsDigits) {
    // The expected 0-1 comes from a 0 put before a value below 10. Padding to a width of two would
    // leave -1 as it is, since it already has two characters. 123 keeps its three digits.
    struct Case {
        std::int32_t month, day;
        const char* shown;
    } cases[] = {
        {7, 1, "2006.07.01"},
        {12, 31, "2006.12.31"},
        {123, -1, "2006.123.0-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        DatRecord entry = EntryMaker(kCash, 1, 1, kJuly1);
        // Set on the finished record, so the maker itself is given a valid date.
        entry.month = c.month;
        entry.day = c.day;
        const std::vector<std::string> cells = EntryCells(entry);
        ASSERT_EQ(cells.size(), 9u);
        EXPECT_EQ(cells[0], c.shown);
    }
}

// The amounts of an account or loan entry: its income under 수입, its expense and fee under
// 지출, and under 기타 the amount that is neither, with a fee or without one.
TEST(HtmlExportTest, AmountsUnderIncomeExpenseAndOther) {
    // Only a transfer, subKind 2, gets a second account. No memo is set, so for the other account
    // entries the account shows in the memo cell and the remarks hold just the fee; the balance
    // reset, subKind 3, is the one that shows its account in the remarks.
    const auto account = [](int subKind, std::u16string_view category, std::int32_t amount,
                            std::int32_t fee) {
        return EntryMaker(kAccount, subKind, amount, kJuly1)
            .Category(category)
            .Account(u"국민")
            .ToAccount(subKind == 2 ? u"우리" : u"")
            .Fee(fee);
    };
    // The category decides the column, not subKind alone: 현금출금 and 공과금 are both subKind 1, yet the
    // first amount goes under other and the second under expense. An expense and its fee share one
    // cell, so 30000 with a fee of 500 shows 30,500. An income of 50000 with the same fee stays
    // apart, as 50,000 and 500.
    struct Case {
        const char* name;
        DatRecord entry;
        const char *income, *expense, *other, *remarks;
    } cases[] = {
        {"withdrawal to cash with a fee", account(1, u"현금출금", 300000, 500), "", "500",
         "300,000", "수:500"},
        {"deposit of cash with a fee", account(0, u"현금입금", 200000, 1000), "", "1,000",
         "200,000", "수:1,000"},
        {"withdrawal to cash without a fee", account(1, u"현금출금", 300000, 0), "", "", "300,000",
         ""},
        {"transfer with a fee", account(2, u"계좌이체", 100000, 1000), "", "1,000", "100,000",
         "수:1,000"},
        {"card payment with a fee", account(1, u"카드결제", 40000, 500), "", "500", "40,000",
         "수:500"},
        {"balance reset", account(3, u"계좌정산", 3000000, 0), "", "", "3,000,000", "국민"},
        {"income with a fee", account(0, u"급여", 50000, 500), "50,000", "500", "", "수:500"},
        {"expense with a fee", account(1, u"공과금", 30000, 500), "", "30,500", "", "수:500"},
        // The card payment's fee entry is negative when less was charged than computed; the
        // totals count it, so its cell shows it.
        {"card fee below 0", account(1, u"카드수수료", -200, 0), "", "-200", "", ""},
        {"loan through an account with a fee",
         EntryMaker(kLoan, 0, 70000, kJuly1)
             .Counterpart(u"홍길동")
             .Medium(1)
             .Account(u"국민")
             .Fee(500),
         "", "500", "70,000", "국민<BR>수:500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> cells = EntryCells(c.entry);
        ASSERT_EQ(cells.size(), 9u);
        EXPECT_EQ(cells[5], c.income);
        EXPECT_EQ(cells[6], c.expense);
        EXPECT_EQ(cells[7], c.other);
        EXPECT_EQ(cells[8], c.remarks);
    }
}

// Whatever the ledger holds, the page has only the template's tags and attributes.
TEST(HtmlExportTest, HostileLedgerAddsNoElementOrAttribute) {
    const LedgerCollections ledger = test::HostileLedger();
    const std::string page = HtmlExport::Page(ledger.entries, {kJuly1, kJuly31, true, true});
    // Names are in lower case because those found in the page are lowered before the lookup. A tag
    // or attribute newly added to the template has to be added here too.
    const std::set<std::string> tags = {"html",  "head",  "title", "body", "font", "br",
                                        "style", "table", "tbody", "tr",   "td"};
    const std::set<std::string> attributes = {"bgcolor", "size",        "face",        "type",
                                              "class",   "cellspacing", "cellpadding", "align",
                                              "border",  "width"};
    // The first group is the slash of a closing tag, the second the name and the third everything
    // up to the closing bracket.
    const std::regex tag("<(/?)([A-Za-z]+)([^>]*)>");
    // Takes the value along with the name, quoted or not, so an equals sign inside a quoted value
    // is not mistaken for another attribute.
    const std::regex attribute("([A-Za-z]+)=(\"[^\"]*\"|[^ >]*)");
    int cells = 0;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), tag);
         it != std::sregex_iterator(); ++it) {
        std::string name = (*it)[2];
        for (char& ch : name) ch = char(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_TRUE(tags.count(name)) << name;
        // An empty first group means an opening tag, so each cell counts once.
        if (name == "td" && (*it)[1].length() == 0) ++cells;
        const std::string rest = (*it)[3];
        for (auto a = std::sregex_iterator(rest.begin(), rest.end(), attribute);
             a != std::sregex_iterator(); ++a) {
            std::string key = (*a)[1];
            for (char& ch : key) ch = char(std::tolower(static_cast<unsigned char>(ch)));
            EXPECT_TRUE(attributes.count(key)) << key;
        }
    }
    // Nine cells for each of the seven entries and for two further rows, 81 in all. The cell tag
    // is an allowed one, so only this count would reveal a cell added by an entry's text.
    EXPECT_EQ(cells, 9 * (7 + 2));
    // The tag pattern needs a closing bracket somewhere after the name; these searches also find
    // an opening that has none.
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_EQ(page.find("<img"), std::string::npos);
    EXPECT_EQ(page.find("<svg"), std::string::npos);
}

// Month and day go into the name without padding, unlike in the date cell: 12 July 2006 gives
// 2006712.
TEST(HtmlExportTest, SuggestedNamesAndTheirCounter) {
    EXPECT_EQ(HtmlExport::SuggestedPath(u"/home/a/Kovarin", {2006, 7, 12}, 0),
              u"/home/a/Kovarin/kv2006712_0.html");
    EXPECT_EQ(HtmlExport::SuggestedPath(u"", {2006, 12, 25}, 3), u"/kv20061225_3.html");

    // The mark is an underscore in the file name. Everything from it to the end is replaced by an
    // underscore, the new counter and .html, so my_report.htm becomes my_5.html. Without a mark,
    // both path and counter stay as they were.
    struct Case {
        const char* name;
        std::u16string path;
        bool advanced;
        std::u16string next;
    } cases[] = {
        {"suggested name", u"/d/kv2006712_0.html", true, u"/d/kv2006712_5.html"},
        {"typed name with a mark", u"/d/my_report.htm", true, u"/d/my_5.html"},
        {"no mark", u"/d/report.html", false, u"/d/report.html"},
        // The mark of a folder is no mark of the file: renaming there would write elsewhere.
        {"mark only in the folder", u"/my_files/report.html", false, u"/my_files/report.html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::u16string path = c.path;
        // Passed by reference and raised before it is used: 4 becomes 5, and 5 is the number in
        // the new name.
        int counter = 4;
        EXPECT_EQ(HtmlExport::AdvancePath(path, counter), c.advanced);
        EXPECT_EQ(path, c.next);
        EXPECT_EQ(counter, c.advanced ? 5 : 4);
    }

    // February 2008 checks the leap day, and December checks a month whose successor lies in
    // another year.
    Date from, to;
    HtmlExport::MonthOf({2008, 2, 12}, from, to);
    EXPECT_EQ(from, (Date{2008, 2, 1}));
    EXPECT_EQ(to, (Date{2008, 2, 29}));
    HtmlExport::MonthOf({2006, 12, 31}, from, to);
    EXPECT_EQ(from, (Date{2006, 12, 1}));
    EXPECT_EQ(to, (Date{2006, 12, 31}));
}

TEST(HtmlExportTest, WritesWholeFilesOwnerOnlyAndRefusesFolders) {
    test::TempDir dir;
    const fs::path file = dir.path() / "page.html";
    // The last argument says whether an existing file may be replaced.
    ASSERT_EQ(HtmlExport::WriteFile(file, "new", {}, false), platform::OutputResult::Written);
    EXPECT_EQ(test::ReadText(file), "new");
    // Compares the whole permission set, so a right given to group or others fails as well.
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);

    // Replaced whole, and a refused write leaves the old file as it was.
    ASSERT_EQ(HtmlExport::WriteFile(file, "newer", {}, true), platform::OutputResult::Written);
    EXPECT_EQ(test::ReadText(file), "newer");
    fs::permissions(file, fs::perms::owner_read);
    EXPECT_EQ(HtmlExport::WriteFile(file, "lost", {}, true), platform::OutputResult::Failed);
    EXPECT_EQ(test::ReadText(file), "newer");
    // A plain file used as a folder and a folder that does not exist both make the write fail;
    // missing folders are not created.
    test::WriteBytes(dir.path() / "afile", {1});
    EXPECT_EQ(HtmlExport::WriteFile(dir.path() / "afile" / "x.html", "x", {}, false),
              platform::OutputResult::Failed);
    EXPECT_EQ(HtmlExport::WriteFile(dir.path() / "missing" / "x.html", "x", {}, false),
              platform::OutputResult::Failed);

    // Replacing is allowed here, so the refusal comes from the path and not from something already
    // being there. The last two forms do have a last component, a dot or two dots, so a test for
    // an empty file name alone would let them through.
    for (const fs::path& folder : {fs::path(), dir.path(), fs::path(dir.path().string() + "/"),
                                   dir.path() / ".", dir.path() / ".."}) {
        SCOPED_TRACE(folder.string());
        EXPECT_EQ(HtmlExport::WriteFile(folder, "x", {}, true), platform::OutputResult::NoFileName);
    }
    EXPECT_EQ(fs::directory_entry(dir.path()).is_directory(), true);
    // Just page.html and afile: the failed and refused writes left nothing else in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

// A page of several megabytes goes out in pieces and is the page's bytes; a new file that cannot
// be written whole is not left behind, and an existing one stays as it was.
TEST(HtmlExportTest, APageWrittenInPiecesIsThePageAndFailsWhole) {
    EntryList entries;
    for (int i = 0; i < 8000; ++i) {
        // The remainder by 28 keeps the days between 1 and 28, all valid and inside July. Amounts
        // and place names vary from entry to entry, so lost or swapped pieces would show in the
        // comparison.
        entries.push_back(EntryMaker(kCash, 1, 100 + i, {2006, 7, 1 + i % 28})
                              .Category(u"식비")
                              .Place(u"가게<" + std::u16string(1, char16_t(u'가' + i % 50)))
                              .Memo(u"점심 \U0001F35A"));
    }
    const HtmlExportOptions options{kJuly1, kJuly31, true, true};
    std::size_t listed = 0;
    const std::string page = HtmlExport::Page(entries, options, &listed);
    // More than 3145728 bytes. The rest of the test depends on this size, both for getting several
    // pieces and for running into the file size limit below.
    ASSERT_GT(page.size(), std::size_t{3} << 20);
    EXPECT_EQ(listed, entries.size());

    std::string joined;
    int pieces = 0;
    HtmlExport::Written counts;
    // The function handed in receives each piece and returns whether to go on. Joining the pieces
    // must give the same bytes as Page, and the counts must agree with the joined result.
    ASSERT_TRUE(HtmlExport::WritePage(
        entries, options,
        [&](const void* data, std::size_t size) {
            joined.append(static_cast<const char*>(data), size);
            ++pieces;
            return true;
        },
        &counts));
    EXPECT_EQ(joined, page);
    EXPECT_GT(pieces, 2);
    EXPECT_EQ(counts.listed, entries.size());
    EXPECT_EQ(counts.bytes, page.size());

    // The second piece fails: nothing more is asked to be written.
    int calls = 0;
    // Returns true for the first piece and false for the second, so a count of 2 afterwards shows
    // that writing stopped at the failure.
    EXPECT_FALSE(HtmlExport::WritePage(
        entries, options, [&calls](const void*, std::size_t) { return ++calls == 1; }));
    EXPECT_EQ(calls, 2);

    test::TempDir dir;
    const fs::path file = dir.path() / "page.html";
    ASSERT_EQ(HtmlExport::WriteFile(file, entries, options, {}, false, &counts),
              platform::OutputResult::Written);
    EXPECT_EQ(test::ReadText(file), page);
    // The file now exists and replacing is not allowed, which has its own result apart from
    // Failed.
    EXPECT_EQ(HtmlExport::WriteFile(file, entries, options, {}, false),
              platform::OutputResult::Exists);
    // Short known content, so the check at the end can tell an untouched file from one that was
    // emptied or partly written.
    test::WriteBytes(file, {'o', 'l', 'd'});
    {
        // 1048576 bytes is about a third of the page or less, so the write breaks off partway and
        // not at opening. The block confines the limit to these two writes.
        const test::FileSizeLimit limit(1 << 20);
        // If the limit were not in force, both writes could succeed and the checks would say
        // nothing about failure.
        ASSERT_TRUE(limit.ok());
        EXPECT_EQ(HtmlExport::WriteFile(file, entries, options, {}, true),
                  platform::OutputResult::Failed);
        EXPECT_EQ(HtmlExport::WriteFile(dir.path() / "new.html", entries, options, {}, false),
                  platform::OutputResult::Failed);
    }
    EXPECT_EQ(test::ReadText(file), "old");
    // Only page.html remains: new.html was not left behind, nor was any helper file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace kov
