#include "model/AssetBalances.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/BuiltinData.h"
#include "core/CLedgerApp.h"
#include "model/AssetGraph.h"
#include "model/AssetReport.h"
#include "model/PassbookView.h"
#include "model/SettleReport.h"
#include "tests/core/LedgerBuilder.h"

namespace kov {
namespace {

using test::EntryMaker;
using test::MakeAccount;
using test::MakeCard;

struct Figures {
    std::int64_t wallet, first, second, totalBalance, totalAssets;
    friend bool operator==(const Figures&, const Figures&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Figures& f) {
        return os << "{wallet " << f.wallet << ", 국민 " << f.first << ", 적금 " << f.second
                  << ", total " << f.totalBalance << ", assets " << f.totalAssets << "}";
    }
};

Figures Of(const AssetBalances& b) {
    EXPECT_EQ(b.accounts.size(), 2u);
    EXPECT_EQ(b.balances.size(), 2u);
    return {b.wallet, b.balances.front(), b.balances.back(), b.totalBalance, b.totalAssets};
}

// Two accounts, the second outside the total balance, and a check card paid from the first;
// the stored balances (500,000 and 70,000) are not what the entries give, so a replay that
// started from them would show.
class AssetBalancesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(ledger.Start(), 0);
        app.accounts = {MakeAccount(u"국민", 500000, 1), MakeAccount(u"적금", 70000, 0)};
        app.cards = {MakeCard(u"체크", 1, 0, 0, 0, 0, 0, u"국민")};
        app.entries = {
            EntryMaker(kCash, cash::kIncome, 50000, {2006, 5, 1})
                .Category(kSettleIncome)
                .Place(kMyWallet)
                .Memo(kInitialSettle),
            EntryMaker(kAccount, account::kDeposit, 100000, {2006, 5, 3})
                .Account(u"국민")
                .Category(u"급여"),
            EntryMaker(kAccount, account::kTransfer, 30000, {2006, 5, 10})
                .Account(u"국민")
                .ToAccount(u"적금")
                .Fee(1000),
            EntryMaker(kCard, card::kPurchase, 20000, {2006, 5, 12}).Card(u"체크"),
            EntryMaker(kCard, card::kPurchase, 9000, {2006, 5, 12}).Card(u"체크").Cancelled(),
            EntryMaker(kCash, cash::kExpense, 10000, {2006, 5, 20}).Category(u"식비"),
            EntryMaker(kAccount, account::kWithdrawal, 40000, {2006, 5, 25})
                .Account(u"국민")
                .Category(kCashWithdraw)
                .Fee(500),
        };
    }

    test::TestLedger ledger;
    CLedgerApp& app = *ledger;
};

TEST_F(AssetBalancesTest, ReplaysFromNothingUpToTheDay) {
    const struct {
        const char* name;
        Date at;
        Figures want;
    } cases[] = {
        {"before the first entry", {2006, 4, 30}, {0, 0, 0, 0, 0}},
        {"the settlement's day", {2006, 5, 1}, {50000, 0, 0, 50000, 50000}},
        // deposit +100,000; transfer -31,000 / +30,000; check card -20,000; cancelled nothing
        {"the card purchases' day", {2006, 5, 12}, {50000, 49000, 30000, 99000, 129000}},
        {"the day before the withdrawal", {2006, 5, 24}, {40000, 49000, 30000, 89000, 119000}},
        {"after every entry", {2006, 12, 31}, {80000, 8500, 30000, 88500, 118500}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Of(BalancesAt(app, c.at)), c.want);
    }
    // Copies were replayed: the stored balances stay.
    EXPECT_EQ(app.accounts.front().balance, 500000);
    EXPECT_EQ(app.accounts.back().balance, 70000);
}

TEST_F(AssetBalancesTest, TheReplayEndsAtTheFirstEntryAfterTheDay) {
    // A replacement leaves an entry where the old one stood, out of date order: the walk stops
    // at the later entry before it and never reaches it.
    app.entries.push_back(EntryMaker(kCash, cash::kExpense, 3000, {2006, 5, 2}));
    EXPECT_EQ(BalancesAt(app, {2006, 5, 24}).wallet, 40000);
    EXPECT_EQ(BalancesAt(app, {2006, 5, 31}).wallet, 77000);
}

