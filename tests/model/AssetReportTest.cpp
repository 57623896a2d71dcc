/*
 * Checks the asset report: the balances on a chosen date, how far each has moved since a
 * comparison date, and the card payments due up to a horizon. Both of those dates follow from the
 * report's date and its period, so they are tested first. The other tests fill the fixture's
 * ledger, build a report and compare its rows. A row carries its figures both as numbers and as
 * the text and icons to show; a change is shown without a sign and an icon gives its direction.
 * Entries are kept in date order throughout.
 */
#include "model/AssetReport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/BuiltinData.h"
#include "core/CLedgerApp.h"
#include "platform/Text.h"
#include "tests/core/LedgerBuilder.h"
#include "tests/model/ReportFixtures.h"

namespace kov {
namespace {

using test::BytesOf;
using test::EntryBytes;
using test::EntryMaker;
using test::InitialWallet;
using test::MakeAccount;
using test::MakeCard;

using Cells = std::array<std::string, 3>;
using Icons = std::array<int, 3>;

// Converts the cells to UTF-8 so that a failed comparison prints readable Korean.
Cells CellsOf(const std::array<std::u16string, 3>& cells) {
    return {platform::ToUtf8(cells[0]), platform::ToUtf8(cells[1]), platform::ToUtf8(cells[2])};
}

// An expense paid from the wallet, so it lowers the wallet row and no account.
EntryMaker CashExpense(std::int32_t amount, Date date) {
    return EntryMaker(kCash, 1, amount, date).Category(u"식비").Memo(u"점심");
}
EntryMaker Deposit(std::u16string_view account, std::int32_t amount, Date date) {
    return EntryMaker(kAccount, 0, amount, date).Category(u"급여").Account(account);
}

TEST(AssetReportDates, ComparisonDateAndHorizonByPeriod) {
    const struct {
        const char* name;
        Date date;
        AssetPeriod period;
        // The comparison date goes back one month, seven days or three months, and a day the
        // target month lacks becomes its last day: 31 May less a quarter is 28 February. The
        // horizon is the end of the calendar month or quarter, or the Friday of a week that runs
        // from Sunday to Saturday. A Saturday's horizon is therefore the day before it.
        Date compare, horizon;
    } cases[] = {
        {"month, 31 May: 30 April",
         {2006, 5, 31},
         AssetPeriod::Month,
         {2006, 4, 30},
         {2006, 5, 31}},
        {"month, same day", {2006, 5, 25}, AssetPeriod::Month, {2006, 4, 25}, {2006, 5, 31}},
        {"month, into a leap February",
         {2008, 3, 31},
         AssetPeriod::Month,
         {2008, 2, 29},
         {2008, 3, 31}},
        {"month, January back to December",
         {2007, 1, 15},
         AssetPeriod::Month,
         {2006, 12, 15},
         {2007, 1, 31}},
        {"week, Thursday: Friday", {2006, 5, 25}, AssetPeriod::Week, {2006, 5, 18}, {2006, 5, 26}},
        {"week, Saturday: the day before",
         {2006, 5, 27},
         AssetPeriod::Week,
         {2006, 5, 20},
         {2006, 5, 26}},
        {"week, Sunday: the Friday after",
         {2006, 5, 28},
         AssetPeriod::Week,
         {2006, 5, 21},
         {2006, 6, 2}},
        {"week, across a month", {2006, 5, 3}, AssetPeriod::Week, {2006, 4, 26}, {2006, 5, 5}},
        {"week, Friday: itself", {2006, 12, 29}, AssetPeriod::Week, {2006, 12, 22}, {2006, 12, 29}},
        {"quarter, first", {2006, 2, 15}, AssetPeriod::Quarter, {2005, 11, 15}, {2006, 3, 31}},
        {"quarter, second, shorter month",
         {2006, 5, 31},
         AssetPeriod::Quarter,
         {2006, 2, 28},
         {2006, 6, 30}},
        {"quarter, third", {2006, 7, 1}, AssetPeriod::Quarter, {2006, 4, 1}, {2006, 9, 30}},
        {"quarter, fourth", {2006, 12, 31}, AssetPeriod::Quarter, {2006, 9, 30}, {2006, 12, 31}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AssetCompareDate(c.date, c.period), c.compare);
        EXPECT_EQ(AssetHorizon(c.date, c.period), c.horizon);
    }
}

class AssetReportTest : public ::testing::Test {
protected:
    // Reads the ledger as it stands at the call, so a test can build several reports from the same
    // entries.
    AssetReport Report(Date date, AssetPeriod period) {
        return BuildAssetReport(app, date, period);
    }

