// kovarin-cli card, account and category: the register rules, written to the ledger at once.
#include <nlohmann/json.hpp>

#include "CliFixture.h"
#include "platform/Text.h"

namespace kov {
namespace {

using nlohmann::json;
using test::CliRun;
using test::Lines;
using test::ReadBytes;

// Runs the card, account and category commands against a small ledger and checks both what they
// print and what they store. SetUp writes that ledger anew for each test; Run is the path for
// commands that must succeed and answer in JSON, while Cli is used directly where the plain text,
// the status or an error matters. ReadLedger then loads the file again, so a change counts only
// once it is saved. Within a test the steps build on one another, and later expectations depend on
// the earlier commands.
class CliRegisterTest : public test::CliFixture {
protected:
    void SetUp() override {
        LedgerCollections l;
        l.incomeCategories.names = {u"급여", u"정산수입", u"기타수입"};
        l.expenseCategories.names = {u"식비", u"정산지출", u"기타지출"};
        // The last argument says whether the account counts in the total: 국민 starts inside it and
        // 우리 outside, which the list and settlement tests rely on.
        l.accounts.push_back(test::MakeAccount(u"국민", 0, 1));
        l.accounts.push_back(test::MakeAccount(u"우리", 0, 0));
        // Only the name is set, so this card also serves as the row with no pay day, periods or
        // account in the card list.
        CrdRecord card = MakeCrdRecord();
        SetText(card.name, u"신한");
        l.cards.push_back(card);
        WriteLedger(l);
    }

    // Needs at least two arguments, since the failure message prints the first two, and --json
    // among them, since stdout is parsed. After a failed run it returns a null value instead of
    // parsing, so the status failure is what gets reported.
    json Run(const std::vector<std::string>& args) {
        const CliRun r = Cli(args);
        EXPECT_EQ(r.status, 0) << args[0] << " " << args[1] << ": " << r.err;
        EXPECT_EQ(r.err, "");
        return r.status == 0 ? json::parse(r.out) : json();
    }

