// kovarin-cli add: JSON lines registered one by one through the core's entry registration.
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "CliFixture.h"
#include "core/CLedgerApp.h"
#include "platform/Clock.h"
#include "platform/InstanceLock.h"
#include "platform/Messages.h"
#include "platform/Registry.h"
#include "platform/Text.h"
#include "settings/SettingsStore.h"

namespace kov {
namespace {

using nlohmann::json;
using test::CliRun;
using test::Entry;
using test::Lines;
using test::ReadBytes;

// The tests run the command through the fixture and judge it by status, stdout, stderr and the
// bytes of Money.Dat. Each WriteLedger call puts a known file in place, so a test that needs a
// fresh start for every case calls it inside its loop, and one that does not builds on the case
// before.
class CliAddTest : public test::CliFixture {
protected:
    // A ledger with an account and a credit and a check card.
    static LedgerCollections StartLedger() {
        // The tests count on these contents: one stored entry, so totals are written as 1 plus
        // what was added, and 100,000 in the account, from which the expected balances are worked
        // out.
        LedgerCollections l;
        l.incomeCategories.names = {u"급여", u"정산수입", u"기타수입"};
        l.expenseCategories.names = {u"식비", u"교통비", u"정산지출", u"기타지출"};
        l.accounts.push_back(test::MakeAccount(u"국민", 100000, 1));
        CrdRecord credit = MakeCrdRecord();
        SetText(credit.name, u"신한");
        credit.payDay = 25;
        CrdRecord check = MakeCrdRecord();
        SetText(check.name, u"체크");
        // A check card takes a purchase from its account at once, a credit card does not: in the
        // first test the coffee of 4,000 lowers the balance and the taxi of 90,000 leaves it
        // alone.
        check.cardType = 1;
        SetText(check.account, u"국민");
        l.cards = {credit, check};
        l.entries.push_back(Entry(2026, 3, 1, kCash, 0, u"급여", u"월급", 2000000));
        return l;
    }

    // The last line gets its line feed too. An empty string becomes a blank line, which the
    // command counts in its line numbers but gives no result for.
    static std::string Join(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& l : lines) text += l + "\n";
        return text;
    }

    // json::parse throws on anything that is not JSON, so stray text on stdout fails the test here
    // and cannot slip through as a result.
    std::vector<json> JsonLines(const std::string& out) {
        std::vector<json> docs;
        for (const std::string& line : Lines(out)) docs.push_back(json::parse(line));
        return docs;
    }
};

// LunchOn edits this text: it looks for "day":2 and expects the closing brace as the last
// character, so a change here has to keep both.
const std::string kLunch =
    R"({"year":2026,"month":3,"day":2,"kind":0,"subKind":1,"category":"식비","place":"분식집","memo":"점심","amount":6000})";

TEST_F(CliAddTest, EachLineIsAddedRefusedAsDuplicateOrInvalidAndTheFileIsWhatTheCoreWrites) {
    WriteLedger(StartLedger());
    // The same lunch booked as income is still a duplicate: cash ignores subKind.
    const std::string lunchAsIncomeLine =
        R"({"year":2026,"month":3,"day":2,"kind":0,"subKind":0,"category":"식비","place":"분식집","memo":"점심","amount":6000})";
    // Only the month differs from the first lunch, which is enough to make it another entry.
    const std::string lunchNextMonthLine =
        R"({"year":2026,"month":4,"day":2,"kind":0,"subKind":1,"category":"식비","place":"분식집","memo":"점심","amount":6000})";
    const std::string withdrawalLine =
        R"({"year":2026,"month":2,"day":20,"kind":2,"subKind":1,"category":"식비","account":"국민","amount":10000,"fee":500})";
    const std::string creditCardLine =
        R"({"year":2026,"month":3,"day":3,"kind":1,"category":"교통비","memo":"택시","amount":90000,"cardName":"신한","instalment":3,"counterpart":"","billYear":2026,"billMonth":4,"billDay":25})";
    const std::string checkCardLine =
        R"({"year":2026,"month":3,"day":4,"kind":1,"category":"식비","memo":"커피","amount":4000,"cardName":"체크","instalment":1})";
    const std::string lendLine =
        R"({"year":2026,"month":3,"day":5,"kind":3,"subKind":0,"memo":"빌려줌","amount":30000,"counterpart":"홍길동"})";
    // The third line is broken JSON and the fourth is blank. Results carry the line's number in
    // the input, which is why the expected numbers go from 3 to 5.
    const std::vector<std::string> input = {
        kLunch,         lunchAsIncomeLine, "{oops",       "",      lunchNextMonthLine,
        withdrawalLine, creditCardLine,    checkCardLine, lendLine};

    // An expense category on income is no entry a screen makes: allowed here for the rule.
    const CliRun r = Cli({"add", "--json", "--allow-unregistered"}, Join(input));
    ASSERT_EQ(r.status, 1) << r.err;  // not every line was added
    EXPECT_EQ(r.err, "");
    const std::vector<json> results = JsonLines(r.out);
    const std::vector<std::pair<int, std::string>> expected = {
        {1, "added"}, {2, "duplicate"}, {3, "invalid"}, {5, "added"},
        {6, "added"}, {7, "added"},     {8, "added"},   {9, "added"}};
    ASSERT_EQ(results.size(), expected.size()) << r.out;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(results[i]["line"], expected[i].first) << i;
        EXPECT_EQ(results[i]["result"], expected[i].second) << i;
        // In JSON only an invalid line carries a reason; a duplicate is fully told by its result.
        EXPECT_EQ(results[i].contains("reason"), expected[i].second == "invalid") << i;
    }

