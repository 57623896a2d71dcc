// kovarin-cli balances, categories, billing, due, backup and restore on small ledgers with
// figures worked out by hand.
#include <nlohmann/json.hpp>

#include "CliFixture.h"

namespace kov {
namespace {

using nlohmann::json;
using test::CliRun;
using test::Entry;
using test::Lines;
using test::ReadBytes;

using CliReportsTest = test::CliFixture;

// Builds a card on which only name, type and account vary; the tests use type 0 for a credit card
// and 1 for a check card. The fixed days decide every billing period expected below.
CrdRecord Card(std::u16string_view name, int type, std::u16string_view account) {
    CrdRecord c = MakeCrdRecord();
    SetText(c.name, name);
    c.cardType = type;
    SetText(c.account, account);
    c.payDay = 25;
    // Both windows start on a later day than they end, so they cross a month's end. For the
    // payment of 25 June, purchases run from 9 May to 8 June, but cash service runs from 27 April
    // to 26 May, already closed in the month before.
    c.useFrom = 9;
    c.useTo = 8;
    c.cashFrom = 27;
    c.cashTo = 26;
    return c;
}

// Builds an account entry in May 2026 without a memo. The ledgers here use sub-kind 0 for money
// in, 1 for money out, 2 for a transfer and 3 for resetting the balance to the amount. Only a
// transfer fills the receiving account; the others pass it empty.
DatRecord AccountEntry(int day, std::uint8_t sub, std::u16string_view category,
                       std::u16string_view from, std::u16string_view to, int amount, int fee) {
    DatRecord e = Entry(2026, 5, day, kAccount, sub, category, u"", amount);
    SetText(e.account, from);
    SetText(e.toAccount, to);
    e.fee = fee;
    return e;
}

// Builds a card purchase, where one instalment means payment in a single sum. The entry is not
// cancelled; callers that need a cancelled one set the flag afterwards.
DatRecord CardEntry(int month, int day, std::u16string_view card, std::u16string_view category,
                    std::u16string_view memo, int amount, int instalments) {
    DatRecord e = Entry(2026, month, day, kCard, 0, category, memo, amount);
    SetText(e.cardName, card);
    e.instalment = std::uint8_t(instalments);
    return e;
}

// Wallet 50,000 set on 1 May; 국민 reset to 100,000; 우리 (not in the total) gets 20,000; then
// a cash expense, a transfer with fee, a check-card purchase, a cancelled one (which moves
// nothing) and a cash withdrawal. The stored balances are the current ones.
LedgerCollections BalanceLedger() {
    LedgerCollections l;
    l.incomeCategories.names = {u"급여"};
    l.expenseCategories.names = {u"식비"};
    // These must match what the entries add up to, since the test expects a replay to the year's
    // end to equal the stored figures. 국민: 100,000 - 30,000 - 1,000 - 5,000 - 20,000 = 44,000, the
    // sender paying the transfer fee. 우리: 20,000 + 30,000 = 50,000.
    l.accounts = {test::MakeAccount(u"국민", 44000, 1), test::MakeAccount(u"우리", 50000, 0)};
    l.cards = {Card(u"체크", 1, u"국민")};
    DatRecord initial = Entry(2026, 5, 1, kCash, 0, u"급여", u"초기정산", 50000);
    SetText(initial.place, u"내지갑");
    DatRecord cancelled = CardEntry(5, 21, u"체크", u"식비", u"취소", 3000, 1);
    // If the cancelled purchase counted, 국민 would end on 41,000 instead of 44,000.
    cancelled.cancelled = 1;
    l.entries = {
        initial,
        AccountEntry(2, 3, u"계좌정산", u"국민", u"", 100000, 0),
        AccountEntry(3, 0, u"급여", u"우리", u"", 20000, 0),
        Entry(2026, 5, 10, kCash, 1, u"식비", u"점심", 10000),
        AccountEntry(15, 2, u"계좌간이체", u"국민", u"우리", 30000, 1000),
        CardEntry(5, 20, u"체크", u"식비", u"커피", 5000, 1),
        cancelled,
        AccountEntry(25, 1, u"현금출금", u"국민", u"", 20000, 0),
    };
    return l;
}

TEST_F(CliReportsTest, BalancesAreStoredOrReplayedUpToADay) {
    WriteLedger(BalanceLedger());
    const std::vector<std::uint8_t> before = ReadBytes(DataFile());
    // A replay takes in the entries of the day asked for: on 1 May the wallet already has its
    // 50,000, and on 20 May the check card's 5,000 has left 국민 (100,000 - 31,000 - 5,000 =
    // 64,000). Before the first entry everything is 0. The total balance is wallet plus 국민, and
    // the assets add 우리. The withdrawal of 25 May moves 20,000 from 국민 to the wallet, so both
    // totals stay as they were on 20 May.
    struct Case {
        const char* at;  // "" for the stored balances
        std::int64_t wallet, kookmin, woori, totalBalance, totalAssets;
    } cases[] = {
        {"", 60000, 44000, 50000, 104000, 154000},
        {"2026-04-30", 0, 0, 0, 0, 0},
        {"2026-05-01", 50000, 0, 0, 50000, 50000},
        {"2026-05-12", 40000, 100000, 20000, 140000, 160000},
        {"2026-05-20", 40000, 64000, 50000, 104000, 154000},
        {"2026-12-31", 60000, 44000, 50000, 104000, 154000},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"balances", "--json"};
        // An empty string stands for leaving --at out altogether, which asks for the stored
        // balances and not for a replay.
        if (*c.at) args.insert(args.end(), {"--at", c.at});
        const CliRun r = Cli(args);
        ASSERT_EQ(r.status, 0) << c.at << ": " << r.err;
        const json doc = json::parse(r.out);
        EXPECT_EQ(doc["wallet"], c.wallet) << c.at;
        ASSERT_EQ(doc["accounts"].size(), 2u);
        // The JSON library turns a braced list made up of pairs that begin with a string into an
        // object, so this compares whole objects and an extra key would fail.
        EXPECT_EQ(doc["accounts"][0],
                  json({{"name", "국민"}, {"balance", c.kookmin}, {"inTotal", true}}))
            << c.at;
        EXPECT_EQ(doc["accounts"][1],
                  json({{"name", "우리"}, {"balance", c.woori}, {"inTotal", false}}))
            << c.at;
        EXPECT_EQ(doc["totalBalance"], c.totalBalance) << c.at;
        EXPECT_EQ(doc["totalAssets"], c.totalAssets) << c.at;
    }