    test::TestLedger ledger;
    CLedgerApp& app = *ledger;
};

TEST_F(AssetReportTest, TheWalletRowByPeriod) {
    // The wallet holds 50,000 from 1 May and 40,000 from 20 May. Each row below places its report
    // date and comparison date differently around those two days.
    app.entries = {InitialWallet(50000, {2006, 5, 1}), CashExpense(10000, {2006, 5, 20})};
    const struct {
        const char* name;
        Date date;
        AssetPeriod period;
        // The cells are the name, the change since the comparison date and the balance on the
        // date. No change is shown as "-", while a balance of nothing is "0".
        Cells cells;
        // The row's own icon comes first and the direction of the change second; an unchanged
        // balance has no direction icon.
        Icons icons;
    } cases[] = {
        // 25 April lies before both entries: the whole balance is the change.
        {"month",
         {2006, 5, 25},
         AssetPeriod::Month,
         {" 내지갑", "40,000", "40,000"},
         {kWalletIcon, kIncreaseIcon, kNoIcon}},
        // 18 May lies after the settlement: the expense is the change, without its minus.
        {"week",
         {2006, 5, 25},
         AssetPeriod::Week,
         {" 내지갑", "10,000", "40,000"},
         {kWalletIcon, kDecreaseIcon, kNoIcon}},
        // Nothing between 21 May and 28 May.
        {"week after",
         {2006, 5, 28},
         AssetPeriod::Week,
         {" 내지갑", "-", "40,000"},
         {kWalletIcon, kNoIcon, kNoIcon}},
        // Entries after the date take no part.
        {"before the expense",
         {2006, 5, 19},
         AssetPeriod::Month,
         {" 내지갑", "50,000", "50,000"},
         {kWalletIcon, kIncreaseIcon, kNoIcon}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AssetReport r = Report(c.date, c.period);
        // The ledger has no accounts, so the wallet is the only row.
        ASSERT_EQ(r.balances.size(), 1u);
        EXPECT_EQ(CellsOf(r.balances[0].cells), c.cells);
        EXPECT_EQ(r.balances[0].icons, c.icons);
    }
}

// 국민 counts in the total balance, 적금 does not; a check card takes its purchases from 국민.
TEST_F(AssetReportTest, AnAccountOutsideTheTotalCountsInTheAssetsOnly) {
    // The stored 777 and 888 match nothing the entries give; a report that used them would show it
    // in the figures below.
    app.accounts = {MakeAccount(u"국민", 777, 1), MakeAccount(u"적금", 888, 0)};
    app.cards = {MakeCard(u"체크", 1, 0, 0, 0, 0, 0, u"국민")};
    app.entries = {
        InitialWallet(50000, {2006, 5, 1}),
        Deposit(u"국민", 100000, {2006, 5, 2}),
        Deposit(u"적금", 30000, {2006, 5, 3}),
        EntryMaker(kCard, 0, 5000, {2006, 5, 10}).Card(u"체크").Category(u"식비"),
        CashExpense(10000, {2006, 5, 20}),
    };
    const AssetReport r = Report({2006, 5, 25}, AssetPeriod::Month);
    ASSERT_EQ(r.balances.size(), 3u);
    // 100,000 deposited less the check card's 5,000. The comparison date, 25 April, is before
    // every entry, so the change equals the balance.
    EXPECT_EQ(CellsOf(r.balances[1].cells), (Cells{" 국민", "95,000", "95,000"}));
    EXPECT_EQ(r.balances[1].icons, (Icons{1, kIncreaseIcon, kNoIcon}));
    EXPECT_EQ(CellsOf(r.balances[2].cells), (Cells{" 적금", "30,000", "30,000"}));
    EXPECT_EQ(r.balances[2].icons, (Icons{2, kIncreaseIcon, kNoIcon}));
    ASSERT_EQ(r.totals.size(), 2u);
    // The total balance is 40,000 in the wallet and 95,000 in 국민. The total assets add the 30,000
    // of 적금.
    EXPECT_EQ(CellsOf(r.totals[0].cells), (Cells{" 총 잔액", "135,000", "135,000"}));
    EXPECT_EQ(CellsOf(r.totals[1].cells), (Cells{" 총 자산", "165,000", "165,000"}));
    EXPECT_EQ(r.totals[0].icons, (Icons{kNoIcon, kIncreaseIcon, kNoIcon}));

    // A week: only the expense of 20 May moved anything since 18 May.
    const AssetReport week = Report({2006, 5, 25}, AssetPeriod::Week);
    EXPECT_EQ(CellsOf(week.totals[0].cells), (Cells{" 총 잔액", "10,000", "135,000"}));
    EXPECT_EQ(week.totals[0].icons[1], kDecreaseIcon);
    // The card purchase of 10 May is already in the balance of 18 May, so 국민 shows no change
    // although its balance includes it.
    EXPECT_EQ(CellsOf(week.balances[1].cells), (Cells{" 국민", "-", "95,000"}));
}

// The card pays on the 25th for purchases from the 9th to the 8th: a purchase of 2 May pays
// first on 25 May.
TEST_F(AssetReportTest, InstalmentsDueUpToTheHorizonAreTheExpectedExpense) {
    // The check flag is 0, so purchases are paid on the bill day and leave the wallet at 200,000
    // until then. The 90,000 falls due as 30,000 on each of 25 May, 25 June and 25 July.
    app.cards = {MakeCard(u"신용", 0, 25, 9, 8, 9, 8)};
    app.entries = {
        InitialWallet(200000, {2006, 5, 1}),
        EntryMaker(kCard, 0, 90000, {2006, 5, 2}).Card(u"신용").Category(u"식비").Instalments(3),
        // After the report's date: takes no part, though it would pay on 25 June.
        EntryMaker(kCard, 0, 10000, {2006, 5, 22}).Card(u"신용").Category(u"식비"),
    };
    const struct {
        const char* name;
        AssetPeriod period;
        // The expected expense and then the expected income, each with the balance left after it.
        // The month's horizon takes in one instalment, 200,000 - 30,000 = 170,000, and the
        // quarter's two, 200,000 - 60,000 = 140,000. No income is expected in these cases, so the
        // second row repeats the balance of the first.
        std::vector<Cells> forecast;
        // The same expense as a plain number, 0 where the cell shows "-".
        std::int64_t due;
    } cases[] = {
        {"month",
         AssetPeriod::Month,
         {{"월말 예상지출", "30,000", "170,000"}, {"월말 예상수입", "-", "170,000"}},
         30000},
        {"quarter",
         AssetPeriod::Quarter,
         {{"분기말 예상지출", "60,000", "140,000"}, {"분기말 예상수입", "-", "140,000"}},
         60000},
        // 20 May is a Saturday: the horizon lies before the date.
        {"week on a Saturday",
         AssetPeriod::Week,
         {{"주말 예상지출", "-", "200,000"}, {"주말 예상수입", "-", "200,000"}},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The report's date is the same in every row, so the differences come from the horizon
        // alone: 31 May, 30 June and 19 May.
        const AssetReport r = Report({2006, 5, 20}, c.period);
        ASSERT_EQ(r.forecast.size(), 2u);
        EXPECT_EQ(CellsOf(r.forecast[0].cells), c.forecast[0]);
        EXPECT_EQ(CellsOf(r.forecast[1].cells), c.forecast[1]);
        EXPECT_EQ(r.dueCardPayments, c.due);
    }
    // No bill date is written into the stored purchase.
    EXPECT_EQ(BytesOf(*std::next(app.entries.begin())),
              BytesOf(EntryMaker(kCard, 0, 90000, {2006, 5, 2})
                          .Card(u"신용")
                          .Category(u"식비")
                          .Instalments(3)));
}

// Bought on 2 July 2005 in twelve instalments of 20,000, first paid on 25 July 2005: the
// eleventh falls on 25 May 2006, the twelfth on 25 June. One bought in May 2005 is paid off by
// April 2006. 후불 pays on the 1st for the 15th to the 14th two months before: a purchase of
// 20 February moved two billing months later is paid on 1 June.
TEST_F(AssetReportTest, ALongRunningInstalmentStillCounts) {
    app.cards = {MakeCard(u"신용", 0, 25, 9, 8, 9, 8), MakeCard(u"후불", 0, 1, 15, 14, 15, 14)};
    app.entries = {
        EntryMaker(kCard, 0, 240000, {2005, 5, 2}).Card(u"신용").Category(u"식비").Instalments(12),
        EntryMaker(kCard, 0, 240000, {2005, 7, 2}).Card(u"신용").Category(u"식비").Instalments(12),
        // Moved a billing month later: its last instalment falls on 25 July.
        EntryMaker(kCard, 0, 120000, {2005, 8, 2})
            .Card(u"신용")
            .Category(u"식비")
            .Instalments(12)
            .Shift(1),
        EntryMaker(kCard, 0, 50000, {2006, 2, 20}).Card(u"후불").Category(u"식비").Shift(2),
    };
    // One instalment of the July purchase, 240,000 / 12, and one of the shifted purchase, 120,000
    // / 12. The 후불 payment of 1 June falls a day past the horizon.
    EXPECT_EQ(Report({2006, 5, 20}, AssetPeriod::Month).dueCardPayments, 20000 + 10000);
    // Up to 30 June the July purchase pays twice, on 25 May and 25 June, and so does the shifted
    // one. The 후불 purchase adds its 50,000 whole. Looking back only a few months for purchases
    // would lose the first two sums.
    EXPECT_EQ(Report({2006, 5, 20}, AssetPeriod::Quarter).dueCardPayments, 40000 + 20000 + 50000);
    // The July purchase was paid off on 25 June and the 후불 one on 1 June, which leaves one
    // instalment of the shifted purchase before 31 July.
    EXPECT_EQ(Report({2006, 7, 20}, AssetPeriod::Month).dueCardPayments, 10000);
}

TEST_F(AssetReportTest, NineRowsNarrowTheColumnsAndTheNinthAccountTakesTheFirstIcon) {
    const struct {
        const char* name;
        int accounts;
        // From nine rows on, the wallet's included, both tables lose 12 pixels: the list takes
        // them all from its second column, the forecast takes 6 each from its second and third.
        std::array<int, 3> listWidths;
        std::array<int, 4> forecastWidths;
    } cases[] = {
        {"eight rows", 7, {79, 85, 76}, {0, 94, 70, 76}},
        {"nine rows", 8, {79, 73, 76}, {0, 88, 64, 76}},
        {"ten rows", 9, {79, 73, 76}, {0, 88, 64, 76}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one ledger, so the accounts of the case before have to go first.
        app.accounts.clear();
        for (int p = 0; p < c.accounts; ++p) {
            app.accounts.push_back(MakeAccount(u"계좌" + platform::FromUtf8(std::to_string(p)), 0));
        }
        const AssetReport r = Report({2006, 5, 25}, AssetPeriod::Month);
        // The wallet takes the first row, so account p is in row p + 1.
        ASSERT_EQ(r.balances.size(), std::size_t(c.accounts) + 1);
        EXPECT_EQ(r.listWidths, c.listWidths);
        EXPECT_EQ(r.forecastWidths, c.forecastWidths);
        for (int p = 0; p < c.accounts; ++p) {
            // Account icons run from 1 to 8 in account order and then start again: the ninth
            // account, p = 8, gets 1 + 8 % 8 = 1. Only the ten-row case has that many accounts.
            EXPECT_EQ(r.balances[std::size_t(p) + 1].icons[0], 1 + p % 8) << p;
        }
    }
}

// The snapshot at the comparison date keeps every account, however many there are.
TEST_F(AssetReportTest, ChangesStayRightForAnyNumberOfAccounts) {
    constexpr int kAccounts = 40;
    for (int p = 0; p < kAccounts; ++p) {
        const std::u16string name = u"계좌" + platform::FromUtf8(std::to_string(p));
        app.accounts.push_back(MakeAccount(name, 0));
        // Every account gets a different amount, so a balance or change credited to the wrong
        // account shows up.
        app.entries.push_back(Deposit(name, (p + 1) * 1000, {2006, 5, 2}));
    }
    // A loop of its own keeps the entries in date order. If the two deposits of each account were
    // added together, a replay up to 18 May that ends at the first later entry would miss most of
    // the deposits of 2 May.
    for (int p = 0; p < kAccounts; ++p) {
        const std::u16string name = u"계좌" + platform::FromUtf8(std::to_string(p));
        app.entries.push_back(Deposit(name, 500 + p, {2006, 5, 22}));
    }
    // The comparison date, 18 May, lies between the two rounds of deposits. The first round is in
    // both balances, and the second is the change.
    const AssetReport r = Report({2006, 5, 25}, AssetPeriod::Week);
    ASSERT_EQ(r.balances.size(), std::size_t(kAccounts) + 1);
    std::int64_t changes = 0;
    for (int p = 0; p < kAccounts; ++p) {
        const AssetRow& row = r.balances[std::size_t(p) + 1];
        EXPECT_EQ(row.change, 500 + p) << p;
        // Both deposits together: account 0 has 1,000 + 500 = 1,500 and account 39 has 40,000 +
        // 539 = 40,539.
        EXPECT_EQ(row.amount, (p + 1) * 1000 + 500 + p) << p;
        EXPECT_EQ(row.icons[0], 1 + p % 8) << p;
        changes += 500 + p;
    }
    // The total assets count an account whether or not it belongs to the total balance. Their
    // change is the sum of the second round, 40 * 500 + 780 = 20,780.
    EXPECT_EQ(r.totals[1].change, changes);
}

TEST_F(AssetReportTest, ADateBeforeTheFirstEntryShowsNothingYet) {
    app.accounts = {MakeAccount(u"국민", 100000, 1)};
    app.entries = {InitialWallet(50000, {2006, 5, 1}), Deposit(u"국민", 100000, {2006, 5, 2})};
    // Both 10 January and its comparison date in October are before the first entry, so every
    // balance is 0 on both days. The stored 100,000 of 국민 must not show through.
    const AssetReport r = Report({2006, 1, 10}, AssetPeriod::Quarter);
    for (const AssetRow& row : r.balances) {
        EXPECT_EQ(platform::ToUtf8(row.cells[1]), "-");
        EXPECT_EQ(platform::ToUtf8(row.cells[2]), "0");
        EXPECT_EQ(row.icons[1], kNoIcon);
    }
    EXPECT_EQ(CellsOf(r.totals[1].cells), (Cells{" 총 자산", "-", "0"}));
    EXPECT_EQ(CellsOf(r.forecast[0].cells), (Cells{"분기말 예상지출", "-", "0"}));
}

TEST_F(AssetReportTest, TheStoredAccountsAndEntriesStayAsTheyWere) {
    app.accounts = {MakeAccount(u"국민", 123456, 1)};
    app.cards = {MakeCard(u"신용", 0, 25, 9, 8, 9, 8)};
    // The purchase of 3 May is due on 25 May, within the horizon, so the report also works out a
    // card payment here. A bill date written back into the entry would show in the byte
    // comparison.
    app.entries = {Deposit(u"국민", 100000, {2006, 5, 2}),
                   EntryMaker(kCard, 0, 30000, {2006, 5, 3}).Card(u"신용").Category(u"식비")};
    const std::vector<test::Bytes> before = EntryBytes(app.entries);
    // The report itself is dropped; what counts is that building it left the stored balance and
    // the bytes of each entry unchanged.
    Report({2006, 5, 25}, AssetPeriod::Month);
    EXPECT_EQ(app.accounts.front().balance, 123456);
    EXPECT_EQ(EntryBytes(app.entries), before);
}

}  // namespace
}  // namespace kov