    // The same registrations made in code over the same starting file write the same bytes.
    test::TempDir other;
    // The comparison ledger gets a temporary folder and a registry file of its own, so the app run
    // in this process cannot mix with the files the command has just written.
    const std::filesystem::path folder = other / "data";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(WriteLedgerFile(folder / "Money.Dat", StartLedger()));
    {
        // The block ends the app before the two files are compared, so the bytes read below are
        // those left once it is gone.
        platform::FixedClock clock({2026, 3, 10, 12, 0, 0});
        platform::RecordingMessageSink sink;
        CLedgerApp app(
            {&clock, &sink, other / "registry.reg", platform::FromUtf8(folder.string())});
        ASSERT_EQ(app.StartUp(platform::FromUtf8(folder.string())), 0);
        // The records have to match what the command makes of the lines, keys left out included:
        // the card lines name no subKind and the records pass 0, the withdrawal has no memo and
        // its record gets an empty one.
        DatRecord lunch = Entry(2026, 3, 2, kCash, 1, u"식비", u"점심", 6000);
        SetText(lunch.place, u"분식집");
        DatRecord lunchAsIncome = lunch;
        lunchAsIncome.subKind = 0;
        DatRecord lunchNextMonth = lunch;
        lunchNextMonth.month = 4;
        DatRecord withdrawal = Entry(2026, 2, 20, kAccount, 1, u"식비", u"", 10000);
        SetText(withdrawal.account, u"국민");
        withdrawal.fee = 500;
        DatRecord creditCard = Entry(2026, 3, 3, kCard, 0, u"교통비", u"택시", 90000);
        SetText(creditCard.cardName, u"신한");
        creditCard.instalment = 3;
        creditCard.setBillYear(2026);
        creditCard.setBillMonth(4);
        creditCard.setBillDay(25);
        DatRecord checkCard = Entry(2026, 3, 4, kCard, 0, u"식비", u"커피", 4000);
        SetText(checkCard.cardName, u"체크");
        checkCard.instalment = 1;
        DatRecord lend = Entry(2026, 3, 5, kLoan, 0, u"", u"빌려줌", 30000);
        SetText(lend.counterpart, u"홍길동");
        // The same order as the input, without the broken and the blank line. The income twin of
        // the lunch stays in, so that its refusal is part of what is compared.
        for (const DatRecord& e :
             {lunch, lunchAsIncome, lunchNextMonth, withdrawal, creditCard, checkCard, lend}) {
            app.RegisterEntry(e);
        }
        ASSERT_EQ(sink.shown.size(), 1u);  // the duplicate
    }
    // Comparing bytes also covers the order of the records and the parts of the file that no JSON
    // key names.
    EXPECT_EQ(ReadBytes(DataFile()), ReadBytes(folder / "Money.Dat"));

    // Effects reached the accounts: 100,000 - 10,500 (withdrawal) - 4,000 (check card).
    const LedgerCollections stored = ReadLedger();
    // The starting entry and six of the seven registrations; the seventh was the duplicate.
    ASSERT_EQ(stored.entries.size(), 7u);
    EXPECT_EQ(stored.accounts.front().balance, 85500);
    EXPECT_EQ(stored.entries.front().day, 20);  // the older withdrawal went to the front
}

// 1,500,000,000 and then 700,000,000 into one account would pass the largest balance a record
// holds: that line is invalid with the reason, the others are added, the balance never wraps.
TEST_F(CliAddTest, AnEntryThatWouldPassTheBalancesRangeIsInvalid) {
    LedgerCollections l = StartLedger();
    // Starting from 0, the balance after the first case is the one accepted deposit and nothing
    // else.
    l.accounts.front().balance = 0;
    WriteLedger(l);
    // Each deposit is given a day of its own, so the duplicate rule plays no part and a refusal is
    // about the balance.
    const auto deposit = [](int day, const char* amount) {
        return std::string(R"({"year":2026,"month":3,"day":)") + std::to_string(day) +
               R"(,"kind":2,"subKind":0,"category":"급여","account":"국민","amount":)" + amount +
               "}";
    };
    const std::string reason = "계좌 잔액이 표시할 수 있는 범위(±2,147,483,647원)를 넘습니다";
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> lines;
        std::vector<std::string> out;
        std::int32_t balance;
    } cases[] = {
        {"the second deposit",
         {"add"},
         {deposit(2, "1500000000"), deposit(3, "700000000")},
         {"줄 1: 등록했습니다", "줄 2: 잘못된 내역입니다: " + reason,
          "등록 1, 중복 0, 잘못됨 1, 저장하지 못함 0"},
         1500000000},
        {"as JSON, then one that fits",
         {"add", "--json"},
         {deposit(4, "700000000"), deposit(5, "647483647")},
         {R"({"line":1,"result":"invalid","reason":")" + reason + R"("})",
          R"({"line":2,"result":"added"})"},
         2147483647},
    };
    // The ledger is not written anew between the cases, so the second starts from 1,500,000,000.
    // Another 700,000,000 would make 2,200,000,000 and is refused; 647,483,647 then lands exactly
    // on 2,147,483,647, the largest 32-bit value, and is accepted. Swapping the cases or running
    // one alone would need other balances.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun r = Cli(c.args, Join(c.lines));
        EXPECT_EQ(r.status, 1);  // not every line was added
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(Lines(r.out), c.out);
        EXPECT_EQ(ReadLedger().accounts.front().balance, c.balance);
    }
}