    static std::vector<std::u16string> Names(const std::list<CrdRecord>& cards) {
        std::vector<std::u16string> names;
        for (const CrdRecord& c : cards) names.push_back(GetText(c.name));
        return names;
    }
};

TEST_F(CliRegisterTest, CardsTakeTheirPeriodsFromTheCompanyTableUnlessGiven) {
    const json cards = Run({"card", "add", "KB카드", "--pay-day", "25", "--json"})["cards"];
    ASSERT_EQ(cards.size(), 2u);
    // New cards go to the end: index 0 is 신한 from SetUp.
    const json& kb = cards[1];
    EXPECT_EQ(kb["name"], "KB카드");
    EXPECT_EQ(kb["cardType"], 0);
    EXPECT_EQ(kb["payDay"], 25);
    EXPECT_EQ(kb["company"], "KB");
    EXPECT_EQ(kb["grade"], "등급없음");
    EXPECT_EQ(kb["account"], "국민");  // the first account, as the page preselects it
    // With no periods given, KB and pay day 25 yield use from the 9th to the 8th and cash advances
    // from the 27th to the 26th. Each period ends the day before its next one starts.
    EXPECT_EQ(std::vector<int>({kb["useFrom"], kb["useTo"], kb["cashFrom"], kb["cashTo"]}),
              std::vector<int>({9, 8, 27, 26}));

    // A pair the table lacks is stored as given when the periods are given.
    const json given =
        Run({"card", "add", "삼성2", "--company", "삼성", "--pay-day", "2", "--type", "check",
             "--account", "우리", "--use", "1-말", "--cash", "3~2", "--json"})["cards"][2];
    EXPECT_EQ(given["cardType"], 1);
    EXPECT_EQ(given["payDay"], 2);
    EXPECT_EQ(given["account"], "우리");
    // 말, the end of the month, is stored as day 30, so "1-말" becomes 1 and 30. Both "-" and "~"
    // are accepted between the days.
    EXPECT_EQ(
        std::vector<int>({given["useFrom"], given["useTo"], given["cashFrom"], given["cashTo"]}),
        std::vector<int>({1, 30, 3, 2}));

    // Without --json the answer is a sentence, in which a stored end day of 30 is shown as 말
    // again. The account falls back to the first one here too.
    const CliRun plain = Cli({"card", "add", "롯데", "--company", "롯데", "--pay-day", "25"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.out,
              "카드를 등록했습니다: 롯데 (신용, 결제일 25, 일시불·할부 1~말, 현금서비스 27~26, "
              "롯데 등급없음, 계좌 국민)\n");

    LedgerCollections stored = ReadLedger();
    EXPECT_EQ(Names(stored.cards),
              (std::vector<std::u16string>{u"신한", u"KB카드", u"삼성2", u"롯데"}));
    EXPECT_EQ(stored.cards.back().payDay, 25);

    Run({"card", "delete", "KB카드", "--json"});
    stored = ReadLedger();
    EXPECT_EQ(Names(stored.cards), (std::vector<std::u16string>{u"신한", u"삼성2", u"롯데"}));
}

// The registers as data, for scripts: one line a card or account, or the JSON of the changes.
TEST_F(CliRegisterTest, ListsGiveTheRegistersAsData) {
    Run({"card", "add", "체크", "--type", "check", "--pay-day", "말", "--use", "1-30", "--cash",
         "2-1", "--account", "우리", "--json"});
    const CliRun cards = Cli({"card", "list"});
    ASSERT_EQ(cards.status, 0) << cards.err;
    // Fields are separated by tabs, and unset ones appear as 0 or as nothing. The expected grade
    // is read from the saved card, so this checks that the list shows what is stored, not which
    // grade was picked.
    EXPECT_EQ(cards.out,
              "신한\t신용\t0\t0~0\t0~0\t\t\t\n"
              "체크\t체크\t말\t1~말\t2~1\tKB\t" +
                  platform::ToUtf8(GetText(ReadLedger().cards.back().grade)) + "\t우리\n");
    const json cardJson = Run({"card", "list", "--json"})["cards"];
    ASSERT_EQ(cardJson.size(), 2u);
    EXPECT_EQ(cardJson[1]["cardType"], 1);
    // The text list says 말 where the JSON gives the stored number, 30. The period typed as "1-30"
    // likewise prints as 1~말.
    EXPECT_EQ(cardJson[1]["payDay"], 30);
    EXPECT_EQ(cardJson[1]["account"], "우리");
    EXPECT_EQ(cardJson[1]["useTo"], 30);

    Run({"account", "settle", "국민", "--initial", "--amount", "1234567", "--json"});
    const CliRun accounts = Cli({"account", "list"});
    ASSERT_EQ(accounts.status, 0) << accounts.err;
    // The text groups digits with commas and marks only accounts that count in the total; the JSON
    // below carries the plain number and a boolean for every account.
    EXPECT_EQ(accounts.out, "국민\t1,234,567\t잔액합산\n우리\t0\n");
    EXPECT_EQ(Run({"account", "list", "--json"})["accounts"],
              json::parse(R"([{"name":"국민","balance":1234567,"inTotal":true},)"
                          R"({"name":"우리","balance":0,"inTotal":false}])"));
}

TEST_F(CliRegisterTest, AccountsAndTheirSettlements) {
    Run({"account", "add", "하나", "--json"});
    // Registering an existing name changes only whether it counts in the total.
    json accounts = Run({"account", "add", "국민", "--json"})["accounts"];
    // 국민 was in the total, and adding it again without asking for that takes it out. It keeps its
    // place and balance, and no second row appears; the new 하나 follows at index 2.
    EXPECT_EQ(accounts[0], json({{"name", "국민"}, {"balance", 0}, {"inTotal", false}}));
    EXPECT_EQ(accounts[2]["name"], "하나");

    // An initial settlement sets the balance outright. Commas in the amount are accepted.
    json settled = Run({"account", "settle", "국민", "--initial", "--amount", "100,000", "--date",
                        "2026-01-01", "--json"});
    EXPECT_EQ(settled["account"]["balance"], 100000);
    EXPECT_EQ(settled["recorded"], true);
    // A general settlement records the difference: going from 100,000 to 70,000 stores an expense
    // of 30,000 under 정산지출, checked below in the saved ledger.
    settled = Run({"account", "settle", "국민", "--general", "--amount", "70000", "--date",
                   "2026-01-10", "--json"});
    EXPECT_EQ(settled["account"]["balance"], 70000);
    // The balance is already 70,000, so the difference is zero: the command succeeds but adds no
    // entry. That is why only two entries are stored after three settlements.
    const CliRun same = Cli({"account", "settle", "국민", "--general", "--amount", "70000"});
    EXPECT_EQ(same.status, 0) << same.err;
    EXPECT_EQ(same.out, "계좌(국민) 잔고: 70,000 (차이가 없어 기록하지 않았습니다)\n");

    LedgerCollections stored = ReadLedger();
    ASSERT_EQ(stored.entries.size(), 2u);
    const DatRecord& reset = stored.entries.front();
    EXPECT_EQ(reset.kind, kAccount);
    EXPECT_EQ(reset.subKind, 3);
    EXPECT_EQ(GetText(reset.category), u"계좌정산");
    EXPECT_EQ(GetText(reset.memo), u"정:국민");
    const DatRecord& expense = stored.entries.back();
    EXPECT_EQ(expense.subKind, 1);
    EXPECT_EQ(GetText(expense.category), u"정산지출");
    EXPECT_EQ(expense.amount, 30000);
    EXPECT_EQ(stored.accounts.front().balance, 70000);

    // The same initial settlement again is refused as a duplicate. The page would have reset
    // the balance all the same; here the file stays as it was, balance included.
    const std::vector<std::uint8_t> before = ReadBytes(DataFile());
    const CliRun again = Cli(
        {"account", "settle", "국민", "--initial", "--amount", "100000", "--date", "2026-01-01"});
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(again.err, "kovarin-cli: 동일한 데이터가 존재합니다\n");
    EXPECT_EQ(ReadBytes(DataFile()), before);

    // 우리 stood between the other two, so 하나 moves up to the second place.
    Run({"account", "delete", "우리", "--json"});
    stored = ReadLedger();
    ASSERT_EQ(stored.accounts.size(), 2u);
    EXPECT_EQ(GetText(stored.accounts.back().name), u"하나");
}

TEST_F(CliRegisterTest, CategoriesKeepTheBuiltInsLast) {
    json lists = Run({"category", "add", "--expense", "커피", "--json"});
    EXPECT_EQ(lists["expense"], json({"식비", "커피", "정산지출", "기타지출"}));
    lists = Run({"category", "delete", "--income", "정산수입", "--json"});
    // Deleting a built-in name does not remove it but puts it last: 정산수입 now follows 기타수입. The
    // next addition restores the usual order, with 정산수입 before 기타수입 and the new name ahead of
    // both.
    EXPECT_EQ(lists["income"], json({"급여", "기타수입", "정산수입"}));
    // The same name may stand in both lists.
    lists = Run({"category", "add", "--income", "식비", "--json"});
    EXPECT_EQ(lists["income"], json({"급여", "식비", "정산수입", "기타수입"}));

    LedgerCollections stored = ReadLedger();
    EXPECT_EQ(stored.expenseCategories.names,
              (std::vector<std::u16string>{u"식비", u"커피", u"정산지출", u"기타지출"}));

    lists = Run({"category", "defaults", "--json"});
    // The defaults replace both lists, giving 6 income and 17 expense names, and the stored ledger
    // is checked as well as the answer.
    EXPECT_EQ(lists["income"].size(), 6u);
    EXPECT_EQ(lists["expense"].size(), 17u);
    EXPECT_EQ(ReadLedger().expenseCategories.names.size(), 17u);

    // 23 now: seven more fit, the eighth is refused.
    for (int i = 0; i < 7; ++i)
        Run({"category", "add", "--expense", "새" + std::to_string(i), "--json"});
    // The limit covers both lists together: 6 + 17 + 7 makes 30, so an income name is refused
    // although all seven additions were expenses.
    const CliRun full = Cli({"category", "add", "--income", "하나더"});
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "kovarin-cli: 분류는 30개 이하로 제한됩니다\n");
}

// Every refusal: one line on stderr naming it, nothing on stdout, the ledger unchanged.
TEST_F(CliRegisterTest, AChangeSavedWhoseBackupCannotBeWrittenEndsWithStatus3) {
    MirrorIntoABlockedFolder();
    // The first element spells out its type because a range-for over a braced list has to deduce
    // the element type, which a nested brace list alone cannot supply.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"account", "add", "하나"},
          {"account", "settle", "국민", "--general", "--amount", "5000"}}) {
        const CliRun run = Cli(args);
        EXPECT_EQ(run.status, 3) << args[1] << ": " << run.err;
        EXPECT_NE(run.err.find("백업 파일"), std::string::npos) << run.err;
    }
    // Status 3 does not undo the change: 하나 joins the two accounts from SetUp, and 국민 has gone
    // from 0 to 5,000.
    const LedgerCollections saved = ReadLedger();
    EXPECT_EQ(saved.accounts.size(), 3u);
    EXPECT_EQ(saved.accounts.front().balance, 5000);
}

