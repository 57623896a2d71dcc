// kovarin-cli view, cards and passbook: the rows of the screens as text and as JSON, the
// settings that change them, the opening period and the refused ones.
#include <ctime>
#include <nlohmann/json.hpp>

#include "CliFixture.h"
#include "settings/SettingNames.h"

namespace kov {
namespace {

using nlohmann::json;
using test::CliRun;
using test::EntryMaker;
using test::Lines;

using CliViewTest = test::CliFixture;
using Strings = std::vector<std::string>;

// 신한 pays on the 25th for purchases from the 9th to the 8th; 체크 pays from 국민 at once.
LedgerCollections ViewLedger() {
    LedgerCollections l;
    l.incomeCategories.names = {u"급여"};
    l.expenseCategories.names = {u"식비"};
    l.accounts = {test::MakeAccount(u"국민", 0)};
    l.cards = {test::MakeCard(u"신한", 0, 25, 9, 8, 9, 8),
               test::MakeCard(u"체크", 1, 0, 0, 0, 0, 0, u"국민")};
    // The figures in the tests below follow from these six entries. The opening balance lies in
    // April, so a view of May leaves it out while the passbook of May still starts from it. The
    // last entry has a fee, which counts as an expense although the entry itself is income.
    l.entries = {
        EntryMaker(kAccount, 3, 100000, {2026, 4, 30}).Account(u"국민").Memo(u"초기잔고"),
        EntryMaker(kCash, 0, 3000000, {2026, 5, 1}).Category(u"급여").Memo(u"월급"),
        EntryMaker(kCash, 1, 4500, {2026, 5, 1}).Category(u"식비").Place(u"식당").Memo(u"점심"),
        EntryMaker(kCard, 0, 100000, {2026, 5, 10})
            .Card(u"신한")
            .Category(u"식비")
            .Memo(u"TV")
            .Instalments(3),
        EntryMaker(kCard, 0, 30000, {2026, 5, 12}).Card(u"체크").Category(u"식비").Memo(u"커피"),
        EntryMaker(kAccount, 0, 50000, {2026, 5, 20}).Account(u"국민").Category(u"급여").Fee(500),
    };
    return l;
}

TEST_F(CliViewTest, BasicViewAsTextAndJson) {
    WriteLedger(ViewLedger());
    const CliRun text = Cli({"view", "--from", "2026-05", "--to", "2026-05"});
    ASSERT_EQ(text.status, 0) << text.err;
    // Brief: date, text and amount; then the totals list.
    EXPECT_EQ(Lines(text.out),
              (Strings{"05.01  월급  3,000,000", "05.01  점심  4,500", "05.10  TV  100,000",
                       "05.12  커피  30,000", "05.20  국민  50,000", "조회기간 총 수입  3,050,000",
                       "조회기간 총 지출  135,000"}));
    const CliRun detailed = Cli({"view", "--from", "2026-05", "--to", "2026-05", "--detailed"});
    ASSERT_EQ(detailed.status, 0) << detailed.err;
    // Columns are joined by two spaces, so an empty one shows as four in a row: the fee is missing
    // here, and the place is missing in the entry of the 20th below.
    EXPECT_EQ(Lines(detailed.out)[1], "05.01  식비  식당  점심    4,500");
    EXPECT_EQ(Lines(detailed.out)[4], "05.20  급여    국민  500  50,000");

    const CliRun r = Cli({"view", "--from", "2026-05", "--to", "2026-05", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const json doc = json::parse(r.out);
    ASSERT_EQ(doc["rows"].size(), 5u);
    // JSON gives all seven cells, whereas the brief text leaves out the category, place and fee,
    // whose widths are 0 here. A script can therefore read the category without asking for the
    // detailed view.
    EXPECT_EQ(doc["rows"][0], json({{"cells", {"", "05.01", "급여", "", "월급", "", "3,000,000"}},
                                    {"look", 1},
                                    {"amountColour", 1},
                                    {"icon", 0},
                                    {"textIcon", 0}}));
    EXPECT_EQ(doc["rows"][2]["icon"], 24);  // the first card of the register
    // The entry has no memo, so the account's name stands in the text column.
    EXPECT_EQ(doc["rows"][4]["cells"][4], "국민");
    EXPECT_EQ(doc["rows"][4]["textIcon"], 4);
    // Income is 3,000,000 + 50,000. Expense is 4,500 + 100,000 + 30,000 + 500: the purchase in
    // three instalments counts whole in the month it was made, and the bank fee is included.
    EXPECT_EQ(doc["totals"], json({{"income", 3050000}, {"expense", 135000}}));
    EXPECT_EQ(doc["widths"], json({20, 50, 0, 0, 98, 0, 70}));
}

TEST_F(CliViewTest, ByCategoryAndKinds) {
    WriteLedger(ViewLedger());
    const CliRun r = Cli({"view", "--from", "2026-05", "--to", "2026-05", "--by-category",
                          "--kinds", "cash,account", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const json doc = json::parse(r.out);
    // Grouped rows carry their sums in rows of their own, so there is no separate totals object.
    EXPECT_FALSE(doc.contains("totals"));
    EXPECT_EQ(doc["widths"], json({0, 168, 70}));
    Strings texts;
    for (const json& row : doc["rows"]) texts.push_back(row["cells"][1]);
    // The deposit of the 20th appears twice, once under its category and once under the group for
    // bank fees, because its fee is reported as an expense of its own. Leaving card out of the
    // kinds removes both card purchases from 식비.
    EXPECT_EQ(texts, (Strings{"급여", "05.01 월급", "05.20 입:국민", "합계", "식비", "05.01 점심",
                              "합계", "은행수수료", "05.20 입:국민", "합계"}));
    // The look tells the kinds of row apart: 2 is the heading of a group and 4 its sum. Row 3 is
    // the sum of the first group, after its heading and two entries.
    EXPECT_EQ(doc["rows"][0]["look"], 2);
    EXPECT_EQ(doc["rows"][3]["look"], 4);

    const CliRun text =
        Cli({"view", "--from", "2026-05", "--to", "2026-05", "--by-category", "--kinds", "card"});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(Lines(text.out),
              (Strings{"식비", "05.10 TV  100,000", "05.12 커피  30,000", "합계  130,000"}));
}

TEST_F(CliViewTest, SettingsFromTheRegistryChangeTheRows) {
    WriteLedger(ViewLedger());
    std::filesystem::create_directories(RegistryFile().parent_path());
    {
        // The key lives in a block of its own, so it is destroyed before the tool is started and
        // reads the same file.
        auto key = platform::RegistryKey::OpenOrCreate(RegistryFile(), kSettingsKey);
        ASSERT_TRUE(key);
        ASSERT_EQ(key->WriteNumber(kov::setting::kViewIcon, 0), 0);
        ASSERT_EQ(key->WriteNumber(kov::setting::kViewColorExpense, 1), 0);
    }
    const CliRun r = Cli({"view", "--from", "2026-05", "--to", "2026-05", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const json doc = json::parse(r.out);
    // Without icons their column shrinks from 20 to 0 and the text column takes over the space, 98
    // + 20 = 118, so the row stays 238 wide.
    EXPECT_EQ(doc["widths"], json({0, 50, 0, 0, 118, 0, 70}));
    EXPECT_EQ(doc["rows"][1]["amountColour"], 3);  // an expense in red
}

// With the colour of expenses on, an amount is red only where it is an expense: a transfer's
// or a withdrawal to cash's fee does not make its amount one.
TEST_F(CliViewTest, AFeeAloneDoesNotColourTheAmountAsAnExpense) {
    LedgerCollections l = ViewLedger();
    l.accounts.push_back(test::MakeAccount(u"우리", 0));
    // All three entries get the same fee of 500, so the fee cannot be what makes their colours
    // differ.
    const auto bank = [](int subKind, std::u16string_view category, std::int32_t amount) {
        return EntryMaker(kAccount, subKind, amount, {2026, 6, 2})
            .Category(category)
            .Account(u"국민")
            .Fee(500);
    };
    // A transfer, a withdrawal to cash and a withdrawal spent under an expense category, in this
    // order. The last two share the same sub-kind, so the category has to decide between them.
    l.entries = {bank(2, u"계좌이체", 100000).ToAccount(u"우리"), bank(1, u"현금출금", 300000),
                 bank(1, u"식비", 20000)};
    WriteLedger(l);
    WriteRegistry("[Software\\Kovarin]\n\"ViewColorExpense\"=dword:00000001\n");
    const CliRun r = Cli({"view", "--from", "2026-06", "--to", "2026-06", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const json doc = json::parse(r.out);
    std::vector<int> colours;
    for (const json& row : doc["rows"]) colours.push_back(row["amountColour"]);
    // Colour 3 is the red of an expense; 0 leaves the amount as it is. The transfer and the cash
    // withdrawal merely move money, whatever their fee.
    EXPECT_EQ(colours, (std::vector<int>{0, 0, 3}));
}

TEST_F(CliViewTest, CardsByPurchaseAndByPaymentDate) {
    WriteLedger(ViewLedger());
    // Taken before the first run, so the comparison at the end covers both ways of listing the
    // cards.
    const std::vector<std::uint8_t> stored = test::ReadBytes(DataFile());
    const CliRun purchase = Cli({"cards", "--from", "2026-05", "--to", "2026-05"});
    ASSERT_EQ(purchase.status, 0) << purchase.err;
    // A purchase takes two lines: date, memo and first payment date, then card, instalments and
    // amount. 10 May falls in the period from 9 May to 8 June, which is paid on 25 June. The debit
    // card has no payment date to work out and shows 당일.
    EXPECT_EQ(Lines(purchase.out), (Strings{"05.10  TV  06.25", "신한  3개월  100,000",
                                            "05.12  커피  당일", "체크    30,000"}));
    const CliRun payment =
        Cli({"cards", "--from", "2026-06", "--to", "2026-08", "--by-payment", "--json"});
    ASSERT_EQ(payment.status, 0) << payment.err;
    const json doc = json::parse(payment.out);
    // Nine rows are three months of three rows: a heading, the instalment and the sum. The debit
    // purchase is absent, as it was paid in May.
    ASSERT_EQ(doc["rows"].size(), 9u);
    EXPECT_EQ(doc["rows"][0], json({{"cells", {"", "26년 6월 25일 신한", ""}},
                                    {"background", "#c8c8c8"},
                                    {"text", "#000000"}}));
    // 100,000 does not divide by three, and the remainder goes to the first instalment: 33,334 +
    // 33,333 + 33,333 gives back the full price. Row 5 is the sum for July, the first month with
    // the smaller share.
    EXPECT_EQ(doc["rows"][1]["cells"], json({"", "05.10  TV (3)", "33,334"}));
    EXPECT_EQ(doc["rows"][1]["background"], "#ffffff");
    EXPECT_EQ(
        doc["rows"][2],
        json({{"cells", {"", "", "33,334"}}, {"background", "#ffebb1"}, {"text", "#000000"}}));
    EXPECT_EQ(doc["rows"][5]["cells"][2], "33,333");
    EXPECT_EQ(doc["widths"], json({0, 168, 70}));
    // The copies were billed: no bill date reached the file.
    EXPECT_EQ(test::ReadBytes(DataFile()), stored);
}

TEST_F(CliViewTest, PassbookAsTextAndJson) {
    WriteLedger(ViewLedger());
    const CliRun text = Cli({"passbook", "국민", "--from", "2026-05", "--to", "2026-05"});
    ASSERT_EQ(text.status, 0) << text.err;
    // Each movement is followed by a line with the balance after it. The opening 100,000 from
    // April is carried in, the debit card purchase takes it to 70,000, and the deposit of 50,000
    // less its fee of 500 makes 119,500. The purchase on the other card is not drawn from this
    // account in May, so it is missing.
    EXPECT_EQ(Lines(text.out), (Strings{"05.12  출금:체크 커피  30,000", "    70,000",
                                        "05.20  입금  49,500", "    119,500"}));
    const CliRun r = Cli({"passbook", "국민", "--from", "2026-04", "--to", "2026-05", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const json doc = json::parse(r.out);
    // Three movements with two rows each, so even rows hold a movement and odd ones its balance.
    // The text colours below follow the movement: green for the opening balance, red for a
    // withdrawal, blue for a deposit, while the balance is black.
    ASSERT_EQ(doc["rows"].size(), 6u);
    EXPECT_EQ(doc["rows"][0], json({{"cells", {"", "04.30", "초기잔고", "100,000"}},
                                    {"background", "#ffffff"},
                                    {"text", "#008000"}}));
    EXPECT_EQ(doc["rows"][2]["text"], "#ff0000");
    EXPECT_EQ(doc["rows"][2]["background"], "#c8c8c8");
    EXPECT_EQ(doc["rows"][3]["text"], "#000000");
    EXPECT_EQ(doc["rows"][4]["text"], "#0000ff");
    EXPECT_EQ(doc["widths"], json({0, 45, 123, 70}));
}

TEST_F(CliViewTest, RefusedQueriesSayWhyAndPrintNothing) {
    WriteLedger(ViewLedger());
    const std::string badPeriod = "kovarin-cli: 조회기간이 잘못되었습니다.\n";
    // Status 1 is for a well-formed request that is refused, 2 for options that are malformed or
    // do not go together. The reversed periods include 2027-01 to 2026-12 and 2026-06-01 to
    // 2026-05-31, where comparing the month or the day alone would find them in order.
    struct Case {
        Strings args;
        int status;
        std::string err;
    } cases[] = {
        {{"view", "--from", "2026-06", "--to", "2026-05"}, 1, badPeriod},
        {{"view", "--from", "2027-01", "--to", "2026-12", "--by-category", "--json"}, 1, badPeriod},
        {{"cards", "--from", "2026-06", "--to", "2026-05", "--by-payment"}, 1, badPeriod},
        {{"passbook", "국민", "--from", "2026-06", "--to", "2026-05", "--json"}, 1, badPeriod},
        {{"list", "--from", "2026-05-02", "--to", "2026-05-01"}, 1, badPeriod},
        {{"list", "--from", "2026-06-01", "--to", "2026-05-31", "--json"}, 1, badPeriod},
        {{"passbook", "없는계좌", "--from", "2026-05", "--to", "2026-05"},
         1,
         "kovarin-cli: 계좌(없는계좌)가 존재하지 않습니다\n"},
        {{"view", "--kinds", "cash,bogus"},
         2,
         "kovarin-cli: --kinds는 cash, card, account, loan을 쉼표로 잇습니다: cash,bogus\n"},
        {{"view", "--by-category", "--detailed"},
         2,
         "kovarin-cli: --detailed는 --by-category와 함께 쓸 수 없습니다\n"},
        {{"cards", "--from", "2026-13"},
         2,
         "kovarin-cli: 잘못된 달입니다: 2026-13 (YYYY-MM 형식)\n"},
    };
    for (const Case& c : cases) {
        const CliRun r = Cli(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[0] << " " << r.err;
        EXPECT_EQ(r.err, c.err) << c.args[0];
        // Also with --json the refusal is plain text on stderr, so a script never receives half a
        // document.
        EXPECT_EQ(r.out, "") << c.args[0];
    }
}

TEST_F(CliViewTest, PassbookWithoutAnyAccountIsRefused) {
    LedgerCollections l = ViewLedger();
    // The entries and the debit card still mention 국민, so the refusal has to come from the
    // register of accounts and not from the names found in the ledger.
    l.accounts.clear();
    WriteLedger(l);
    // The name is empty as well, yet the message must say that there are no accounts at all, not
    // that an account without a name does not exist.
    const CliRun r = Cli({"passbook", "", "--from", "2026-05", "--to", "2026-05"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "kovarin-cli: 등록된 계좌가 없습니다\n");
    EXPECT_EQ(r.out, "");
}

// Today's year and month by the local clock, as the tool reads it.
Date ThisMonth() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm counts years from 1900 and months from 0, so 126 and 4 mean May 2026. The day is fixed at
    // 1, which makes two calls within the same month compare equal.
    return {local.tm_year + 1900, local.tm_mon + 1, 1};
}

TEST_F(CliViewTest, ThePeriodDefaultsToWhatTheScreensOpenOn) {
    const Date month = ThisMonth();
    // The month passed on may be 0, -1 or 13, and NormalizeDate has to carry it into the
    // neighbouring year: one month before January 2026 is December 2025. This keeps the test valid
    // in any month it is run.
    const Date before = NormalizeDate(month.year, month.month - 1, 1);
    const Date after = NormalizeDate(month.year, month.month + 1, 1);
    const Date twoBefore = NormalizeDate(month.year, month.month - 2, 1);
    LedgerCollections l = ViewLedger();
    l.entries.clear();
    // The four months reach one step beyond the widest default period at its early end, so a
    // period that opens too soon shows up as an extra row.
    for (const Date& d : {twoBefore, before, month, after}) {
        // The amounts are built from the month number, so the balance expected below reveals which
        // months were counted. The debit card draws the amount from 국민 and the deposit adds a
        // hundred times as much.
        l.entries.push_back(EntryMaker(kCard, 0, d.month, {d.year, d.month, 1})
                                .Card(u"체크")
                                .Category(u"식비")
                                .Memo(u"월"));
        l.entries.push_back(EntryMaker(kAccount, 0, 100 * d.month, {d.year, d.month, 2})
                                .Account(u"국민")
                                .Category(u"급여"));
    }
    WriteLedger(l);
    // A run that crosses midnight at a month's end would see the next month: try once more.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (ThisMonth() != month) return;
        // Limited to card entries, the view has one row per month, since the deposit of the 2nd
        // drops out.
        const CliRun view = Cli({"view", "--json", "--kinds", "card"});
        const CliRun cards = Cli({"cards", "--json"});
        const CliRun passbook = Cli({"passbook", "국민", "--json"});
        if (ThisMonth() != month) continue;
        ASSERT_EQ(view.status, 0) << view.err;
        ASSERT_EQ(cards.status, 0) << cards.err;
        ASSERT_EQ(passbook.status, 0) << passbook.err;
        // The step skips the second row of a two-row item: it is 1 for the view, and 2 for cards
        // and passbook, whose odd rows have no date.
        auto dates = [](const json& doc, std::size_t step) {
            Strings out;
            for (std::size_t i = 0; i < doc["rows"].size(); i += step) {
                out.push_back(doc["rows"][i]["cells"][1]);
            }
            return out;
        };
        auto md = [](const Date& d, int day) {
            char text[8];
            std::snprintf(text, sizeof text, "%02d.%02d", d.month, day);
            return std::string(text);
        };
        EXPECT_EQ(dates(json::parse(view.out), 1), (Strings{md(month, 1)}));
        // Cards open on three months, from the previous one to the next, while the view above
        // opens on the current month alone.
        EXPECT_EQ(dates(json::parse(cards.out), 2),
                  (Strings{md(before, 1), md(month, 1), md(after, 1)}));
        // This month's movements, their balance carried from the earlier ones.
        const json doc = json::parse(passbook.out);
        EXPECT_EQ(dates(doc, 2), (Strings{md(month, 1), md(month, 2)}));
        // Fatal, because row 3, the balance after the second movement, is read next.
        ASSERT_EQ(doc["rows"].size(), 4u);
        // A month adds 100 times its number and takes away once its number, so 99 times remains.
        // In May that is 99 * (3 + 4 + 5) = 1,188. The following month is left out, as its
        // movements lie after the period.
        const int balance = 99 * (twoBefore.month + before.month + month.month);
        EXPECT_EQ(doc["rows"][3]["cells"][3], platform::ToUtf8(FormatAmount(balance)));
        return;
    }
}

}  // namespace
}  // namespace kov