// The names an entry screen chooses from the registers: an account, card or category that is
// not registered makes the line invalid (it would count in the sums but move no balance),
// unless --allow-unregistered is given. Built-in categories count as registered.
TEST_F(CliAddTest, NamesThatAreNotRegisteredMakeALineInvalid) {
    LedgerCollections ledger = StartLedger();
    // The transfer rows need a second registered account: with only one, a valid transfer could
    // not be told from one to an unknown target.
    ledger.accounts.push_back(test::MakeAccount(u"하나", 0, 1));
    const auto line = [](int day, const std::string& fields) {
        return R"({"year":2026,"month":3,"day":)" + std::to_string(day) +
               R"(,"memo":"메모","amount":1000,)" + fields + "}";
    };
    const std::string account = "등록되지 않은 계좌: ", card = "등록되지 않은 카드: ",
                      category = "등록되지 않은 분류: ";
    struct Case {
        const char* name;
        std::string fields;
        std::string reason;  // "" for added
    } cases[] = {
        {"expense, registered", R"("kind":0,"subKind":1,"category":"교통비")", ""},
        {"expense, built in", R"("kind":0,"subKind":1,"category":"기타지출")", ""},
        {"income, built in", R"("kind":0,"subKind":0,"category":"정산수입")", ""},
        {"expense, unknown", R"("kind":0,"subKind":1,"category":"외식")", category + "외식"},
        {"income, an expense category", R"("kind":0,"subKind":0,"category":"식비")",
         category + "식비"},
        {"expense, none", R"("kind":0,"subKind":1)", category + "(빈 이름)"},
        {"card, registered", R"("kind":1,"cardName":"신한","category":"식비")", ""},
        {"card, cash service", R"("kind":1,"cardName":"신한","category":"현금서비스")", ""},
        {"card, unknown card", R"("kind":1,"cardName":"현대","category":"식비")", card + "현대"},
        {"card, unknown category", R"("kind":1,"cardName":"체크","category":"급여")",
         category + "급여"},
        {"deposit, its own category",
         R"("kind":2,"subKind":0,"account":"국민","category":"현금입금")", ""},
        {"deposit, an income category",
         R"("kind":2,"subKind":0,"account":"국민","category":"급여")", ""},
        {"deposit, an expense category",
         R"("kind":2,"subKind":0,"account":"국민","category":"식비")", category + "식비"},
        {"deposit, unknown account", R"("kind":2,"subKind":0,"account":"우리","category":"급여")",
         account + "우리"},
        {"withdrawal, card payment",
         R"("kind":2,"subKind":1,"account":"국민","category":"카드결제")", ""},
        {"withdrawal, an income category",
         R"("kind":2,"subKind":1,"account":"국민","category":"급여")", category + "급여"},
        {"transfer",
         R"("kind":2,"subKind":2,"account":"국민","toAccount":"하나","category":"계좌간이체")", ""},
        {"transfer, unknown target",
         R"("kind":2,"subKind":2,"account":"국민","toAccount":"우리","category":"계좌간이체")",
         account + "우리"},
        {"transfer, another category",
         R"("kind":2,"subKind":2,"account":"하나","toAccount":"국민","category":"식비")",
         category + "식비"},
        {"balance reset", R"("kind":2,"subKind":3,"account":"하나","category":"계좌정산")", ""},
        {"balance reset, another category",
         R"("kind":2,"subKind":3,"account":"하나","category":"급여")", category + "급여"},
        {"lend by cash", R"("kind":3,"subKind":0,"counterpart":"홍길동")", ""},
        {"lend by account",
         R"("kind":3,"subKind":0,"medium":1,"account":"하나","counterpart":"김")", ""},
        {"lend by an unknown account",
         R"("kind":3,"subKind":0,"medium":1,"account":"우리","counterpart":"박")",
         account + "우리"},
        {"lend with a category", R"("kind":3,"subKind":0,"category":"식비","counterpart":"이")",
         category + "식비"},
    };
    std::vector<std::string> input;
    // Each row is booked on a day of its own, from 1 March on, so rows alike in content are no
    // duplicates of each other. The 25 rows end on the 25th; with more than 31, the last ones
    // would be refused for their date and not for their names.
    int day = 1;
    for (const Case& c : cases) input.push_back(line(day++, c.fields));

    // The same lines run twice, each time on a fresh ledger. That all of them are added with the
    // switch shows that the names were the only thing wrong with the refused ones.
    for (const bool allowed : {false, true}) {
        SCOPED_TRACE(allowed ? "allowed" : "refused");
        WriteLedger(ledger);
        std::vector<std::string> args = {"add", "--json"};
        if (allowed) args.push_back("--allow-unregistered");
        const CliRun r = Cli(args, Join(input));
        EXPECT_EQ(r.status, allowed ? 0 : 1) << r.err;
        const std::vector<json> results = JsonLines(r.out);
        ASSERT_EQ(results.size(), std::size(cases)) << r.out;
        std::size_t added = 0;
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const Case& c = cases[i];
            const bool valid = allowed || c.reason.empty();
            // Adds 1 for a line that should be stored and 0 for the others; the sum is checked
            // against the file after the loop.
            added += valid;
            EXPECT_EQ(results[i]["result"], valid ? "added" : "invalid") << c.name;
            // value() gives "" where the key is absent, so an added line is also checked for
            // carrying no reason text.
            EXPECT_EQ(results[i].value("reason", ""), valid ? "" : c.reason) << c.name;
        }
        // An invalid line changed nothing.
        EXPECT_EQ(ReadLedger().entries.size(), 1 + added);
    }

    // The text line says it too.
    WriteLedger(ledger);
    // Index 8 is the row "card, unknown card". A row inserted before it shifts the index, and the
    // expected text below would no longer fit.
    const CliRun text = Cli({"add"}, line(1, cases[8].fields) + "\n");
    EXPECT_EQ(Lines(text.out).front(), "줄 1: 잘못된 내역입니다: 등록되지 않은 카드: 현대");
}

