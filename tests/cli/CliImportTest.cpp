// kovarin-cli import: statements added once, alike rows kept apart, the bank's balance checked.
#include <nlohmann/json.hpp>

#include "CliFixture.h"
#include "core/CLedgerApp.h"

namespace kov {
namespace {

using nlohmann::json;
using test::CliRun;
using test::Lines;
using test::ReadBytes;

const std::string kHeader = "거래일시,적요,입금액,출금액,내용,잔액,거래점명\n";
// A shinhan-bank statement (oldest first) of an account opened at 100,000.
const std::string kRow1 = "2025-01-03 08:00:00,체크,,5600,커피,94400,본점\n";
const std::string kRow2 = "2025-01-03 15:00:00,체크,,5600,커피,88800,본점\n";
const std::string kRow3 = "2025-01-04 09:00:00,급여,1000,,이자,89800,본점\n";
const std::string kRow4 = "2025-01-05 10:00:00,이체,,800,택시,89000,본점\n";

class CliImportTest : public test::CliFixture {
protected:
    void SetUp() override {
        LedgerCollections l;
        l.incomeCategories.names = {u"급여", u"이자수입", u"기타수입"};
        l.expenseCategories.names = {u"식비", u"교통비", u"기타지출"};
        l.accounts.push_back(test::MakeAccount(u"신한", 100000, 1));
        ASSERT_TRUE(std::filesystem::create_directories(DataFolder()) ||
                    std::filesystem::is_directory(DataFolder()));
        ASSERT_TRUE(WriteLedgerFile(DataFile(), l));
    }
    std::string File(const std::string& name, const std::string& text) {
        const std::filesystem::path p = DataFolder().parent_path() / name;
        test::WriteBytes(p, std::vector<std::uint8_t>(text.begin(), text.end()));
        return p.string();
    }
    json Summary(const CliRun& r) { return json::parse(Lines(r.out).back())["summary"]; }
    std::vector<std::string> Listed() { return Lines(Cli({"list"}).out); }
};

// File A, then B overlapping A, then B again: exactly the union. Two alike coffees on one day
// are two entries.
TEST_F(CliImportTest, OverlappingDownloadsAddTheUnionOnce) {
    const std::string a = File("a.csv", kHeader + kRow1 + kRow2 + kRow3);
    const std::string b = File("b.csv", kHeader + kRow2 + kRow3 + kRow4);
    const struct {
        std::string file;
        int added, skipped;
        std::size_t entries;
    } steps[] = {{a, 3, 0, 3}, {b, 1, 2, 4}, {b, 0, 3, 4}, {a, 0, 3, 4}};
    for (const auto& s : steps) {
        const CliRun r = Cli({"import", s.file, "--account", "신한", "--json"});
        EXPECT_EQ(r.status, 0) << r.err << r.out;
        const json summary = Summary(r);
        EXPECT_EQ(summary["added"], s.added);
        EXPECT_EQ(summary["skipped"], s.skipped);
        EXPECT_EQ(Listed().size(), s.entries);
    }
    // The account as the statement's last row says.
    EXPECT_NE(Cli({"account", "list"}).out.find("89,000"), std::string::npos);
}

// A withdrawal typed by hand before is not doubled: the row is skipped and named.
TEST_F(CliImportTest, AnEntryTypedBeforeIsSkipped) {
    const std::string typed =
        R"({"year":2025,"month":1,"day":3,"kind":2,"subKind":1,"account":"신한","category":"현금출금","memo":"카페","amount":5600})";
    ASSERT_EQ(Cli({"add"}, typed + "\n").status, 0);
    const CliRun r = Cli({"import", File("a.csv", kHeader + kRow1), "--account", "신한", "--json"});
    EXPECT_EQ(r.status, 0) << r.err << r.out;
    const json row = json::parse(Lines(r.out).front());
    EXPECT_EQ(row["action"], "skip");
    EXPECT_EQ(row["row"], 2);
    EXPECT_EQ(Listed().size(), 1u);
}

// A row left out of a statement with a running balance: the row after it is named.
TEST_F(CliImportTest, AMissingRowGivesTheBalanceMismatchAndItsRow) {
    const CliRun r = Cli({"import", File("gap.csv", kHeader + kRow1 + kRow3 + kRow4), "--account",
                          "신한", "--json"});
    EXPECT_EQ(r.status, 1);
    const json balance = Summary(r)["balance"];
    EXPECT_EQ(balance["checked"], true);
    EXPECT_EQ(balance["ok"], false);
    EXPECT_EQ(balance["row"], 3);
    EXPECT_EQ(balance["statement"], 89800);
    EXPECT_EQ(Summary(r)["added"], 3);  // the rest is still added
}

TEST_F(CliImportTest, DryRunWritesNothing) {
    const std::vector<std::uint8_t> before = ReadBytes(DataFile());
    const CliRun r =
        Cli({"import", File("a.csv", kHeader + kRow1 + kRow2), "--account", "신한", "--dry-run"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Lines(r.out).back(), "추가할 것 2, 건너뜀 0, 잘못됨 0, 잔액 맞음");
    EXPECT_EQ(ReadBytes(DataFile()), before);
}

// The category: the user's rule, then the ledger's own history, then the user's default; a
// category outside the entry screen's list is not taken.
TEST_F(CliImportTest, CategoriesFromRulesHistoryAndDefault) {
    const std::filesystem::path rules = home_ / "config" / "Kovarin" / "import" / "rules.json";
    std::filesystem::create_directories(rules.parent_path());
    const std::string text =
        R"({"rules": [{"match": "택시", "category": "교통비"}, {"match": "커피", "category": "없는분류"}],)"
        R"( "defaultOut": "기타지출", "defaultIn": "이자수입"})";
    test::WriteBytes(rules, std::vector<std::uint8_t>(text.begin(), text.end()));
    const std::string typed =
        R"({"year":2024,"month":12,"day":1,"kind":2,"subKind":0,"account":"신한","category":"급여","memo":"이자 급여","amount":5})";
    ASSERT_EQ(Cli({"add"}, typed + "\n").status, 0);

    const CliRun r = Cli(
        {"import", File("a.csv", kHeader + kRow1 + kRow3 + kRow4), "--account", "신한", "--json"});
    EXPECT_EQ(r.status, 1);  // the gap of kRow2
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(json::parse(lines[0])["entry"]["category"], "기타지출");  // the rule's is not offered
    EXPECT_EQ(json::parse(lines[1])["entry"]["category"], "급여");      // as last used
    EXPECT_EQ(json::parse(lines[2])["entry"]["category"], "교통비");    // the rule

    test::WriteBytes(rules, {'{', '"'});
    const CliRun bad = Cli({"import", File("b.csv", kHeader + kRow1), "--account", "신한"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("rules.json"), std::string::npos) << bad.err;
}

// A cancellation takes back its purchase: one of the same file is stored cancelled, one
// imported before is cancelled in the ledger; a re-import changes nothing.
TEST_F(CliImportTest, ACardCancellationMarksItsPurchase) {
    ASSERT_EQ(Cli({"card", "add", "생활"}).status, 0);
    const std::string header = "이용일자,이용가맹점,이용금액,할부개월,취소여부\n";
    const std::string coffee = "2025.01.03,카페,\"5,600\",,\n";
    const std::string lamp = "2025.01.04,조명,\"30,000\",3개월,\n";
    const std::string noCoffee = "2025.01.05,카페,\"5,600\",,Y\n";
    const std::string noLamp = "2025.01.06,조명,\"-30,000\",3,\n";
    const auto cancelled = [&] {
        std::vector<int> states;
        for (const std::string& line : Lines(Cli({"list", "--json"}).out)) {
            states.push_back(json::parse(line)["cancelled"].get<int>());
        }
        return states;
    };
    // Newest first, as the issuer writes it.
    const CliRun first = Cli(
        {"import", File("a.csv", header + lamp + coffee + noCoffee), "--card", "생활", "--json"});
    EXPECT_EQ(first.status, 0) << first.err << first.out;
    EXPECT_EQ(Summary(first)["added"], 2);
    EXPECT_EQ(cancelled(), (std::vector<int>{1, 0}));  // the coffee, then the lamp

    const CliRun second =
        Cli({"import", File("b.csv", header + noLamp + lamp), "--card", "생활", "--json"});
    EXPECT_EQ(second.status, 0) << second.err << second.out;
    EXPECT_EQ(cancelled(), (std::vector<int>{1, 1}));
    const CliRun again =
        Cli({"import", File("b.csv", header + noLamp + lamp), "--card", "생활", "--json"});
    EXPECT_EQ(Summary(again)["added"], 0) << again.out;
    EXPECT_EQ(cancelled(), (std::vector<int>{1, 1}));
}

TEST_F(CliImportTest, NothingIsDoneForABadFileOrOptions) {
    const std::string good = File("a.csv", kHeader + kRow1);
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string err;  // a part of the message
    } cases[] = {
        {"neither account nor card", {"import", good}, "--account"},
        {"both", {"import", good, "--account", "신한", "--card", "x"}, "--account"},
        {"an unregistered account", {"import", good, "--account", "없음"}, "등록되지 않은 계좌"},
        {"a card statement option for a bank file",
         {"import", good, "--card", "신한"},
         "등록되지 않은 카드"},
        {"no such file", {"import", "missing.csv", "--account", "신한"}, "missing.csv"},
        {"a header of no layout",
         {"import", File("x.csv", "날짜,금액\n1,2\n"), "--account", "신한"},
         "양식"},
        {"random bytes",
         {"import", File("r.csv", std::string("\xff\xfe\x00\xd8", 4)), "--account", "신한"},
         "1번째 줄"},
        {"an unknown profile", {"import", good, "--account", "신한", "--profile", "x"}, "양식"},
    };
    const std::vector<std::uint8_t> before = ReadBytes(DataFile());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun r = Cli(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_EQ(ReadBytes(DataFile()), before);
    }
}

}  // namespace
}  // namespace kov
