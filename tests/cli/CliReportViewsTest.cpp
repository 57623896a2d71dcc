// kovarin-cli assets and settlement: the report screens' rows as text and JSON, their
// defaults, and the dates they refuse.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>

#include "CliFixture.h"
#include "tests/model/ReportFixtures.h"

namespace kov {
namespace {

using nlohmann::json;
using test::CliRun;
using test::EntryMaker;
using test::InitialWallet;
using test::Lines;

using CliReportViewsTest = test::CliFixture;

// The wallet set to 50,000 on 1 May, 10,000 spent on 20 May; 국민 (in the total) gets
// 100,000, 적금 (outside it) 30,000; a credit card purchase of 90,000 in three instalments on
// 2 May pays 30,000 on each 25th from May on.
LedgerCollections AssetLedger() {
    LedgerCollections l;
    l.incomeCategories.names = {u"급여"};
    l.expenseCategories.names = {u"식비"};
    // The stored balances equal what the deposits below add up to. The last argument puts 국민 in
    // the total balance and leaves 적금 out of it, which is why total balance and total assets
    // differ by 30,000 in the tests.
    l.accounts = {test::MakeAccount(u"국민", 100000, 1), test::MakeAccount(u"적금", 30000, 0)};
    // Payment is on the 25th and purchases are collected from the 9th to the 8th, so the purchase
    // of 2 May still falls in the window that closes on 8 May and its first instalment is due on
    // 25 May.
    l.cards = {test::MakeCard(u"신용", 0, 25, 9, 8, 9, 8)};
    l.entries = {
        InitialWallet(50000, {2006, 5, 1}),
        EntryMaker(kCard, 0, 90000, {2006, 5, 2}).Card(u"신용").Category(u"식비").Instalments(3),
        EntryMaker(kAccount, 0, 100000, {2006, 5, 3}).Category(u"급여").Account(u"국민"),
        EntryMaker(kAccount, 0, 30000, {2006, 5, 4}).Category(u"급여").Account(u"적금"),
        EntryMaker(kCash, 1, 10000, {2006, 5, 20}).Category(u"식비"),
    };
    return l;
}

TEST_F(CliReportViewsTest, AssetsAsText) {
    WriteLedger(AssetLedger());
    const std::vector<std::uint8_t> before = test::ReadBytes(DataFile());
    // 25 May is itself a payment day. The instalment due that day no longer counts as still to
    // come, and the next one, on 25 June, lies past the horizon of 26 May, so the expected
    // spending is "-".
    const CliRun r = Cli({"assets", "--at", "2006-05-25", "--period", "week"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Changes are measured against the balance a week earlier: the wallet held 50,000 on 18 May
    // and 40,000 after the spending of 20 May, hence ▼10,000. The total balance is 40,000 +
    // 100,000, and the total assets add the 30,000 of 적금. The forecast rows start from the total
    // balance, not from the assets.
    EXPECT_EQ(Lines(r.out), (std::vector<std::string>{
                                "자산 보고서  2006-05-25  주",
                                "비교일  2006-05-18  예상 기한  2006-05-26",
                                "",
                                " 내지갑  ▼10,000  40,000",
                                " 국민  -  100,000",
                                " 적금  -  30,000",
                                "",
                                " 총 잔액  ▼10,000  140,000",
                                " 총 자산  ▼10,000  170,000",
                                "",
                                "주말 예상지출  -  140,000",
                                "주말 예상수입  -  140,000",
                            }));
    // A report writes nothing, not even the purchase's bill date.
    EXPECT_EQ(test::ReadBytes(DataFile()), before);
}

TEST_F(CliReportViewsTest, AssetsAsJson) {
    WriteLedger(AssetLedger());
    // The period is accepted under its Korean name and comes back as "quarter". The comparison day
    // is three months back, and the horizon is the last day of the calendar quarter.
    const CliRun r = Cli({"assets", "--at", "2006-05-20", "--period", "분기", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const json doc = json::parse(r.out);
    EXPECT_EQ(doc["date"], "2006-05-20");
    EXPECT_EQ(doc["period"], "quarter");
    EXPECT_EQ(doc["compareDate"], "2006-02-20");
    EXPECT_EQ(doc["horizon"], "2006-06-30");
    // On 20 February the ledger had no entries yet, so each change is the whole figure. The wallet
    // shows 40,000 because the spending dated 20 May already counts on that day.
    const json rows = json::parse(R"([
        {"cells": [" 내지갑", "40,000", "40,000"], "icons": [0, 9, null]},
        {"cells": [" 국민", "100,000", "100,000"], "icons": [1, 9, null]},
        {"cells": [" 적금", "30,000", "30,000"], "icons": [2, 9, null]}])");
    EXPECT_EQ(doc["rows"], rows);
    const json totals = json::parse(R"([
        {"cells": [" 총 잔액", "140,000", "140,000"], "icons": [null, 9, null]},
        {"cells": [" 총 자산", "170,000", "170,000"], "icons": [null, 9, null]}])");
    EXPECT_EQ(doc["totals"], totals);
    // The May and June instalments fall after the day and by the quarter's end.
    const json forecast = json::parse(R"([
        {"cells": ["분기말 예상지출", "60,000", "80,000"], "icons": [null, null, null]},
        {"cells": ["분기말 예상수입", "-", "80,000"], "icons": [null, null, null]}])");
    // Two instalments of 30,000 make the 60,000; the third, on 25 July, is past 30 June. The last
    // column is a running figure: 140,000 - 60,000 = 80,000, which the income row carries on
    // unchanged because no income is expected.
    EXPECT_EQ(doc["forecast"], forecast);
}

// 국민 passes 2^31 and 2^32 won in the autumn of 2024 and comes back by December's end (a file
// written directly: adding refuses such entries). The asset report, balances --at and the
// passbook agree at every month's end.
TEST_F(CliReportViewsTest, AssetsBalancesAndPassbookAgreePastTheInt32Range) {
    LedgerCollections l;
    l.incomeCategories.names = {u"급여"};
    l.expenseCategories.names = {u"식비"};
    // The stored balance is where the entries end: 1,500,000,000 + 1,500,000,000 + 1,200,000,000 -
    // 2,100,000,000 = 2,100,000,000.
    l.accounts = {test::MakeAccount(u"국민", 2100000000, 1)};
    // Each amount fits a signed 32-bit integer by itself; only their running sum does not.
    // Sub-kind 0 pays in and 1 takes out.
    const auto bank = [](int sub, std::int32_t amount, Date date) {
        return EntryMaker(kAccount, sub, amount, date).Category(u"급여").Account(u"국민");
    };
    l.entries = {bank(0, 1500000000, {2024, 10, 5}), bank(0, 1500000000, {2024, 11, 5}),
                 bank(0, 1200000000, {2024, 12, 5}), bank(1, 2100000000, {2024, 12, 20})};
    WriteLedger(l);
    // The balance is kept in two forms, since the asset report and the passbook print it with
    // thousands separators while balances --json gives a plain number. At the end of November a
    // signed 32-bit sum would wrap to -1,294,967,296 instead of 3,000,000,000, so the middle row
    // is the one that catches a narrow type.
    const struct {
        const char* at;
        const char* month;
        const char* shown;
        std::int64_t balance;
    } cases[] = {
        {"2024-10-31", "2024-10", "1,500,000,000", 1500000000},
        {"2024-11-30", "2024-11", "3,000,000,000", 3000000000},
        {"2024-12-31", "2024-12", "2,100,000,000", 2100000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        const CliRun assets = Cli({"assets", "--at", c.at, "--json"});
        ASSERT_EQ(assets.status, 0) << assets.err;
        // Row 0 is the wallet, listed even without cash entries, so 국민 is row 1. Cell 2 is the
        // figure, after the label and the change.
        EXPECT_EQ(json::parse(assets.out)["rows"][1]["cells"][2], c.shown);
        const CliRun balances = Cli({"balances", "--at", c.at, "--json"});
        ASSERT_EQ(balances.status, 0) << balances.err;
        EXPECT_EQ(json::parse(balances.out)["accounts"][0]["balance"], c.balance);
        // The passbook starts with the month of the first entry, so its closing line must equal
        // the balance on the last day of c.month.
        const CliRun passbook = Cli({"passbook", "국민", "--from", "2024-10", "--to", c.month});
        ASSERT_EQ(passbook.status, 0) << passbook.err;
        // Calling back() on an empty vector is undefined, so the test has to stop here if nothing
        // was printed.
        ASSERT_FALSE(Lines(passbook.out).empty());
        EXPECT_EQ(Lines(passbook.out).back(), std::string("    ") + c.shown);
    }
}

// April and May 2006 (start day 25 set in the registry): salary, a credit purchase, a card
// payment and a cash loan in the settlement month from 25 April to 24 May.
LedgerCollections SettleLedger() {
    LedgerCollections l;
    l.incomeCategories.names = {u"급여"};
    l.expenseCategories.names = {u"식비", u"교통비"};
    l.accounts = {test::MakeAccount(u"국민", 0, 1)};
    l.cards = {test::MakeCard(u"신용", 0, 25, 9, 8, 9, 8)};
    // The dates sit on the edges of the settlement month: the salary of 25 April is on its first
    // day and the loan of 24 May on its last. The salary of 10 April belongs to the month before
    // and supplies the figures that the changes are measured against.
    l.entries = {
        InitialWallet(200000, {2006, 3, 1}),
        EntryMaker(kAccount, 0, 2500000, {2006, 4, 10}).Category(u"급여").Account(u"국민"),
        EntryMaker(kAccount, 0, 3000000, {2006, 4, 25}).Category(u"급여").Account(u"국민"),
        EntryMaker(kCard, 0, 50000, {2006, 5, 2}).Card(u"신용").Category(u"교통비"),
        EntryMaker(kAccount, 1, 40000, {2006, 5, 10}).Category(u"카드결제").Account(u"국민"),
        EntryMaker(kLoan, 0, 100000, {2006, 5, 24}).Counterpart(u"홍길동"),
        EntryMaker(kCash, 1, 5000, {2006, 5, 25}).Category(u"식비"),  // June's month
    };
    return l;
}

// The value is hexadecimal: 0x19 is 25.
const std::string kStartDay25 = "[Software\\Kovarin]\n\"ViewSettleStartDay\"=dword:00000019\n";

TEST_F(CliReportViewsTest, SettlementAsTextAndJson) {
    WriteRegistry(kStartDay25);
    WriteLedger(SettleLedger());
    // A settlement month is named after the calendar month it starts in, so 2006-04 runs on into
    // May.
    const CliRun text = Cli({"settlement", "--month", "2006-04"});
    ASSERT_EQ(text.status, 0) << text.err;
    // The balance adds up from the rows above it: 2,950,000 + 2,700,000 - 40,000 + 0 + 50,000 -
    // 100,000 = 5,560,000. The credit purchase is added back because it counts as spending before
    // money leaves an account. The month before ended on 200,000 + 2,500,000 = 2,700,000, which is
    // both the amount carried over and the base of the change of 2,860,000. The card payment row
    // shows ▲ for a larger payment although its figure is negative, while the loan row shows ▼.
    EXPECT_EQ(Lines(text.out), (std::vector<std::string>{
                                   "결산 보고서  2006년 4월 25일 - 2006년 5월 24일",
                                   "",
                                   "당월 수입  ▲500,000  3,000,000",
                                   " 급여  ▲500,000  3,000,000",
                                   "당월 지출  ▲50,000  50,000",
                                   " 교통비  ▲50,000  50,000",
                                   "당월 손익  ▲450,000  2,950,000",
                                   " 전월이월금  ▲2,500,000  +2,700,000",
                                   " 카드결제금  ▲40,000  -40,000",
                                   " 계좌이체금  -  0",
                                   " 신용거래금  ▲50,000  +50,000",
                                   " 대차금  ▼100,000  -100,000",
                                   "당월 잔액  ▲2,860,000  5,560,000",
                               }));

    const CliRun r = Cli({"settlement", "--month", "2006-04", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const json doc = json::parse(r.out);
    EXPECT_EQ(doc["month"], "2006-04");
    EXPECT_EQ(doc["startDay"], 25);
    EXPECT_EQ(doc["period"], "2006-04-25..2006-05-24");
    // Stops the test before the fixed indexes below could run past the rows: income and its
    // category, spending and its category, the result, five rows that explain the balance, and the
    // balance.
    ASSERT_EQ(doc["rows"].size(), 11u);
    EXPECT_EQ(doc["rows"][0], json::parse(R"({"label": "당월 수입", "change": "500,000",
        "figure": "3,000,000", "icon": 0, "background": "#c8c8ff", "color": "#000000"})"));
    // A row with nothing in either month has no icon, "-" for its change and grey text.
    EXPECT_EQ(doc["rows"][7], json::parse(R"({"label": " 계좌이체금", "change": "-",
        "figure": "0", "icon": null, "background": "#ffffff", "color": "#808080"})"));
    EXPECT_EQ(doc["rows"][9]["icon"], 1);
    EXPECT_EQ(doc["rows"][10]["background"], "#ffebb1");
    // The text lines are the JSON rows.
    for (std::size_t i = 0; i < 11; ++i) {
        const json& row = doc["rows"][i];
        // A null icon equals neither number, so an unchanged row gets no arrow.
        const std::string arrow = row["icon"] == 0 ? "▲" : row["icon"] == 1 ? "▼" : "";
        // The text has its heading and a blank line before the rows, hence i + 2.
        EXPECT_EQ(Lines(text.out)[i + 2], row["label"].get<std::string>() + "  " + arrow +
                                              row["change"].get<std::string>() + "  " +
                                              row["figure"].get<std::string>());
    }
}

// The ledger's first month, with its opening balances set by 계좌 정산 (초기잔고): the
// balance carried over holds them, so that rows 5 to 9 explain 당월 잔액.
TEST_F(CliReportViewsTest, SettlementOfTheMonthTheOpeningBalancesWereSetIn) {
    LedgerCollections l;
    l.incomeCategories.names = {u"급여"};
    l.expenseCategories.names = {u"식비"};
    l.accounts = {test::MakeAccount(u"국민", 0, 1), test::MakeAccount(u"우리", 0, 1)};
    l.entries = {
        EntryMaker(kAccount, 0, 2000000, {2005, 11, 10}).Category(u"급여").Account(u"국민"),
        EntryMaker(kCash, 1, 61900, {2005, 11, 15}).Category(u"식비"),
    };
    WriteLedger(l);
    // The opening balances go in through the command itself, after entries with later dates are
    // already in the file. The first pair names its type so that the type of the list can be
    // deduced.
    for (const auto& [name, amount] : {std::pair{"국민", "3000000"}, {"우리", "300000"}}) {
        const CliRun set = Cli(
            {"account", "settle", name, "--initial", "--amount", amount, "--date", "2005-11-01"});
        ASSERT_EQ(set.status, 0) << set.err;
    }
    const CliRun r = Cli({"settlement", "--month", "2005-11"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    // Guards begin() + 6 below. The six lines skipped are the heading, the blank line, and income
    // and spending with one category each.
    ASSERT_EQ(lines.size(), 13u);
    // The 3,000,000 + 300,000 are dated on the first day of this very month, yet appear as carried
    // over and not as income. With the result, 2,000,000 - 61,900 = 1,938,100, they give
    // 5,238,100. Nothing precedes this month, so each change equals its figure.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 6, lines.end()),
              (std::vector<std::string>{
                  "당월 손익  ▲1,938,100  1,938,100",
                  " 전월이월금  ▲3,300,000  +3,300,000",
                  " 카드결제금  -  0",
                  " 계좌이체금  -  0",
                  " 신용거래금  -  0",
                  " 대차금  -  0",
                  "당월 잔액  ▲5,238,100  5,238,100",
              }));
}

// Gives the local date as YYYY-MM-DD, so that it compares directly with the date in the JSON.
std::string TodayIso() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

// Without options the reports are those the screens open with: today with "월", and the
// settlement month that holds today (the month before while today is before its first day).
TEST_F(CliReportViewsTest, DefaultsAreWhatTheScreensOpenWith) {
    WriteLedger(AssetLedger());
    const std::string today = TodayIso();
    const CliRun assets = Cli({"assets", "--json"});
    ASSERT_EQ(assets.status, 0) << assets.err;
    const json a = json::parse(assets.out);
    if (a["date"] != today) GTEST_SKIP() << "the day changed during the test";
    EXPECT_EQ(a["period"], "month");

    const int day = std::stoi(today.substr(8, 2));
    // Tries a start day that has always been reached, one that is today and one that is tomorrow.
    // On the 14th these are 1, 14 and 15, which give this month twice and then the month before.
    // The cap keeps the value at 30, which stands for the last day of the month.
    for (int startDay : {1, std::min(day, 30), std::min(day + 1, 30)}) {
        char hex[16];
        // A registry dword is written as eight hexadecimal digits, so start day 15 becomes
        // 0000000f.
        std::snprintf(hex, sizeof hex, "%08x", startDay);
        WriteRegistry("[Software\\Kovarin]\n\"ViewSettleStartDay\"=dword:" + std::string(hex) +
                      "\n");
        const CliRun r = Cli({"settlement", "--json"});
        ASSERT_EQ(r.status, 0) << r.err;
        const json s = json::parse(r.out);
        int year = std::stoi(today.substr(0, 4)), month = std::stoi(today.substr(5, 2));
        // This month's period starts on the start day, the last day of a shorter month, and
        // the last day for 말일 (30).
        const int days = DaysInMonth(year, month);
        // Start day 29 in a February of 28 days becomes 28, while 30 in a month of 31 days becomes
        // 31.
        const int firstDay = startDay == 30 ? days : std::min(startDay, days);
        // The month is lowered only if the first comparison holds, because && stops there
        // otherwise. From January it reaches 0 and turns into December of the year before.
        if (day < firstDay && --month == 0) month = 12, --year;
        char expected[8];
        std::snprintf(expected, sizeof expected, "%04d-%02d", year, month);
        EXPECT_EQ(s["month"], expected) << "start day " << startDay;
        EXPECT_EQ(s["startDay"], startDay);
    }
}

// Status 1 goes with a value that is no usable date or month, and 2 with a word outside the
// option's fixed choices. A month needs both digits, and 1969-12-31 is refused although it is a
// real day.
TEST_F(CliReportViewsTest, BadDatesAreRefused) {
    WriteLedger(AssetLedger());
    const struct {
        std::vector<std::string> args;
        int status;
        const char* says;
    } cases[] = {
        {{"assets", "--at", "2006-02-30"}, 1, "잘못된 날짜입니다: 2006-02-30"},
        {{"assets", "--at", "2006/05/01"}, 1, "잘못된 날짜입니다: 2006/05/01"},
        {{"assets", "--at", "1969-12-31", "--json"}, 1, "잘못된 날짜입니다: 1969-12-31"},
        {{"settlement", "--month", "2006-13"}, 1, "잘못된 달입니다: 2006-13"},
        {{"settlement", "--month", "2006-5", "--json"}, 1, "잘못된 달입니다: 2006-5"},
        {{"assets", "--period", "year"}, 2, "--period는 week, month, quarter 중 하나입니다"},
    };
    for (const auto& c : cases) {
        // args[2] is the option's value in every row, so a new case needs at least three
        // arguments.
        SCOPED_TRACE(c.args[2]);
        const CliRun r = Cli(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // The message goes to standard error alone, also with --json, so a program reading the
        // output gets nothing to parse.
        EXPECT_EQ(r.out, "");
    }
}

}  // namespace
}  // namespace kov