TEST_F(CliAddTest, PlainOutputNamesEachResultAndCountsThem) {
    WriteLedger(StartLedger());
    // The reason quotes an unknown key as the other text output shows user text.
    const CliRun r = Cli({"add"}, Join({kLunch, kLunch, "[1]", R"({"\u001b[2J":1})"}));
    ASSERT_EQ(r.status, 1) << r.err;
    // The second lunch repeats the first within one call and is already a duplicate. In the last
    // line the key's escape character comes out as the four characters \x1b, so it is shown and
    // does not act on the terminal.
    EXPECT_EQ(Lines(r.out), (std::vector<std::string>{
                                "줄 1: 등록했습니다",
                                "줄 2: 동일한 데이터가 존재합니다 (같은 날 같은 내용을 둘 다 "
                                "기록하려면 메모를 다르게 적어 주십시오)",
                                "줄 3: 잘못된 내역입니다: JSON 객체가 아닙니다",
                                "줄 4: 잘못된 내역입니다: 알 수 없는 키입니다: \\x1b[2J",
                                "등록 1, 중복 1, 잘못됨 2, 저장하지 못함 0",
                            }));
    EXPECT_EQ(r.err, "");  // the duplicate's message box is the result, not a stray line
}

// The card payment dialog books less charged than computed as a negative "카드수수료"
// withdrawal: the one amount below 0 that a screen makes, so add takes it too.
TEST_F(CliAddTest, ANegativeCardFeeWithdrawalIsAdded) {
    WriteLedger(StartLedger());
    const CliRun r = Cli(
        {"add", "--json"},
        R"({"year":2026,"month":3,"day":2,"kind":2,"subKind":1,"category":"카드수수료","memo":"신한 수수료","account":"국민","amount":-300})"
        "\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(JsonLines(r.out).at(0)["result"], "added");
    const std::vector<json> listed = JsonLines(Cli({"list", "--json"}).out);
    // The starting entry of 1 March and the fee of 2 March; the later date puts the fee last,
    // where back() looks for it.
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed.back()["amount"], -300);
    EXPECT_EQ(listed.back()["category"], "카드수수료");
}

// Amounts below 0 are refused for cash, cards, loans, deposits and balance resets. The two card
// fee rows keep the category that the test above gets accepted and change what matters around it:
// one is a deposit (subKind 0 and not 1), the other a withdrawal whose fee, not its amount, is the
// wrong part.
TEST_F(CliAddTest, InvalidLinesNameTheirReasonAndChangeNothing) {
    WriteLedger(StartLedger());
    const std::vector<std::uint8_t> before = ReadBytes(DataFile());
    // Ends in a comma, so each row has to put at least one more field after it.
    const std::string date = R"("year":2026,"month":3,"day":2,)";
    // Where there is a limit, the rows sit just past it: a memo of 33 characters against 32,
    // instalment 256 against 255, billShift 3 and -3 against 2, amount 2147483648 against
    // 2147483647. The huge fee is the largest unsigned 64-bit number, which would turn into -1 if
    // it were read as signed; it has to be told as out of range, not as negative.
    struct Case {
        const char* name;
        std::string line;
        // Part of the expected reason, not all of it: "U+0000" or "subKind (0~5)" is looked for
        // inside the longer message.
        std::string reason;
    } cases[] = {
        {"bad JSON", R"({"year":2026,)", "JSON이 올바르지 않습니다"},
        {"bad UTF-8", "{\"memo\":\"\xff\"}", "JSON이 올바르지 않습니다"},
        {"not an object", "[1,2]", "JSON 객체가 아닙니다"},
        {"unknown key", "{" + date + R"("colour":1})", "알 수 없는 키입니다: colour"},
        {"number as text", "{" + date + R"("amount":"6000"})", "정수가 아닙니다: amount"},
        {"fraction", "{" + date + R"("amount":1.5})", "정수가 아닙니다: amount"},
        {"boolean", "{" + date + R"("cancelled":true})", "정수가 아닙니다: cancelled"},
        {"text as number", "{" + date + R"("memo":5})", "문자열이 아닙니다: memo"},
        {"memo of 33", "{" + date + R"("memo":")" + std::string(33, 'a') + "\"}",
         "너무 깁니다: memo (32자 이하)"},
        {"category of 16", "{" + date + R"("category":"가나다라마바사아자차카타파하가나"})",
         "너무 깁니다: category (15자 이하)"},
        {"account of 8", "{" + date + R"("account":"12345678"})",
         "너무 깁니다: account (7자 이하)"},
        {"zero character", "{" + date + R"("memo":"a\u0000b"})", "U+0000"},
        {"30 February", R"({"year":2026,"month":2,"day":30})", "없는 날짜입니다: 2026-02-30"},
        {"year 1969", R"({"year":1969,"month":12,"day":31})", "없는 날짜입니다"},
        {"month 13", R"({"year":2026,"month":13,"day":1})", "없는 날짜입니다"},
        {"no date", R"({"amount":5})", "없는 날짜입니다"},
        {"kind 4", "{" + date + R"("kind":4})", "범위를 벗어났습니다: kind (0~3)"},
        {"cash subKind 2", "{" + date + R"("kind":0,"subKind":2})",
         "범위를 벗어났습니다: subKind (0~1)"},
        {"account subKind 6", "{" + date + R"("kind":2,"subKind":6})", "subKind (0~5)"},
        {"instalment 256", "{" + date + R"("kind":1,"instalment":256})", "instalment (0~255)"},
        {"billShift 3", "{" + date + R"("kind":1,"billShift":3})", "billShift (-2~2)"},
        {"billShift -3", "{" + date + R"("kind":1,"billShift":-3})", "billShift (-2~2)"},
        {"medium 3", "{" + date + R"("kind":3,"medium":3})", "medium (0~2)"},
        {"amount past int32", "{" + date + R"("amount":2147483648})",
         "범위를 벗어났습니다: amount"},
        {"huge number", "{" + date + R"("fee":18446744073709551615})", "범위를 벗어났습니다: fee"},
        {"negative cash amount", "{" + date + R"("kind":0,"subKind":1,"amount":-1})",
         "음수입니다: amount"},
        {"negative card amount", "{" + date + R"("kind":1,"cardName":"신한","amount":-500})",
         "음수입니다: amount"},
        {"negative loan amount", "{" + date + R"("kind":3,"counterpart":"홍길동","amount":-9})",
         "음수입니다: amount"},
        {"card fee as a deposit",
         "{" + date +
             R"("kind":2,"subKind":0,"category":"카드수수료","account":"국민","amount":-100})",
         "음수입니다: amount"},
        {"negative balance reset",
         "{" + date +
             R"("kind":2,"subKind":3,"category":"계좌정산","account":"국민","amount":-100})",
         "음수입니다: amount"},
        {"negative fee",
         "{" + date + R"("kind":2,"subKind":1,"account":"국민","amount":100,"fee":-1})",
         "음수입니다: fee"},
        {"card fee with a negative fee",
         "{" + date +
             R"("kind":2,"subKind":1,"category":"카드수수료","account":"국민","amount":-100,"fee":-1})",
         "음수입니다: fee"},
        {"card with counterpart", "{" + date + R"("kind":1,"counterpart":"홍길동"})",
         "카드 내역에는 counterpart를 쓸 수 없습니다"},
        {"cash with bill date", "{" + date + R"("kind":0,"billYear":2026})",
         "카드 내역이 아니면 billYear"},
        {"impossible bill date",
         "{" + date + R"("kind":1,"billYear":2026,"billMonth":2,"billDay":30})",
         "없는 결제일입니다"},
    };
    // All rows go into one call and results are matched to rows by position. The size check
    // therefore stops the test first when a row gave no result or more than one.
    std::string input;
    for (const Case& c : cases) input += c.line + "\n";
    const CliRun r = Cli({"add", "--json"}, input);
    ASSERT_EQ(r.status, 1) << r.err;
    const std::vector<json> results = JsonLines(r.out);
    ASSERT_EQ(results.size(), std::size(cases));
    for (std::size_t i = 0; i < results.size(); ++i) {
        EXPECT_EQ(results[i]["result"], "invalid") << cases[i].name;
        EXPECT_NE(results[i].value("reason", "").find(cases[i].reason), std::string::npos)
            << cases[i].name << ": " << results[i].dump();
    }
    EXPECT_EQ(ReadBytes(DataFile()), before);
}

