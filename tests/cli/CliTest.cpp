// kovarin-cli: info, list, categories, settings and the errors every command shares.

#include <map>
#include <nlohmann/json.hpp>

#include "CliFixture.h"
#include "platform/Text.h"
#include "settings/Password.h"

namespace kov {
namespace {

using nlohmann::json;
using test::CliRun;
using test::Lines;
using test::ReadBytes;

using CliTest = test::CliFixture;

// No ledger is written beforehand, so the tool has to make one itself. The categories it puts
// there are the sole content, which is why the other three counts on the line are 0.
TEST_F(CliTest, FirstRunCreatesTheLedgerWithTheDefaultCategories) {
    const CliRun r = Cli({"info"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> lines = Lines(r.out);
    // A fatal check, because the lines are indexed next and a shorter output would read past the
    // end of the vector.
    ASSERT_EQ(lines.size(), 5u) << r.out;
    EXPECT_EQ(lines[0], "Money.Dat: " + DataFile().string());
    EXPECT_EQ(lines[1], "  계 0, 카 0, 분 19, 자료 0");
    EXPECT_EQ(lines[2], "Money.Bak: " + (DataFolder() / "Money.Bak").string() + " (없음)");
    EXPECT_EQ(lines[3], "  계 0, 카 0, 분 0, 자료 0");
    EXPECT_EQ(lines[4], "registry: " + RegistryFile().string());
    // The file holds records and nothing else: 19 categories of 44 bytes make 836 bytes, leaving
    // no room for a header or padding. A change to the record size breaks this check even when the
    // text output stays the same.
    EXPECT_EQ(std::filesystem::file_size(DataFile()), 19u * 44u);
    // Being named in the output with a count line of zeros must not bring the backup file into
    // being.
    EXPECT_FALSE(std::filesystem::exists(DataFolder() / "Money.Bak"));
}

TEST_F(CliTest, InfoAsJson) {
    WriteSampleLedger();
    const CliRun r = Cli({"info", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const json doc = json::parse(r.out);
    EXPECT_EQ(doc["dataFile"]["path"], DataFile().string());
    // The count line is the same text the plain output prints, while "entries" repeats its last
    // figure as a number, so a script need not take the Korean text apart.
    EXPECT_EQ(doc["dataFile"]["countLine"], "계 1, 카 0, 분 3, 자료 4");
    EXPECT_EQ(doc["dataFile"]["entries"], 4);
    EXPECT_EQ(doc["backupFile"]["exists"], false);
    EXPECT_EQ(doc["registryFile"], RegistryFile().string());
}

TEST_F(CliTest, ListPrintsEntriesInLedgerOrderWithinThePeriod) {
    WriteSampleLedger();
    const CliRun all = Cli({"list"});
    ASSERT_EQ(all.status, 0) << all.err;
    const std::vector<std::string> lines = Lines(all.out);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "2026-11-30\t현금 지출\t식비\t점심 \"김밥\"\t4,500");
    EXPECT_EQ(lines[1], "2026-12-01\t현금 수입\t급여\t월급\t3,000,000");
    // A loan has no category, so its column stays empty and two tabs follow each other; the number
    // of columns does not change. The counterpart is put before the memo with a colon.
    EXPECT_EQ(lines[3], "2026-12-10\t대차 대출\t\t홍길동:빌려줌\t100,000");

    // Both ends of the period are inclusive. The four entries fall on 30 November and 1, 5 and 10
    // December: from 1 December leaves three, up to 1 December leaves two, and a period of one day
    // still finds the entry of that day. A period without entries gives no lines and status 0, not
    // an error.
    struct Case {
        std::vector<std::string> args;
        std::size_t count;
    } cases[] = {
        {{"list", "--from", "2026-12-01"}, 3},
        {{"list", "--to", "2026-12-01"}, 2},
        {{"list", "--from", "2026-12-05", "--to", "2026-12-05"}, 1},
        {{"list", "--from", "2027-01-01"}, 0},
    };
    for (const Case& c : cases) {
        const CliRun r = Cli(c.args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Lines(r.out).size(), c.count) << c.args[1];
    }
}

TEST_F(CliTest, ListJsonHasOneObjectPerEntryWithTheFieldNames) {
    WriteSampleLedger();
    const CliRun r = Cli({"list", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 4u);
    // The order of the names is checked as well as their presence, so a new field has to be added
    // here at the place where the tool writes it.
    const std::vector<std::string> keys = {
        "year",      "month",   "day",       "kind",       "subKind",     "category",
        "place",     "memo",    "amount",    "instalment", "cardName",    "cancelled",
        "billShift", "account", "toAccount", "fee",        "counterpart", "billYear",
        "billMonth", "billDay", "settled",   "medium"};
    for (const std::string& line : lines) {
        // The plain json type sorts its keys by name, which would hide the order in which they
        // were written; ordered_json keeps it.
        const nlohmann::ordered_json entry = nlohmann::ordered_json::parse(line);
        std::vector<std::string> got;
        for (const auto& [key, value] : entry.items()) got.push_back(key);
        EXPECT_EQ(got, keys);
    }
    const json first = json::parse(lines[0]);
    EXPECT_EQ(first["memo"], "점심 \"김밥\"");
    EXPECT_EQ(first["amount"], 4500);
    const json card = json::parse(lines[2]);
    EXPECT_EQ(card["cardName"], "신한");
    // The purchase is from December 2026 and its bill falls in the next year, so the bill date
    // needs a year of its own and cannot borrow the entry's.
    EXPECT_EQ(card["billYear"], 2027);
    EXPECT_EQ(card["billDay"], 25);
    // Fields that mean nothing for a kind of entry are still written, as "" for text and 0 for
    // numbers, so the set of keys is the same for a card purchase and a loan.
    EXPECT_EQ(card["counterpart"], "");
    const json loan = json::parse(lines[3]);
    EXPECT_EQ(loan["counterpart"], "홍길동");
    EXPECT_EQ(loan["billYear"], 0);
}

// Text that could drive a terminal or forge a line or a column of the output.
struct ShownCase {
    const char* name;
    std::u16string text;
    // What the text output must print, in UTF-8. Escapes here are literal backslashes followed by
    // letters and digits, not the characters they stand for.
    std::string shown;
};
// The position in this table becomes the day of March in the listing test, so the 14 cases take
// days 1 to 14 and the table cannot outgrow the month. A stored backslash is doubled, otherwise
// the plain text \x1b would look the same as an escaped ESC. The C1 literal is split in two
// because \x would swallow the following digit 1 as part of its number.
const ShownCase kShownCases[] = {
    {"escape sequence", u"a\x1b[31mb", "a\\x1b[31mb"},
    {"carriage return", u"a\rb", "a\\rb"},
    {"line feed", u"a\nb", "a\\nb"},
    {"tab", u"a\tb", "a\\tb"},
    {"backslash", u"a\\x1b", "a\\\\x1b"},
    {"delete", u"a\x7f", "a\\x7f"},
    {"C1 control",
     u"a\x9b"
     u"1m",
     "a\\u009b1m"},
    {"line separator", u"a\u2028b", "a\\u2028b"},
    // Bidirectional controls would show the rest of the line reordered.
    {"right-to-left override", u"a\u202e000,01", "a\\u202e000,01"},
    {"left-to-right embedding and pop", u"\u202ab\u202c", "\\u202ab\\u202c"},
    {"isolates", u"\u2066a\u2067b\u2068c\u2069", "\\u2066a\\u2067b\\u2068c\\u2069"},
    {"marks", u"a\u200eb\u200fc\u061cd", "a\\u200eb\\u200fc\\u061cd"},
    {"zero width joiner stays", u"a\u200db", "a\u200db"},
    {"Korean", u"점심 김밥", "점심 김밥"},
};

// No byte that a terminal takes as a control, but the line ends and the column tabs.
bool OnlyPrintable(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Where char is signed, a byte of 0x80 or more is negative and would count as below 0x20,
        // so Korean text would fail without the cast.
        const auto c = std::uint8_t(text[i]);
        if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7F) return false;
        // UTF-8 writes U+0080 to U+009F as C2 followed by 80 to 9F, so U+009B arrives as C2 9B and
        // is refused, while U+00A0, C2 A0, passes. The lead byte has to be looked at too, since
        // bytes from 80 to 9F also occur inside Korean letters, as in EC A0 90 for 점.
        if (c == 0xC2 && i + 1 < text.size() && std::uint8_t(text[i + 1]) < 0xA0) return false;
    }
    return true;
}

TEST_F(CliTest, ListShowsControlCharactersEscapedAndJsonAsStored) {
    LedgerCollections l;
    l.expenseCategories.names = {u"식비"};
    // Days rise with the entries, so ledger order and date order agree and output line i belongs
    // to case i. After the loop the day is 15, which the extra entry for the category column
    // takes.
    int day = 1;
    for (const ShownCase& c : kShownCases) {
        l.entries.push_back(test::Entry(2026, 3, day++, kCash, 1, u"식비", c.text, 1000));
    }
    // The category column is shown the same way.
    l.entries.push_back(test::Entry(2026, 3, day, kCash, 1, u"식\t비", u"x", 1000));
    WriteLedger(l);

    const CliRun r = Cli({"list"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(OnlyPrintable(r.out)) << r.out;
    const std::vector<std::string> lines = Lines(r.out);
    // This count is what catches a line feed that got through unescaped, because OnlyPrintable
    // lets line ends and tabs pass.
    ASSERT_EQ(lines.size(), std::size(kShownCases) + 1) << r.out;
    for (std::size_t i = 0; i < std::size(kShownCases); ++i) {
        const ShownCase& c = kShownCases[i];
        char date[16];
        std::snprintf(date, sizeof date, "2026-03-%02zu", i + 1);
        EXPECT_EQ(lines[i], date + std::string("\t현금 지출\t식비\t") + c.shown + "\t1,000")
            << c.name;
    }
    char last[16];
    std::snprintf(last, sizeof last, "2026-03-%02zu", std::size(kShownCases) + 1);
    EXPECT_EQ(lines.back(), last + std::string("\t현금 지출\t식\\t비\tx\t1,000"));

    const CliRun doc = Cli({"list", "--json"});
    ASSERT_EQ(doc.status, 0) << doc.err;
    const std::vector<std::string> docs = Lines(doc.out);
    ASSERT_EQ(docs.size(), std::size(kShownCases) + 1);
    for (std::size_t i = 0; i < std::size(kShownCases); ++i) {
        // The JSON output must not carry the escapes meant for the screen: parsing it has to give
        // back the stored text itself, such as a real ESC or line feed. That the document still
        // has one line per entry shows the line feed was escaped by JSON's own rules.
        EXPECT_EQ(json::parse(docs[i])["memo"], platform::ToUtf8(kShownCases[i].text))
            << kShownCases[i].name;
    }
}

TEST_F(CliTest, EveryTextCommandShowsNamesEscaped) {
    // The odd characters are spread over different names, so that a failure points to the column
    // that was printed raw. The two entries add up to 14,000 in one category, the figure the
    // categories case expects.
    const auto ledger = [] {
        LedgerCollections l;
        l.incomeCategories.names = {u"급\x1b여"};
        l.expenseCategories.names = {u"식\n비"};
        l.accounts.push_back(test::MakeAccount(u"국\r민", 1000, 1));
        l.cards.push_back(test::MakeCard(u"신\t한", 0, 25, 9, 8, 27, 26));
        l.entries.push_back(test::Entry(2026, 6, 1, kCash, 1, u"식\n비", u"점심", 5000));
        DatRecord taxi = test::Entry(2026, 6, 8, kCard, 0, u"식\n비", u"택\x1b시", 9000);
        // The name has to equal the registered card's, tab included, for the purchase to come
        // under that card in billing. With a period from the 9th to the 8th, 8 June is the last
        // day taken into the bill of 25 June, and one instalment puts the whole 9,000 there.
        SetText(taxi.cardName, u"신\t한");
        taxi.instalment = 1;
        l.entries.push_back(taxi);
        return l;
    }();
    const std::string oddFolder = (home_ / "da\nta").string();
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> shown;  // each somewhere in stdout and stderr
    } cases[] = {
        {{"categories"}, {"  급\\x1b여\n", "  식\\n비\n"}},
        {{"categories", "--from", "2026-01-01"}, {"지출\t식\\n비\t14,000\t2건"}},
        {{"balances"}, {"\n국\\r민\t1,000\t잔액합산\n"}},
        {{"billing", "--from", "2026-06", "--to", "2026-06"},
         {"신\\t한 (결제일 25)", "\t택\\x1b시\t9,000"}},
        {{"account", "add", "우\x1b리"}, {"계좌를 등록했습니다: 우\\x1b리", "  국\\r민\t"}},
        {{"category", "add", "--income", "상\r여"}, {"수입 분류를 등록했습니다: 상\\r여"}},
        {{"card", "delete", "신\t한"}, {"카드를 삭제했습니다: 신\\t한"}},
        {{"account", "settle", "없\x1b는", "--general", "--amount", "1"}, {"없\\x1b는"}},
        {{"--data", oddFolder, "--create", "info"}, {"da\\nta/Money.Dat"}},
    };
    for (const Case& c : cases) {
        // Several cases add or delete something, so the ledger is written afresh for each;
        // otherwise the results would depend on the order of the table.
        WriteLedger(ledger);
        const CliRun r = Cli(c.args);
        // Both streams are searched together, because a name may turn up in a result or in an
        // error. The exit status is left out of the comparison.
        const std::string all = r.out + r.err;
        EXPECT_TRUE(OnlyPrintable(all)) << c.args[0] << ": " << all;
        // OnlyPrintable alone would accept a name split by a raw line feed or tab, so the escaped
        // form has to be found as well.
        for (const std::string& s : c.shown) {
            EXPECT_NE(all.find(s), std::string::npos) << c.args[0] << ": " << s << " in " << all;
        }
    }
}

TEST_F(CliTest, CategoriesInOrder) {
    const CliRun r = Cli({"categories", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const json doc = json::parse(r.out);
    EXPECT_EQ(doc["income"],
              json({"급여", "수당", "부업소득", "사업소득", "정산수입", "기타수입"}));
    // Fatal, since index 16 below is the last of the 17; the first and last names together pin
    // down both ends of the order.
    ASSERT_EQ(doc["expense"].size(), 17u);
    EXPECT_EQ(doc["expense"][0], "식비");
    EXPECT_EQ(doc["expense"][16], "기타지출");
    EXPECT_EQ(doc["cardCategories"].back(), "현금서비스");
    EXPECT_EQ(doc["withdrawCategories"][0], "현금출금");
    EXPECT_EQ(doc["withdrawCategories"].size(), 20u);
    EXPECT_EQ(doc["depositCategories"][0], "현금입금");
    EXPECT_EQ(doc["transferCategories"], json({"계좌간이체"}));

    const CliRun plain = Cli({"categories"});
    ASSERT_EQ(plain.status, 0);
    EXPECT_EQ(Lines(plain.out)[0], "[수입 분류]");
    EXPECT_EQ(Lines(plain.out)[1], "  급여");
}

TEST_F(CliTest, SettingsShowEveryValueWithTheDigestInHex) {
    const CliRun r = Cli({"settings", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const json doc = json::parse(r.out);
    // Keyed by name so that the order of the array does not matter here. A repeated name would
    // overwrite the earlier one, so the size counts distinct names.
    std::map<std::string, json> byName;
    for (const json& v : doc) byName[v["name"]] = v;
    EXPECT_EQ(byName.size(), 15u);  // everything but HashCode2
    EXPECT_EQ(byName["DataPath"]["type"], "string");
    EXPECT_EQ(byName["DataPath"]["value"], DataFolder().string());
    EXPECT_EQ(byName["ViewMonthLevel"]["type"], "number");
    EXPECT_EQ(byName["ViewMonthLevel"]["value"], 2);
    EXPECT_EQ(byName["HashCode1"]["type"], "binary");
    Digest d;
    const std::string pw = KOVARIN_DEFAULT_PASSWORD_FOR_TESTS;
    // The digest is taken from UTF-16 text. Widening char by char gives the right text for an
    // ASCII password; one with Korean letters would need a real conversion.
    PasswordDigest(std::u16string(pw.begin(), pw.end()), d);
    std::ostringstream hex;
    // A byte below 16 needs its leading zero, 0a and not a, or the digits would no longer pair up
    // into bytes. The cast to int makes the stream print a number; a uint8_t would go out as a
    // character.
    for (std::uint8_t b : d) hex << std::hex << (b < 16 ? "0" : "") << int(b);
    EXPECT_EQ(byName["HashCode1"]["value"], hex.str());
    EXPECT_EQ(byName.count("HashCode2"), 0u);
}

TEST_F(CliTest, DataOptionIsUsedForThisRunOnly) {
    const std::filesystem::path other = home_ / "elsewhere";
    // The folder is given with a trailing slash on purpose: the paths reported below must come out
    // without a doubled separator.
    const CliRun r = Cli({"--data", other.string() + "/", "--create", "info", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const json doc = json::parse(r.out);
    EXPECT_EQ(doc["dataFile"]["path"], (other / "Money.Dat").string());
    EXPECT_EQ(doc["backupFile"]["path"], (other / "Money.Bak").string());
    EXPECT_TRUE(std::filesystem::exists(other / "Money.Dat"));

    const CliRun s = Cli({"settings", "--json"});
    // The parsed document is itself the range, so it lives until the loop ends. Looping over a
    // member of the temporary would leave a dangling reference under the rules before C++23.
    for (const json& v : json::parse(s.out)) {
        if (v["name"] == "DataPath" || v["name"] == "BackupPath") {
            EXPECT_EQ(v["value"], DataFolder().string());
        }
    }
}

// The command line's own errors are said in Korean like the others, naming what was wrong and
// where to read more; the status stays 2.
TEST_F(CliTest, CommandLineErrorsAreSaidInKorean) {
    WriteSampleLedger();
    // The hint in brackets names the deepest command that was recognised: "card frob" points to
    // the help of card, an unknown first word to that of the program. Surplus words are listed
    // together, but a word that fills a place is not among them, so "card add" with two names
    // complains about the second. "settings wipe" counts as a surplus argument, not as an unknown
    // command, because settings also runs by itself.
    struct Case {
        std::vector<std::string> args;
        std::string said;  // the whole line after "kovarin-cli: "
    } cases[] = {
        {{"list", "--colour"}, "알 수 없는 인자입니다: --colour (kovarin-cli list --help)"},
        {{"balances", "a", "b"}, "알 수 없는 인자입니다: a b (kovarin-cli balances --help)"},
        {{"card", "add", "하나", "둘"}, "알 수 없는 인자입니다: 둘 (kovarin-cli card add --help)"},
        {{"card"}, "card 다음에 명령이 필요합니다: add, delete, list (kovarin-cli card --help)"},
        {{"graph"},
         "graph 다음에 명령이 필요합니다: monthly, yearly, category, assets (kovarin-cli graph "
         "--help)"},
        {{"account", "settle"}, "NAME을(를) 주어야 합니다 (kovarin-cli account settle --help)"},
        {{"list", "--from"}, "--from 다음에 값이 필요합니다 (kovarin-cli list --help)"},
        {{"--data"}, "--data 다음에 값이 필요합니다 (kovarin-cli --help)"},
        {{"graph", "monthly", "--scale", "x"},
         "값을 읽을 수 없습니다: --scale = x (kovarin-cli graph monthly --help)"},
        {{"frobnicate"}, "알 수 없는 명령입니다: frobnicate (kovarin-cli --help)"},
        {{"card", "frob"}, "알 수 없는 명령입니다: card frob (kovarin-cli card --help)"},
        {{"graph", "weekly", "--month", "2026-12"},
         "알 수 없는 명령입니다: graph weekly (kovarin-cli graph --help)"},
        {{"settings", "wipe"}, "알 수 없는 인자입니다: wipe (kovarin-cli settings --help)"},
    };
    for (const Case& c : cases) {
        const CliRun r = Cli(c.args);
        EXPECT_EQ(r.status, 2) << c.args[0];
        // Comparing the whole of stderr also shows that no usage text or second line follows the
        // message.
        EXPECT_EQ(r.err, "kovarin-cli: " + c.said + "\n");
        EXPECT_EQ(r.out, "");
    }
}

// The help's headings are Korean too, for the program and for its commands.
TEST_F(CliTest, HelpIsInKorean) {
    const std::vector<std::string> cases[] = {
        {"--help"}, {"card", "add", "--help"}, {"graph", "--help"}, {"add", "-h"}};
    for (const std::vector<std::string>& args : cases) {
        const CliRun r = Cli(args);
        EXPECT_EQ(r.status, 0) << args[0];
        EXPECT_NE(r.out.find("사용법: kovarin-cli"), std::string::npos) << r.out;
        // The spacing is part of the check, so a change to the column width of the help has to be
        // made here too.
        EXPECT_NE(r.out.find("옵션:\n  -h,--help                   이 도움말을 보이고 끝냄"),
                  std::string::npos)
            << r.out;
        for (const char* english : {"Usage", "Options", "Subcommands", "Positionals", "Print"}) {
            EXPECT_EQ(r.out.find(english), std::string::npos) << english << " in " << r.out;
        }
    }
}

// Every error: one line on stderr, a non-zero status, and the ledger untouched.
TEST_F(CliTest, ErrorsPrintOneLineAndChangeNothing) {
    WriteSampleLedger();
    const std::vector<std::uint8_t> before = ReadBytes(DataFile());
    // The file serves two cases with different outcomes: naming it as the data folder is an error
    // in the option and gives 2, while a folder beneath it gives 1, the status of a run that
    // failed.
    test::WriteBytes(home_ / "plainfile", {1, 2, 3});
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        // Left out, it is empty, and find then succeeds at position 0, so the case checks the
        // status and the number of lines but no wording. The impossible date names its text,
        // because 2026-02-30 has the right form and fails on the calendar.
        std::string mention = {};  // what the error line must name
    } cases[] = {
        {"unknown command", {"frobnicate"}, 2, "frobnicate"},
        {"no command", {}, 2},
        {"unknown option", {"list", "--colour"}, 2},
        {"bad date text", {"list", "--from", "2026/12/01"}, 2},
        {"impossible date", {"list", "--to", "2026-02-30"}, 2, "2026-02-30"},
        {"month 13", {"list", "--from", "2026-13-01"}, 2},
        {"data is a file", {"--data", (home_ / "plainfile").string(), "info"}, 2},
        {"data under a file", {"--data", (home_ / "plainfile" / "sub").string(), "info"}, 1},
    };
    for (const Case& c : cases) {
        const CliRun r = Cli(c.args);
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.err;
        EXPECT_EQ(Lines(r.err).size(), 1u) << c.name << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_NE(r.err.find(c.mention), std::string::npos) << c.name << ": " << r.err;
        // Compared after each case and not once at the end, so a failure names the command that
        // touched the ledger.
        EXPECT_EQ(ReadBytes(DataFile()), before) << c.name;
    }
}

}  // namespace
}  // namespace kov