TEST_F(CliRegisterTest, RefusalsPrintOneLineAndChangeNothing) {
    // Taken once for all the cases, because none of them may alter the file.
    const std::vector<std::uint8_t> before = ReadBytes(DataFile());
    // Status 2 marks arguments that are malformed or contradictory, status 1 well-formed ones that
    // a register rule refuses. Pay day 31 is outside 1 to 30 and gives 2; pay day 28 is a possible
    // day that the default company's table lacks and gives 1. The 삼성 card with pay day 2 fails
    // here only because no periods are given, as the first test stores that pair with them. For
    // amounts, 9999999999 does not fit 32 bits and gives 2, while -2147483648 fits and is refused
    // later as too large.
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    } cases[] = {
        {{"card", "add", ""}, 1, "카드명을 입력해주십시오"},
        {{"card", "add", "신한"}, 1, "동일한 카드가 존재합니다"},
        {{"card", "add", "여덟글자의카드명"}, 1, "이름이 너무 깁니다 (7자 이하)"},
        {{"card", "add", "새카드", "--pay-day", "28"}, 1, "결제일이 올바르지 않습니다"},
        {{"card", "add", "새카드", "--company", "삼성", "--pay-day", "2"},
         1,
         "결제일이 올바르지 않습니다"},
        {{"card", "add", "새카드", "--pay-day", "31"}, 2, "결제일은 1~30 또는 말입니다: 31"},
        {{"card", "add", "새카드", "--type", "gold"}, 2, "gold"},
        {{"card", "add", "새카드", "--company", "없는사"}, 2, "알 수 없는 카드사입니다: 없는사"},
        {{"card", "add", "새카드", "--grade", "골드"}, 2, "골드"},
        {{"card", "add", "새카드", "--use", "1-31"}, 2, "1-31"},
        {{"card", "add", "새카드", "--account", "없는계좌"},
         1,
         "계좌(없는계좌)가 존재하지 않습니다"},
        {{"card", "delete", ""}, 1, "카드명을 입력해주십시오"},
        // Every register's delete of a name it does not hold fails, as the accounts' does.
        {{"card", "delete", "없는카드"}, 1, "삭제할 카드가 없습니다: 없는카드"},
        {{"card"}, 2, ""},
        {{"account", "add", ""}, 1, "이름을 입력해 주십시오"},
        {{"account", "add", "여덟글자계좌이름"}, 1, "이름이 너무 깁니다 (7자 이하)"},
        {{"account", "delete", ""}, 1, "계좌를 선택해 주십시오"},
        {{"account", "delete", "없음"}, 1, "계좌(없음)가 존재하지 않습니다"},
        {{"account", "settle", "", "--general", "--amount", "1"}, 1, "계좌명을 입력하여 주십시오"},
        {{"account", "settle", "없음", "--general", "--amount", "1"},
         1,
         "계좌(없음)가 존재하지 않습니다"},
        {{"account", "settle", "국민", "--amount", "1"}, 2, "--initial"},
        {{"account", "settle", "국민", "--initial", "--general", "--amount", "1"}, 2, "--initial"},
        {{"account", "settle", "국민", "--initial"}, 2, "--amount"},
        {{"account", "settle", "국민", "--initial", "--amount", "1.5"}, 2, "1.5"},
        {{"account", "settle", "국민", "--initial", "--amount", "9999999999"}, 2, "9999999999"},
        {{"account", "settle", "국민", "--initial", "--amount", "1", "--date", "2026-02-30"},
         2,
         "2026-02-30"},
        {{"account", "settle", "국민", "--general", "--amount", "-2147483648"}, 1, "너무 큽니다"},
        {{"category", "add", "--expense", "식비"}, 1, "동일한 분류가 존재합니다"},
        {{"category", "add", "--expense", ""}, 1, "내용을 입력해 주십시오"},
        {{"category", "add", "--expense", "열여섯글자의분류이름입니다아주길게"},
         1,
         "이름이 너무 깁니다 (15자 이하)"},
        {{"category", "delete", "--income", ""}, 1, "내용을 입력해 주십시오"},
        {{"category", "delete", "--income", "없는분류"},
         1,
         "삭제할 수입 분류가 없습니다: 없는분류"},
        // A name of the other list is not in this one.
        {{"category", "delete", "--expense", "급여"}, 1, "삭제할 지출 분류가 없습니다: 급여"},
        {{"category", "add", "식비"}, 2, "--income"},
        {{"category", "add", "--income", "--expense", "식비"}, 2, "--income"},
    };
    for (const Case& c : cases) {
        const CliRun r = Cli(c.args);
        // The label uses the third argument, usually the name or option under test; the size check
        // covers the case that passes "card" alone.
        const std::string name = c.args[0] + " " + (c.args.size() > 2 ? c.args[2] : "");
        EXPECT_EQ(r.status, c.status) << name << ": " << r.err;
        EXPECT_EQ(Lines(r.err).size(), 1u) << name << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << name << ": " << r.err;
        EXPECT_EQ(r.out, "") << name;
        EXPECT_EQ(ReadBytes(DataFile()), before) << name;
    }
}

}  // namespace
}  // namespace kov