TEST_F(CliAddTest, ReadsAFileAndRefusesOneThatCannotBeRead) {
    // Refused before anything is opened: the fresh home gets no ledger.
    for (const std::string& bad : {(home_ / "missing.jsonl").string(), home_.path().string()}) {
        const CliRun r = Cli({"add", bad});
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
        EXPECT_NE(r.err.find(bad), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(DataFile()));
    }

    // Has to come after the loop, which checks that no ledger appears in the fresh home.
    WriteLedger(StartLedger());
    const std::filesystem::path file = home_ / "entries.jsonl";
    // A byte-order mark and Windows line ends are taken as they come from editors.
    const std::string text = "\xEF\xBB\xBF" + kLunch + "\r\n";
    test::WriteBytes(file, std::vector<std::uint8_t>(text.begin(), text.end()));
    const CliRun r = Cli({"add", file.string(), "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The whole of stdout is parsed as one document, so a second result, from a stray line end for
    // example, would make this throw.
    EXPECT_EQ(json::parse(r.out)["result"], "added");
    EXPECT_EQ(ReadLedger().entries.size(), 2u);
}

TEST_F(CliAddTest, AFailedSaveReachesStderrAndEndsNonZero) {
    WriteLedger(StartLedger());
    // Its size is handed to Cli as the limit for files the command writes. At exactly the present
    // size not one more byte fits, so the append has to fail.
    const std::vector<std::uint8_t> before = ReadBytes(DataFile());
    // The file cannot grow: the append of the new entry fails and is cut back.
    const CliRun r = Cli({"add", "--json"}, kLunch + "\n", before.size());
    EXPECT_EQ(r.status, 1);
    const json result = json::parse(r.out);
    // "result" tells that the line was accepted, "saved" whether it reached the file. A script
    // that looks at "result" alone would take this entry as stored.
    EXPECT_EQ(result["result"], "added");
    EXPECT_EQ(result["saved"], false);
    EXPECT_NE(r.err.find("저장할 수 없습니다"), std::string::npos) << r.err;
    EXPECT_EQ(ReadBytes(DataFile()), before);

    // The count line tells an entry not saved from one added.
    const CliRun text = Cli({"add"}, kLunch + "\n", before.size());
    // The failed call left the file as it was, so the same lunch is new again here and not a
    // duplicate.
    EXPECT_EQ(text.status, 1);
    EXPECT_EQ(Lines(text.out),
              (std::vector<std::string>{"줄 1: 등록했지만 저장하지 못했습니다",
                                        "등록 0, 중복 0, 잘못됨 0, 저장하지 못함 1"}));
    EXPECT_EQ(ReadBytes(DataFile()), before);
}

// The lunch of kLunch on another day of March, its line padded with spaces to length bytes.
std::string LunchOn(int day, std::size_t length = 0) {
    std::string line = kLunch;
    // 7 is the length of "day":2 with its quotes. The padding is measured after this step, so the
    // asked length also holds for a day of two digits, which makes the line a byte longer.
    line.replace(line.find("\"day\":2"), 7, "\"day\":" + std::to_string(day));
    // The spaces go in before the closing brace, where JSON allows them, so the line stays valid
    // and ends up at exactly length bytes. The comparison also guards the unsigned subtraction:
    // with the default 0 it would wrap to a huge count.
    if (line.size() < length) line.insert(line.size() - 1, length - line.size(), ' ');
    return line;
}

// The lines of one call are saved together at the end: the file is what adding them one call
// at a time makes, and a save that fails leaves every added line unsaved and the file as it was
// (not the first lines saved and the rest lost), said once.
TEST_F(CliAddTest, TheLinesOfOneCallAreSavedOnceAtTheEnd) {
    const std::string deposit =
        R"({"year":2026,"month":3,"day":4,"kind":2,"subKind":0,"account":"국민","category":"급여","memo":"이자","amount":150})";
    // The days come out of order (2, 3, 4, 1) and the fifth line repeats the first. So the single
    // save has to match the order that separate calls give, and the duplicate has to be found
    // against a line that is not in the file yet.
    const std::vector<std::string> lines = {kLunch, LunchOn(3), deposit, LunchOn(1), kLunch};

    WriteLedger(StartLedger());
    // Each call reads the file the one before it saved; the fifth is refused and leaves it alone.
    for (const std::string& line : lines) Cli({"add"}, line + "\n");
    const std::vector<std::uint8_t> oneByOne = ReadBytes(DataFile());

    WriteLedger(StartLedger());
    const std::vector<std::uint8_t> before = ReadBytes(DataFile());
    const CliRun r = Cli({"add"}, Join(lines));
    EXPECT_EQ(r.status, 1);  // the second lunch of the 2nd is a duplicate
    EXPECT_EQ(Lines(r.out).back(), "등록 4, 중복 1, 잘못됨 0, 저장하지 못함 0");
    EXPECT_EQ(ReadBytes(DataFile()), oneByOne);

    // Room for one more record only: appending the first lunch alone would fit.
    WriteLedger(StartLedger());
    const CliRun failed = Cli({"add"}, Join(lines), before.size() + sizeof(DatRecord));
    EXPECT_EQ(failed.status, 1);
    // The fifth line is still a duplicate although the first could not be saved: the check goes by
    // the entries taken in this call, not by the file. Its text is copied from the run that
    // worked, so the wording is not repeated here.
    EXPECT_EQ(Lines(failed.out),
              (std::vector<std::string>{
                  "줄 1: 등록했지만 저장하지 못했습니다", "줄 2: 등록했지만 저장하지 못했습니다",
                  "줄 3: 등록했지만 저장하지 못했습니다", "줄 4: 등록했지만 저장하지 못했습니다",
                  "줄 5: " + Lines(r.out)[4].substr(std::string("줄 5: ").size()),
                  "등록 0, 중복 1, 잘못됨 0, 저장하지 못함 4"}));
    const std::string cannot = "저장할 수 없습니다";
    const std::size_t first = failed.err.find(cannot);
    EXPECT_NE(first, std::string::npos) << failed.err;
    // Searching again from just past the first hit shows that one message stands for all four
    // lines. If there is none at all, first + 1 wraps to 0, this check passes and the one before
    // it fails.
    EXPECT_EQ(failed.err.find(cannot, first + 1), std::string::npos) << failed.err;
    EXPECT_EQ(ReadBytes(DataFile()), before);
}

// Status 0 means that no line was refused, which includes input of blank lines only. 1 means that
// the command ran but at least one line was not added, and 2 that it stopped before taking a line.
// Status 3, for a backup that failed, has a test of its own at the end.
TEST_F(CliAddTest, ExitStatusTellsAScriptWhetherEveryLineWasAdded) {
    // No folder can be made below a regular file, whatever account runs the test. Taking away
    // write permission would not do: root ignores it.
    const std::filesystem::path plainFile = home_ / "plainfile";
    test::WriteBytes(plainFile, {'x'});
    const std::string underAFile = (plainFile / "data").string();
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> lines;
        int status;
        std::string countLine;  // the last line of stdout; "" for none
        bool locked = false;
    } cases[] = {
        {"all added",
         {"add"},
         {kLunch, LunchOn(3)},
         0,
         "등록 2, 중복 0, 잘못됨 0, 저장하지 못함 0"},
        {"one duplicate",
         {"add"},
         {kLunch, kLunch},
         1,
         "등록 1, 중복 1, 잘못됨 0, 저장하지 못함 0"},
        {"one invalid", {"add"}, {kLunch, "{oops"}, 1, "등록 1, 중복 0, 잘못됨 1, 저장하지 못함 0"},
        {"all refused",
         {"add"},
         {"{oops", "[1]", R"({"colour":1})"},
         1,
         "등록 0, 중복 0, 잘못됨 3, 저장하지 못함 0"},
        {"blank lines only",
         {"add"},
         {"", "  ", "\t"},
         0,
         "등록 0, 중복 0, 잘못됨 0, 저장하지 못함 0"},
        {"- for standard input",
         {"add", "-"},
         {kLunch},
         0,
         "등록 1, 중복 0, 잘못됨 0, 저장하지 못함 0"},
        {"bad command line", {"add", "a.jsonl", "b.jsonl"}, {kLunch}, 2, ""},
        {"data folder under a file", {"--data", underAFile, "add"}, {kLunch}, 2, ""},
        {"data folder in use", {"add"}, {kLunch}, 2, "", true},
    };
    for (const Case& c : cases) {
        // Written anew for each row, since many rows add the same lunch and it would be a
        // duplicate from the second one on.
        WriteLedger(StartLedger());
        const std::vector<std::uint8_t> before = ReadBytes(DataFile());
        // Held the way a running program holds the folder.
        platform::InstanceLock lock;
        if (c.locked) {
            // Ends the test if the lock cannot be had: without it the command would simply run and
            // the row would prove nothing.
            ASSERT_TRUE(lock.Acquire(DataFolder())) << c.name;
        }
        const CliRun r = Cli(c.args, Join(c.lines));
        // Let go before the next row, which needs the folder free.
        lock.Release();
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.out << r.err;
        const std::vector<std::string> out = Lines(r.out);
        EXPECT_EQ(out.empty() ? "" : out.back(), c.countLine) << c.name;
        // Only what stops the command says anything on stderr.
        EXPECT_EQ(r.err.empty(), c.status != 2) << c.name << ": " << r.err;
        // Only status 2 promises an untouched file, as status 1 may come with lines that were
        // added. In the row with --data this looks at the fixture's own ledger, which the command
        // was told not to use.
        if (c.status == 2) {
            EXPECT_EQ(ReadBytes(DataFile()), before) << c.name;
        }
    }

    const CliRun help = Cli({"add", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("종료 상태"), std::string::npos) << help.out;
}

TEST_F(CliAddTest, OverlongAndDeeplyNestedLinesAreRefusedBeforeTheyAreParsed) {
    WriteLedger(StartLedger());
    const std::string tooLong = "줄이 너무 깁니다 (65536바이트 이하)";
    const std::string tooDeep = "JSON이 너무 깊게 중첩되어 있습니다";
    // The limit leaves out the line's ending: 65,536 bytes pass, 65,537 do not, and a carriage
    // return after 65,536 is not counted. Depth counts brackets outside of texts only, so the ten
    // inside a memo pass. An array in a key makes two levels and still gets the message about its
    // type, while an object around four arrays makes five and is too deep.
    struct Case {
        const char* name;
        std::string line;
        std::string reason;  // "" for added
    } cases[] = {
        {"64 KiB exactly", LunchOn(3, 65536), ""},
        {"64 KiB and a byte", LunchOn(4, 65537), tooLong},
        {"64 KiB and a Windows line end", LunchOn(5, 65536) + "\r", ""},
        {"a megabyte", LunchOn(6, 1 << 20), tooLong},
        {"an array in a key", R"({"memo":["점심"],"year":2026,"month":3,"day":7})",
         "문자열이 아닙니다: memo"},
        {"brackets in a text",
         R"({"year":2026,"month":3,"day":8,"category":"급여","memo":"[[[[[{{{{{"})", ""},
        {"five levels", R"({"memo":[[[[1]]]]})", tooDeep},
        {"60 KiB of brackets", std::string(60 * 1024, '['), tooDeep},
        {"a valid lunch after them", LunchOn(9), ""},
    };
    std::string input;
    for (const Case& c : cases) input += c.line + "\n";
    // A last line without its line end, too long as well.
    input += std::string(100000, '{');
    const CliRun r = Cli({"add", "--json"}, input);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<json> results = JsonLines(r.out);
    ASSERT_EQ(results.size(), std::size(cases) + 1) << r.out;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(results[i]["line"], i + 1) << c.name;
        EXPECT_EQ(results[i]["result"], c.reason.empty() ? "added" : "invalid") << c.name;
        // An empty reason is found at position 0 of any text, so for added rows this holds by
        // itself and the result above is the real check.
        EXPECT_NE(results[i].value("reason", "").find(c.reason), std::string::npos)
            << c.name << ": " << results[i].dump();
    }
    // This line is both too long and too deep. The reason given is its length, so length is judged
    // first, and the missing line end does not keep it from being reported.
    EXPECT_EQ(results.back(),
              json({{"line", std::size(cases) + 1}, {"result", "invalid"}, {"reason", tooLong}}));
    // The four added rows are the lunches of days 3, 5 and 9 and the text full of brackets on day
    // 8.
    EXPECT_EQ(ReadLedger().entries.size(), 1u + 4u);
}

TEST_F(CliAddTest, AHugeLineIsSkippedInBoundedMemoryAndTheNextOneIsAdded) {
    WriteLedger(StartLedger());
    // 32 MB of brackets, written in pieces so that this process never holds them: the peak
    // the child reports includes this process's memory at the fork.
    const std::filesystem::path in = home_ / "huge.jsonl";
    {
        std::ofstream file(in, std::ios::binary);
        // One piece of 1 MiB, written 32 times: this process holds a single MiB of the line.
        const std::string piece(1 << 20, '[');
        for (int i = 0; i < 32; ++i) file << piece;
        file << '\n' << kLunch << '\n';
    }
    // The path goes to the fixture and not into the command's arguments, so the command reads the
    // text as its standard input.
    const CliRun r = CliReading({"add", "--json"}, in);
    EXPECT_EQ(r.status, 1) << r.err;
    const std::vector<json> results = JsonLines(r.out);
    ASSERT_EQ(results.size(), 2u) << r.out;
    EXPECT_EQ(results[0]["result"], "invalid");
    EXPECT_EQ(results[0]["reason"], "줄이 너무 깁니다 (65536바이트 이하)");
    EXPECT_EQ(results[1], json({{"line", 2}, {"result", "added"}}));
    EXPECT_EQ(ReadLedger().entries.size(), 2u);
    // Printed when the test passes as well, so growth toward the bound can be seen before it is
    // reached.
    std::printf("peak memory of add over a 32 MB line: %ld KiB\n", r.peakMemoryKb);
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's shadow memory and quarantine come on top; a line read whole (32 MB and
    // its copies) still goes past this.
    constexpr long kBoundKb = 96 * 1024;
#else
    // In KiB like peakMemoryKb: 64 * 1024 is 64 MiB, twice the line's length. It has to hold what
    // is inherited at the fork as well as the command's own memory.
    constexpr long kBoundKb = 64 * 1024;
#endif
    EXPECT_LT(r.peakMemoryKb, kBoundKb);
}

TEST_F(CliAddTest, AnEntrySavedWhoseBackupCannotBeWrittenIsToldSoAndEndsWithStatus3) {
    WriteLedger(StartLedger());
    const std::filesystem::path backupFolder = MirrorIntoABlockedFolder();
    const std::string message =
        "저장했지만 백업 파일 " + (backupFolder / "Money.Bak").string() + "에 쓸 수 없습니다";

    const CliRun asJson = Cli({"add", "--json"}, kLunch + "\n");
    // A status apart from 1 lets a script tell a failed backup, after which the entry is stored,
    // from a failed save, after which it is not.
    EXPECT_EQ(asJson.status, 3) << asJson.err;
    const json result = json::parse(asJson.out);
    EXPECT_EQ(result["result"], "added");
    EXPECT_EQ(result["saved"], true);
    EXPECT_EQ(result["backup"], false);
    EXPECT_NE(asJson.err.find(message), std::string::npos) << asJson.err;
    EXPECT_EQ(ReadLedger().entries.size(), 2u);  // Money.Dat holds it: a retry is a duplicate

    const std::string dinner =
        R"({"year":2026,"month":3,"day":3,"kind":0,"subKind":1,"category":"식비","memo":"저녁","amount":8000})";
    // A refused line (the duplicate) counts before the backup: status 1.
    const CliRun asText = Cli({"add"}, kLunch + "\n" + dinner + "\n");
    EXPECT_EQ(asText.status, 1) << asText.err;
    // The dinner is counted as added and not as unsaved, since Money.Dat holds it; only its own
    // line tells about the backup.
    EXPECT_EQ(Lines(asText.out), (std::vector<std::string>{
                                     "줄 1: 동일한 데이터가 존재합니다 (같은 날 같은 내용을 둘 다 "
                                     "기록하려면 메모를 다르게 적어 주십시오)",
                                     "줄 2: 등록해 저장했지만 백업 파일에 쓰지 못했습니다",
                                     "등록 1, 중복 1, 잘못됨 0, 저장하지 못함 0",
                                 }));
    // The starting entry, the lunch of the first call and the dinner.
    EXPECT_EQ(ReadLedger().entries.size(), 3u);

    // Once the folder is there, the next save writes the backup whole.
    std::filesystem::remove(backupFolder);
    // The same path now becomes a real folder. No setting is changed, so the next call shows that
    // the backup recovers without being set up again.
    std::filesystem::create_directory(backupFolder);
    const std::string later =
        R"({"year":2026,"month":3,"day":4,"kind":0,"subKind":1,"category":"식비","memo":"간식","amount":900})";
    const CliRun fixed = Cli({"add"}, later + "\n");
    EXPECT_EQ(fixed.status, 0) << fixed.err;
    // The two entries before this one were saved while the backup could not be written. Equal
    // bytes show that it now holds them too, and not just what the last save added.
    EXPECT_EQ(ReadBytes(backupFolder / "Money.Bak"), ReadBytes(DataFile()));
}

}  // namespace
}  // namespace kov