TEST_F(AssetBalancesTest, CurrentBalancesAreTheStoredOnesAndTheWholeWallet) {
    EXPECT_EQ(Of(CurrentBalances(app)), (Figures{80000, 500000, 70000, 580000, 650000}));
}

// An account whose history passes 2^31 and 2^32 won and comes back (a ledger written directly:
// adding refuses such entries now). Every replay sums in 64 bits and agrees with the
// account's passbook over the same entries; 적금, outside the total balance, takes a transfer.
TEST(LedgerReplayTest, AnAccountPastTheInt32RangeAgreesWithItsPassbook) {
    test::TestLedger ledger;
    ASSERT_EQ(ledger.Start(), 0);
    CLedgerApp& app = *ledger;
    app.accounts = {MakeAccount(u"국민", 1500000000, 1), MakeAccount(u"적금", 500000000, 0)};
    const auto deposit = [](std::int32_t amount, Date date) {
        return EntryMaker(kAccount, account::kDeposit, amount, date)
            .Account(u"국민")
            .Category(u"급여");
    };
    app.entries = {
        deposit(1500000000, {2024, 12, 1}),
        deposit(1500000000, {2024, 12, 5}),
        deposit(1000000000, {2024, 12, 10}),
        EntryMaker(kAccount, account::kTransfer, 500000000, {2024, 12, 15})
            .Account(u"국민")
            .ToAccount(u"적금"),
        EntryMaker(kAccount, account::kWithdrawal, 2000000000, {2024, 12, 20})
            .Account(u"국민")
            .Category(u"식비"),
    };
    const std::vector<DatRecord> all(app.entries.begin(), app.entries.end());
    const struct {
        const char* name;
        Date at;
        std::int64_t kookmin, savings;
    } cases[] = {
        {"below 2^31", {2024, 12, 1}, 1500000000, 0},
        {"past 2^31", {2024, 12, 5}, 3000000000, 0},
        {"past 2^32", {2024, 12, 10}, 4000000000, 0},
        {"after the transfer", {2024, 12, 15}, 3500000000, 500000000},
        {"back within the range", {2024, 12, 31}, 1500000000, 500000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AssetBalances at = BalancesAt(app, c.at);
        EXPECT_EQ(at.balances, (std::vector<std::int64_t>{c.kookmin, c.savings}));
        EXPECT_EQ(at.totalBalance, c.kookmin);
        EXPECT_EQ(at.totalAssets, c.kookmin + c.savings);

        const AssetReport report = BuildAssetReport(app, c.at, AssetPeriod::Month);
        ASSERT_EQ(report.balances.size(), 3u);
        EXPECT_EQ(report.balances[1].amount, c.kookmin);
        EXPECT_EQ(report.balances[1].change, c.kookmin);  // nothing before the comparison date
        EXPECT_EQ(report.totalAssets, c.kookmin + c.savings);

        // The passbook over the same entries: those up to the day.
        app.entries.clear();
        for (const DatRecord& e : all)
            if (!(c.at < EntryDate(e))) app.entries.push_back(e);
        PassbookView passbook;
        ASSERT_EQ(passbook.Run(app, u"국민", MonthSpan{2024, 12, 2024, 12}), 0);
        EXPECT_EQ(passbook.finalBalance(), c.kookmin);

        // The graph's 국민 line ends at the day's balance, its 총자산 line with the savings.
        AssetChoice choice;
        choice.accountRows = {true, false, false};
        const AssetGraph graph = ComputeAssetGraph(app, {2024, 11, 30}, {2024, 12, 31}, choice);
        ASSERT_EQ(graph.series.size(), 3u);
        ASSERT_FALSE(graph.series[0].points.empty());
        EXPECT_EQ(graph.series[0].points.back().value, c.kookmin);
        EXPECT_EQ(graph.series[2].points.back().value, c.kookmin + c.savings);

        // The settlement report of December closes on the total balance after those entries.
        EXPECT_EQ(BuildSettleReport(app, SettleMonth{2024, 12}, 1).closing, c.kookmin);
        app.entries.assign(all.begin(), all.end());
    }
}

}  // namespace
}  // namespace kov