    // In the plain form the columns are separated by tabs, and the mark 잔액합산 follows only an
    // account that is in the total balance.
    const CliRun plain = Cli({"balances", "--at", "2026-05-12"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(Lines(plain.out), (std::vector<std::string>{"2026-05-12 현재", "내지갑\t40,000",
                                                          "국민\t100,000\t잔액합산", "우리\t20,000",
                                                          "총 잔액\t140,000", "총 자산\t160,000"}));
    EXPECT_EQ(ReadBytes(DataFile()), before);  // the stored balances were never touched
}

TEST_F(CliReportsTest, CategorySummaryWithSharesRoundedUp) {
    LedgerCollections l;
    l.incomeCategories.names = {u"급여", u"수당"};
    l.expenseCategories.names = {u"식비"};
    l.accounts = {test::MakeAccount(u"국민", 0, 1)};
    DatRecord withdrawal = Entry(2026, 5, 9, kAccount, 1, u"식비", u"", 12000);
    SetText(withdrawal.account, u"국민");
    // The fee is not part of the 12,000. The summary lists it as spending under a category of its
    // own, 은행수수료, which the ledger does not define.
    withdrawal.fee = 800;
    l.entries = {
        Entry(2026, 4, 30, kCash, 0, u"급여", u"지난달", 999),  // before the period
        Entry(2026, 5, 1, kCash, 0, u"급여", u"월급", 150),
        Entry(2026, 5, 2, kCash, 0, u"수당", u"수당", 100),
        Entry(2026, 5, 3, kCash, 0, u"급여", u"보너스", 50),
        withdrawal,
    };
    WriteLedger(l);

    const CliRun r = Cli({"categories", "--from", "2026-05-01", "--to", "2026-05-31", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const json doc = json::parse(r.out);
    // The two 급여 entries inside the period merge into one node, 150 + 50 = 200 with a count of 2.
    // The 999 of 30 April would show up here if the first day were not respected.
    EXPECT_EQ(doc["nodes"], json::parse(R"([
        {"isExpense":false,"name":"급여","sum":200,"count":2},
        {"isExpense":false,"name":"수당","sum":100,"count":1},
        {"isExpense":true,"name":"식비","sum":12000,"count":1},
        {"isExpense":true,"name":"은행수수료","sum":800,"count":1}])"));
    // Each share is rounded up by itself, so a list may add up to more than 100. Income: 200 of
    // 300 is 66.7, shown as 67, and 100 of 300 is 33.3, shown as 34. Spending: 12,000 of 12,800 is
    // 93.75, shown as 94, and 800 is 6.25, shown as 7.
    EXPECT_EQ(doc["income"], json::parse(R"([{"name":"급여","sum":200,"percent":67},
                                             {"name":"수당","sum":100,"percent":34}])"));
    EXPECT_EQ(doc["expense"], json::parse(R"([{"name":"식비","sum":12000,"percent":94},
                                              {"name":"은행수수료","sum":800,"percent":7}])"));

    // Cash entries only: the account withdrawal and its fee drop out.
    const CliRun cash =
        Cli({"categories", "--from", "2026-05-01", "--to", "2026-05-31", "--kinds", "1", "--json"});
    ASSERT_EQ(cash.status, 0) << cash.err;
    // With nothing to list, the key is still there and holds an empty array.
    EXPECT_EQ(json::parse(cash.out)["expense"], json::array());

    const CliRun plain = Cli({"categories", "--from", "2026-05-01", "--to", "2026-05-31"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(Lines(plain.out), (std::vector<std::string>{
                                    "[분류별 합계]", "수입\t급여\t200\t2건", "수입\t수당\t100\t1건",
                                    "지출\t식비\t12,000\t1건", "지출\t은행수수료\t800\t1건",
                                    "[수입 비율]", "급여\t200\t67%", "수당\t100\t34%",
                                    "[지출 비율]", "식비\t12,000\t94%", "은행수수료\t800\t7%"}));
}

// A credit card paid on the 25th for purchases from the 9th to the 8th, cash service from the
// 27th to the 26th, beside a check card and a cancelled purchase, neither of them billed.
LedgerCollections CardLedger() {
    LedgerCollections l;
    l.expenseCategories.names = {u"식비"};
    l.accounts = {test::MakeAccount(u"국민", 0, 1)};
    l.cards = {Card(u"신한", 0, u"국민"), Card(u"체크", 1, u"국민")};
    DatRecord cancelled = CardEntry(6, 10, u"신한", u"식비", u"취소", 7000, 1);
    cancelled.cancelled = 1;
    // The purchases of 8 and 9 June lie on either side of the window's edge: the first is paid on
    // 25 June, the second starts on 25 July. The cancelled purchase and the check card's would
    // both fall in the July period, so counting either by mistake would change its total.
    l.entries = {
        CardEntry(6, 8, u"신한", u"식비", u"8일", 50000, 1),
        CardEntry(6, 9, u"신한", u"식비", u"9일", 100000, 3),
        cancelled,
        CardEntry(6, 12, u"체크", u"식비", u"체크", 9000, 1),
        CardEntry(6, 20, u"신한", u"현금서비스", u"현금", 30000, 1),
    };
    return l;
}

TEST_F(CliReportsTest, BillingShowsPeriodsPaymentDatesAndInstalments) {
    WriteLedger(CardLedger());
    const std::vector<std::uint8_t> before = ReadBytes(DataFile());
    // The months given are those of the payments, not of the purchases. June to September covers
    // every payment this ledger leads to.
    const CliRun r = Cli({"billing", "--from", "2026-06", "--to", "2026-09", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const json expected = json::parse(R"([{"card":"신한","payDay":25,"months":[
      {"payDate":"2026-06-25","useStart":"2026-05-09","useEnd":"2026-06-08",
       "cashStart":"2026-04-27","cashEnd":"2026-05-26","instalments":[
         {"year":2026,"month":6,"day":8,"memo":"8일","amount":50000,"instalment":1,"share":50000}],
       "total":50000},
      {"payDate":"2026-07-25","useStart":"2026-06-09","useEnd":"2026-07-08",
       "cashStart":"2026-05-27","cashEnd":"2026-06-26","instalments":[
         {"year":2026,"month":6,"day":9,"memo":"9일","amount":100000,"instalment":3,"share":33334},
         {"year":2026,"month":6,"day":20,"memo":"현금","amount":30000,"instalment":1,"share":30000}],
       "total":63334},
      {"payDate":"2026-08-25","useStart":"2026-07-09","useEnd":"2026-08-08",
       "cashStart":"2026-06-27","cashEnd":"2026-07-26","instalments":[
         {"year":2026,"month":6,"day":9,"memo":"9일","amount":100000,"instalment":3,"share":33333}],
       "total":33333},
      {"payDate":"2026-09-25","useStart":"2026-08-09","useEnd":"2026-09-08",
       "cashStart":"2026-07-27","cashEnd":"2026-08-26","instalments":[
         {"year":2026,"month":6,"day":9,"memo":"9일","amount":100000,"instalment":3,"share":33333}],
       "total":33333}]}])");
    // The whole document is compared, so the check card must be missing and the cancelled purchase
    // must not appear. 100,000 in three parts leaves a remainder of 1 won, which goes to the first
    // share: 33,334, then 33,333 twice. July's total is 33,334 + 30,000 of cash service = 63,334.
    EXPECT_EQ(json::parse(r.out), expected) << r.out;
    EXPECT_EQ(ReadBytes(DataFile()), before);  // a report writes no bill date back

    // The same month at both ends is a valid range and gives just that month.
    const CliRun plain = Cli({"billing", "--from", "2026-06", "--to", "2026-06"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(Lines(plain.out),
              (std::vector<std::string>{
                  "신한 (결제일 25)",
                  "  2026-06-25 결제\t일시불·할부 2026-05-09~2026-06-08\t현금서비스 "
                  "2026-04-27~2026-05-26",
                  "    2026-06-08\t8일\t50,000\t1개월\t50,000",
                  "    합계\t50,000",
              }));
}

TEST_F(CliReportsTest, DueLeavesOutThePaymentOnTheFirstDayAndTakesTheOneOnTheLast) {
    WriteLedger(CardLedger());
    // The range excludes its first day and includes its last, so ranges that share a boundary day
    // count each payment once: 25 June belongs to the range ending there, not to the one starting
    // there. A range of a single day is therefore empty and gives 0. The longest range adds up to
    // 180,000, which is the 50,000, 100,000 and 30,000 of the billed entries with nothing lost to
    // rounding.
    struct Case {
        const char* from;
        const char* to;
        std::int64_t due;
    } cases[] = {
        {"2026-06-24", "2026-06-25", 50000},
        {"2026-06-25", "2026-07-25", 63334},
        {"2026-06-25", "2026-07-24", 0},
        {"2026-07-26", "2026-09-25", 66666},
        {"2026-06-01", "2026-09-30", 50000 + 63334 + 66666},
        {"2026-06-25", "2026-06-25", 0},
    };
    for (const Case& c : cases) {
        const CliRun r = Cli({"due", "--from", c.from, "--to", c.to, "--json"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(json::parse(r.out)["due"], c.due) << c.from << " " << c.to;
    }
    const CliRun plain = Cli({"due", "--from", "2026-06-24", "--to", "2026-06-25"});
    // The label says "the day after" the first date, in line with that day being left out.
    EXPECT_EQ(plain.out, "카드 결제 예정액 (2026-06-24 다음 날 ~ 2026-06-25)\t50,000\n");
}

TEST_F(CliReportsTest, BadReportOptionsPrintOneLine) {
    WriteLedger(CardLedger());
    const std::vector<std::uint8_t> before = ReadBytes(DataFile());
    // The cases cover a day or month that does not exist, a missing digit, a full date where a
    // month is wanted, a --kinds value out of range, a missing end of the range and a range that
    // runs backwards. All of them end with status 2, a bad date included, whereas the assets and
    // settlement commands answer a bad date with 1.
    struct Case {
        std::vector<std::string> args;
        std::string mention;
    } cases[] = {
        {{"balances", "--at", "2026-02-30"}, "2026-02-30"},
        {{"categories", "--from", "2026-5-1"}, "2026-5-1"},
        {{"categories", "--to", "2026-05-31", "--kinds", "16"}, "--kinds"},
        {{"billing", "--from", "2026-13", "--to", "2027-01"}, "2026-13"},
        {{"billing", "--from", "2026-06"}, "--to"},
        {{"billing", "--from", "2026-06-01", "--to", "2026-07"}, "2026-06-01"},
        {{"billing", "--from", "2026-07", "--to", "2026-06"}, "앞섭니다"},
        {{"due", "--from", "2026-06-31", "--to", "2026-07-01"}, "2026-06-31"},
        {{"due", "--to", "2026-07-01"}, "--from"},
    };
    for (const Case& c : cases) {
        const CliRun r = Cli(c.args);
        EXPECT_EQ(r.status, 2) << c.args[1] << ": " << r.err;
        // One line means that no usage text follows the message, which has to name the offending
        // value or option by itself.
        EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
        EXPECT_NE(r.err.find(c.mention), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(ReadBytes(DataFile()), before);
}

TEST_F(CliReportsTest, BackupAndRestoreKeepTheReplacedFileAsMoneyOld) {
    const std::filesystem::path old = DataFolder() / "Money.Old";
    // Nothing backed up yet: the restore is refused, whatever is in the data file.
    WriteLedger(BalanceLedger());
    // This has to run before the first backup. Even with --yes the command fails, with status 1,
    // and it must not move the data file aside, so no Money.Old may appear.
    const CliRun empty = Cli({"restore", "--yes"});
    EXPECT_EQ(empty.status, 1);
    EXPECT_EQ(empty.err, "kovarin-cli: 백업 파일에 데이터가 존재하지 않습니다\n");
    EXPECT_FALSE(std::filesystem::exists(old));

    const CliRun backup = Cli({"backup", "--json"});
    ASSERT_EQ(backup.status, 0) << backup.err;
    const json b = json::parse(backup.out)["backupFile"];
    // There was no backup file before, which is reported as 0 entries and not as an error. The
    // count line gives 2 accounts, 1 card, 2 categories and 8 entries, as BalanceLedger built
    // them.
    EXPECT_EQ(b["before"]["entries"], 0);
    EXPECT_EQ(b["after"]["entries"], 8);
    EXPECT_EQ(b["after"]["countLine"], "계 2, 카 1, 분 2, 자료 8");
    const std::vector<std::uint8_t> backedUp = ReadBytes(BackupFile());
    // The backup is a byte-for-byte copy, which lets later steps compare the restored file with
    // these bytes.
    EXPECT_EQ(backedUp, ReadBytes(DataFile()));

    const std::string lunch =
        R"({"year":2026,"month":6,"day":1,"kind":0,"subKind":1,"category":"식비","memo":"점심","amount":7000})";
    // The added entry makes the data file differ from the backup. Without it, a restore that did
    // nothing would pass the checks below.
    ASSERT_EQ(Cli({"add"}, lunch + "\n").status, 0);
    const std::vector<std::uint8_t> withLunch = ReadBytes(DataFile());

    // Without --yes nothing happens at all.
    const CliRun unsure = Cli({"restore"});
    // A missing --yes is a usage error with status 2, unlike the status 1 given when there is no
    // backup to restore.
    EXPECT_EQ(unsure.status, 2);
    EXPECT_NE(unsure.err.find("--yes"), std::string::npos);
    EXPECT_EQ(ReadBytes(DataFile()), withLunch);
    EXPECT_FALSE(std::filesystem::exists(old));

    const CliRun restore = Cli({"restore", "--yes", "--json"});
    ASSERT_EQ(restore.status, 0) << restore.err;
    const json d = json::parse(restore.out)["dataFile"];
    // The nine entries are the eight backed up and the lunch. The restore drops the lunch from the
    // data file, and Money.Old is then the only place that still has it.
    EXPECT_EQ(d["before"]["entries"], 9);
    EXPECT_EQ(d["after"]["entries"], 8);
    EXPECT_EQ(ReadBytes(DataFile()), backedUp);
    EXPECT_EQ(ReadBytes(old), withLunch);
    EXPECT_EQ(json::parse(restore.out)["keptAs"], old.string());

    // A second restore keeps the file it replaces beside the first one, which stays.
    const std::string dinner =
        R"({"year":2026,"month":6,"day":2,"kind":0,"subKind":1,"category":"식비","memo":"저녁","amount":9000})";
    ASSERT_EQ(Cli({"add"}, dinner + "\n").status, 0);  // a rewrite: the built-ins join (분 6)
    // This state differs from both the backup and Money.Old, so the last checks can tell the three
    // files apart.
    const std::vector<std::uint8_t> withDinner = ReadBytes(DataFile());
    const CliRun again = Cli({"restore", "--yes"});
    ASSERT_EQ(again.status, 0) << again.err;
    // The counts before the arrow describe the file being replaced, with its 6 categories and 9
    // entries; those after it describe the backup. The last line must name the .1 file, because
    // Money.Old is already taken.
    EXPECT_EQ(Lines(again.out),
              (std::vector<std::string>{
                  "복구를 성공적으로 마쳤습니다",
                  "Money.Dat: 계 2, 카 1, 분 6, 자료 9 -> 계 2, 카 1, 분 2, 자료 8",
                  "바뀌기 전의 Money.Dat은 " + old.string() + ".1에 남겼습니다",
              }));
    // Had the second restore reused the name, the file with the lunch would be lost.
    EXPECT_EQ(ReadBytes(old), withLunch);
    EXPECT_EQ(ReadBytes(old.string() + ".1"), withDinner);
    EXPECT_EQ(ReadBytes(DataFile()), backedUp);
}

}  // namespace
}  // namespace kov
