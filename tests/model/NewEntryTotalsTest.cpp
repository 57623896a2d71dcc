/*
 * Checks the running totals of the entry screen: month income and expense, wallet, total balance
 * and card amounts unpaid and due. The fixture fills one small ledger whose figures are worked out
 * by hand as constants. A test opens the totals on it, changes the ledger through its own methods
 * and hands the reported change to the totals. The result is compared with the hand-made figures,
 * with a fresh opening on the changed ledger, or with both. Opening has to come before following a
 * change, since a change is applied on top of what the opening computed.
 */
#include "model/NewEntryTotals.h"

#include <gtest/gtest.h>

#include <limits>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "core/BuiltinData.h"
#include "core/CLedgerApp.h"
#include "platform/Text.h"
#include "tests/core/LedgerBuilder.h"

namespace kov {
namespace {

using test::EntryMaker;
using test::MakeAccount;
using test::MakeCard;

constexpr Date kToday{2006, 5, 17};  // the test clock's day
constexpr Date kMay25{2006, 5, 25};
constexpr Date kJune25{2006, 6, 25};

// Sub-kind 0 is income and gets the salary category; the other value used here, 1, is an expense
// under food.
EntryMaker Cash(int subKind, std::int32_t amount, Date date) {
    return EntryMaker(kCash, subKind, amount, date).Category(subKind == 0 ? u"급여" : u"식비");
}
// Without a card name this is a credit-card purchase, billed later. Passing the check card's name
// makes it one that leaves the linked account at once.
EntryMaker Card(std::int32_t amount, Date date, std::u16string_view card = u"국민") {
    return EntryMaker(kCard, 0, amount, date).Card(card).Category(u"식비").Place(u"마트");
}
// Dated 1 May unless the caller overrides it with On(). A settled value of 1 keeps the loan out of
// the open-loan sums.
EntryMaker Lend(std::int32_t amount, std::int32_t settled, std::u16string_view who) {
    return EntryMaker(kLoan, 0, amount, {2006, 5, 1}).Counterpart(who).Settled(settled);
}

std::string Utf8(const std::u16string& text) { return platform::ToUtf8(text); }

// Every value the screen shows, to compare one state with another.
struct Totals {
    // The order of these fields matters: the expected values in the tests are positional lists of
    // six numbers, and Of() fills them by position too.
    std::int64_t monthIncome, monthExpense, wallet, total, unpaid, due;
    friend bool operator==(const Totals&, const Totals&) = default;
    // Lets a failed comparison print the six amounts by name instead of raw bytes.
    friend std::ostream& operator<<(std::ostream& os, const Totals& t) {
        return os << "{income " << t.monthIncome << ", expense " << t.monthExpense << ", wallet "
                  << t.wallet << ", total " << t.total << ", unpaid " << t.unpaid << ", due "
                  << t.due << "}";
    }
};

Totals Of(const NewEntryTotals& t) {
    return {t.monthIncome(),  t.monthExpense(), t.walletBalance(),
            t.totalBalance(), t.cardUnpaid(),   t.cardDueThisMonth()};
}

// A started ledger on 17 May 2006 with the default window (billing months May and June). The
// credit card pays on the 25th for purchases from the 9th to the 8th, so May pays 9 April to
// 8 May and June pays 9 May to 8 June.
class NewEntryTotalsTest : public ::testing::Test {
protected:
    // A failed start ends the set-up and keeps the test body from running. The records are
    // assigned straight into the ledger's lists, so the account balances are exactly the ones
    // given here and the withdrawal below does not lower them.
    void SetUp() override {
        ASSERT_EQ(ledger.Start(), 0);
        app.cards = {MakeCard(u"국민", 0, 25, 9, 8, 9, 8),
                     MakeCard(u"체크", 1, 0, 0, 0, 0, 0, u"국민은행")};
        // The last argument decides whether an account counts in the total balance. The first
        // account does; the second, with 0, shows up in the total assets but not in the balance.
        app.accounts = {MakeAccount(u"국민은행", 300000, 1), MakeAccount(u"적금", 1000000, 0)};
        // Tests address these eight entries by position, 0 to 7, so inserting or reordering one
        // shifts the indexes used further down.
        app.entries = {
            Cash(0, 1000000, {2006, 4, 20}),                    // earlier month: wallet only
            Cash(1, 20000, {2006, 4, 28}),                      // earlier month: wallet only
            Card(100000, {2006, 4, 30}).Instalments(3),         // billed as of 28 April: May, June
            Card(50000, {2006, 5, 3}),                          // May
            Card(30000, {2006, 5, 10}).Category(kCashService),  // June, fills the wallet
            Cash(1, 8000, {2006, 5, 12}),
            Cash(0, 5000, {2006, 5, 15}),
            EntryMaker(kAccount, 1, 20000, {2006, 5, 16})
                .Account(u"국민은행")
                .Category(kCashWithdraw)
                .Fee(500),
        };
    }

    // Gives the stored record itself, so tests see what the ledger writes into it. The index must
    // lie inside the list, as nothing checks it.
    DatRecord& Entry(int index) { return *Node(index); }
    EntryNode Node(int index) { return std::next(app.entries.begin(), index); }
    // A change the ledger made, followed by the totals as the screen follows it.
    void Follow(const EntryChange& change) {
        ASSERT_EQ(change, 0);
        totals.FollowChange(app, change);
    }

    // What a fresh opening computes on the ledger as it stands now.
    Totals Reopened() {
        // Runs on the shared ledger and not on a copy, so the opening may write payment dates into
        // the entries. The fixture's own totals object is left as it was.
        NewEntryTotals fresh;
        fresh.Open(app, kToday);
        return Of(fresh);
    }

    // Must stay declared before the reference below, which is bound to it during construction.
    test::TestLedger ledger;
    CLedgerApp& app = *ledger;
    NewEntryTotals totals;
};

// Balances and card amounts of the ledger above.
constexpr std::int64_t kWallet = 1000000 - 20000 + 30000 - 8000 + 5000 + 20000;
// The wallet comes to 1,027,000, so the total is 1,327,000. The withdrawal adds its 20,000 to the
// wallet, while its 500 fee is not taken from there.
constexpr std::int64_t kTotal = kWallet + 300000;
// 100,000 in three instalments gives 33,334 first and 33,333 for the later ones, because the first
// takes the remainder. With the 50,000 purchase of 3 May this makes 83,334.
constexpr std::int64_t kMayDue = 33334 + 50000;
// The second instalment plus the cash service of 10 May, which falls after the 8 May cut: 63,333.
constexpr std::int64_t kJuneDue = 33333 + 30000;
// The month's expense is 58,500: the card purchase of 3 May, the cash expense and the withdrawal
// fee. The cash service and the withdrawn amount are left out, as they move money without spending
// it. Unpaid covers both billing months, 146,667, but due covers May alone.
constexpr Totals kOpened{5000, 50000 + 8000 + 500, kWallet, kTotal, kMayDue + kJuneDue, kMayDue};

TEST_F(NewEntryTotalsTest, OpeningCountsTheMonthTheWalletAndTheUnpaidInstalments) {
    totals.Open(app, kToday);
    EXPECT_EQ(Of(totals), kOpened);
    EXPECT_EQ(totals.SummaryValue(app, kSummaryTotalAssets), kWallet + 300000 + 1000000);
    // Month end takes off what is due this month and not all that is unpaid: 1,327,000 - 83,334 =
    // 1,243,666.
    EXPECT_EQ(totals.SummaryValue(app, kSummaryMonthEnd), kTotal - kMayDue);

    // The first payment dates are written into the stored entries, once.
    EXPECT_EQ(totals.billDatesChanged(), 3);
    // The instalment purchase is billed in June as well, yet it stores the date of its first
    // payment, 25 May.
    for (int i : {2, 3}) {
        EXPECT_EQ((Date{Entry(i).billYear(), Entry(i).billMonth(), Entry(i).billDay()}), kMay25);
    }
    EXPECT_EQ((Date{Entry(4).billYear(), Entry(4).billMonth(), Entry(4).billDay()}), kJune25);
    NewEntryTotals again;
    // The dates are already in the entries, so a second opening has none to write and arrives at
    // the same totals.
    again.Open(app, kToday);
    EXPECT_EQ(again.billDatesChanged(), 0);
    EXPECT_EQ(Of(again), kOpened);
}

TEST_F(NewEntryTotalsTest, TheWindowSettingsChooseTheBilledMonths) {
    const struct {
        const char* name;
        int unpaid1, unpaid2, lastMonthCard;
        std::int64_t unpaid, due;
    } cases[] = {
        {"May and June", 0, 1, 0, kMayDue + kJuneDue, kMayDue},
        {"May only", 0, 0, 0, kMayDue, kMayDue},
        // June alone: the first instalment finds no month, so June's has no remainder.
        {"June only", 1, 1, 0, 33333 + 30000, 0},
        {"May to August by the three months back", 3, 3, 1, kMayDue + kJuneDue + 33333, kMayDue},
        {"August only", 3, 3, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The two settings are month offsets from the current month: 0 is May, 1 is June and 3 is
        // August. With the last-month option on, the start moves three months back, so 3 to 3
        // spans May to August. That takes in the third instalment in July and gives 180,000, the
        // full price of the three purchases.
        app.settings.viewUnpaid1 = c.unpaid1;
        app.settings.viewUnpaid2 = c.unpaid2;
        app.settings.viewLastMonthCard = c.lastMonthCard;
        totals.Open(app, kToday);
        EXPECT_EQ(totals.cardUnpaid(), c.unpaid);
        // Due this month depends on the window too: once May lies outside it, the amount is 0
        // although May has payments.
        EXPECT_EQ(totals.cardDueThisMonth(), c.due);
        EXPECT_EQ(totals.walletBalance(), kWallet);  // the window bills; it counts nothing
    }
}

TEST_F(NewEntryTotalsTest, PaymentDueTodayIsNoLongerUnpaid) {
    // Opening on the payment day itself drops May's 83,334 from both card figures and leaves
    // June's 63,333.
    totals.Open(app, kMay25);
    EXPECT_EQ(totals.cardUnpaid(), kJuneDue);
    EXPECT_EQ(totals.cardDueThisMonth(), 0);
}

TEST_F(NewEntryTotalsTest, SummaryLinesShowTheChosenKindOrAStarWhileLocked) {
    totals.Open(app, kToday);
    const struct {
        int kind;
        const char* label;
        const char* amount;
    } cases[] = {
        {kSummaryMonthIncome, "이번달 총수입", "5,000 원"},
        {kSummaryMonthExpense, "이번달 총지출", "58,500 원"},
        {kSummaryTotalBalance, "현재 총잔액", "1,327,000 원"},
        {kSummaryTotalAssets, "현재 총자산", "2,327,000 원"},
        {kSummaryMonthEnd, "월말 예상잔액", "1,243,666 원"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Both flags are set anew on each pass, because the previous one leaves the password asked
        // for and the ledger unlocked.
        app.settings.askPassword = 0;
        app.unlocked = false;
        EXPECT_FALSE(NewEntryTotals::Hidden(app));
        SummaryText line = totals.SummaryLine(app, c.kind);
        EXPECT_EQ(Utf8(line.label), c.label);
        EXPECT_EQ(Utf8(line.amount), c.amount);

        app.settings.askPassword = 1;  // asked and not given: the number is hidden
        EXPECT_TRUE(NewEntryTotals::Hidden(app));
        line = totals.SummaryLine(app, c.kind);
        // Locking hides the number alone; the label stays readable.
        EXPECT_EQ(Utf8(line.label), c.label);
        EXPECT_EQ(Utf8(line.amount), "* 원");

        app.unlocked = 1;  // given in this run
        EXPECT_FALSE(NewEntryTotals::Hidden(app));
        EXPECT_EQ(Utf8(totals.SummaryLine(app, c.kind).amount), c.amount);
    }
    // A kind on either side of the known ones gives two empty texts and not a failure.
    for (int kind : {-1, 5}) {
        const SummaryText none = totals.SummaryLine(app, kind);
        EXPECT_TRUE(none.label.empty() && none.amount.empty()) << kind;
    }
}

TEST_F(NewEntryTotalsTest, NegativeAmountsKeepTheirSign) {
    // The account counts in the balance, so the wallet's 1,027,000 less 2,500,000 gives
    // -1,473,000.
    app.accounts = {MakeAccount(u"국민은행", -2500000, 1)};
    totals.Open(app, kToday);
    EXPECT_EQ(Utf8(totals.SummaryLine(app, kSummaryTotalBalance).amount), "-1,473,000 원");
}

// AddEntry moves the account balances, and ApplyToTotals then brings the totals in line.
// Depositing 10,000 with a fee of 300 takes 10,000 from the wallet and puts 9,700 into the
// account, so the total falls by 300. Removing the entry has to undo all of it, which also leaves
// the ledger ready for the next case.
TEST_F(NewEntryTotalsTest, AddingAndRemovingAnEntryAreSymmetric) {
    const struct {
        const char* name;
        DatRecord entry;
        Totals change;  // after AddEntry and adding it to the totals
    } cases[] = {
        {"cash income this month", Cash(0, 7000, kToday), {7000, 0, 7000, 7000, 0, 0}},
        {"cash expense in an earlier month",
         Cash(1, 7000, {2006, 4, 2}),
         {0, 0, -7000, -7000, 0, 0}},
        {"card purchase this month", Card(12000, kToday), {0, 12000, 0, 0, 0, 0}},
        {"cash service", Card(9000, kToday).Category(kCashService), {0, 0, 9000, 9000, 0, 0}},
        {"check-card purchase", Card(4000, kToday, u"체크"), {0, 4000, 0, -4000, 0, 0}},
        {"deposit of cash with a fee",
         EntryMaker(kAccount, 0, 10000, kToday)
             .Account(u"국민은행")
             .Category(kCashDeposit)
             .Fee(300),
         {0, 300, -10000, -300, 0, 0}},  // the fee leaves the account,
        {"lend in cash", Lend(60000, 0, u"홍길동").On(kToday), {0, 0, -60000, -60000, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        totals.Open(app, kToday);
        // A copy of the accounts from before the addition, to compare the first one byte for byte
        // once the entry is gone.
        const std::list<PbkRecord> accounts = app.accounts;
        const AddedEntry added = app.AddEntry(c.entry);
        ASSERT_EQ(added, 0);
        // False adds the entry to the totals; true, used further down, takes it out again. Adding
        // a credit-card purchase this way raises the month's expense but leaves the unpaid and due
        // amounts alone.
        totals.ApplyToTotals(app, *added.node, false);
        const Totals& d = c.change;
        EXPECT_EQ(Of(totals),
                  (Totals{kOpened.monthIncome + d.monthIncome,
                          kOpened.monthExpense + d.monthExpense, kOpened.wallet + d.wallet,
                          kOpened.total + d.total, kOpened.unpaid, kOpened.due}));

        Follow(app.RemoveEntry(added.node));
        EXPECT_EQ(Of(totals), kOpened);
        EXPECT_EQ(test::BytesOf(app.accounts.front()), test::BytesOf(accounts.front()));
    }
}

// A settlement sets the wallet, and entries before it stop counting: the running wallet
// follows what the next opening computes.
TEST_F(NewEntryTotalsTest, WalletSettlementSetsTheWalletAsTheNextOpeningDoes) {
    totals.Open(app, kToday);
    // The wallet as place together with the settlement memo makes this income a settlement: its
    // 50,000 replaces the wallet's amount and is not added to it.
    const DatRecord settlement = Cash(0, 50000, kToday).Place(kMyWallet).Memo(kInitialSettle);
    AddedEntry added = app.AddEntry(settlement);
    ASSERT_EQ(added, 0);
    totals.ApplyToTotals(app, *added.node, false);
    EXPECT_EQ(totals.walletBalance(), 50000);
    EXPECT_EQ(Of(totals), Reopened());

    added = app.AddEntry(Cash(1, 3000, {2006, 5, 16}));  // before the settlement
    ASSERT_EQ(added, 0);
    totals.ApplyToTotals(app, *added.node, false);
    EXPECT_EQ(totals.walletBalance(), 50000);
    // The expense is older than the settlement, so it leaves the wallet alone but still counts in
    // the month.
    EXPECT_EQ(totals.monthExpense(), kOpened.monthExpense + 3000);
    EXPECT_EQ(Of(totals), Reopened());

    // It shares the settlement's date but was added later, so it counts as coming after it: 50,000
    // - 2,000 = 48,000.
    added = app.AddEntry(Cash(1, 2000, kToday).Memo(u"뒤"));  // after it
    ASSERT_EQ(added, 0);
    totals.ApplyToTotals(app, *added.node, false);
    EXPECT_EQ(totals.walletBalance(), 48000);

    auto stored = std::find_if(app.entries.begin(), app.entries.end(), [](const DatRecord& e) {
        return FieldText(e.memo) == kInitialSettle;
    });
    // The settlement is taken out of the totals while it is still in the list, since erasing it
    // makes the iterator invalid. The entries it had overruled count again, so both expenses now
    // come off the wallet: 1,027,000 - 3,000 - 2,000 = 1,022,000.
    totals.ApplyToTotals(app, *stored, true);
    app.entries.erase(stored);
    EXPECT_EQ(totals.walletBalance(), kWallet - 3000 - 2000);
    EXPECT_EQ(Of(totals), Reopened());
}

// Cancelling the instalment purchase takes 33,334 + 33,333 off the unpaid amount but leaves the
// month's expense, as it was bought in April. The cash service also takes its 30,000 back out of
// the wallet. The lump sum does not touch the total balance, because a credit card has not drawn
// on the account yet.
TEST_F(NewEntryTotalsTest, CancellingAndRestoringAPurchaseMovesTotalsAndUnpaid) {
    const struct {
        const char* name;
        int index;
        Totals change;  // while cancelled
    } cases[] = {
        {"lump sum this month", 3, {0, -50000, 0, 0, -50000, -50000}},
        {"instalments of an earlier month", 2, {0, 0, 0, 0, -66667, -33334}},
        {"cash service", 4, {0, 0, -30000, -30000, -30000, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        totals.Open(app, kToday);
        DatRecord& entry = Entry(c.index);
        Follow(app.ToggleCancelled(Node(c.index)));
        EXPECT_EQ(entry.cancelled, 1);
        const Totals& d = c.change;
        const Totals cancelled{
            kOpened.monthIncome + d.monthIncome, kOpened.monthExpense + d.monthExpense,
            kOpened.wallet + d.wallet,           kOpened.total + d.total,
            kOpened.unpaid + d.unpaid,           kOpened.due + d.due};
        EXPECT_EQ(Of(totals), cancelled);
        EXPECT_EQ(Reopened(), cancelled);

        totals.Open(app, kToday);  // the reopening rebuilt the table; start from it
        Follow(app.ToggleCancelled(Node(c.index)));
        EXPECT_EQ(entry.cancelled, 0);
        EXPECT_EQ(Of(totals), kOpened);
        EXPECT_EQ(Reopened(), kOpened);
    }
}

TEST_F(NewEntryTotalsTest, CancellingACheckCardPurchaseGivesItsAmountBack) {
    const AddedEntry added = app.AddEntry(Card(4000, kToday, u"체크"));
    ASSERT_EQ(added, 0);
    // Adding the purchase already took its amount from the linked account. The totals are opened
    // after that, so they start from 296,000.
    ASSERT_EQ(app.accounts.front().balance, 300000 - 4000);
    totals.Open(app, kToday);
    Follow(app.ToggleCancelled(added.node));
    EXPECT_EQ(app.accounts.front().balance, 300000);
    EXPECT_EQ(totals.monthExpense(), kOpened.monthExpense);
    EXPECT_EQ(totals.totalBalance(), kTotal);

    Follow(app.ToggleCancelled(added.node));
    EXPECT_EQ(app.accounts.front().balance, 300000 - 4000);
    EXPECT_EQ(totals.monthExpense(), kOpened.monthExpense + 4000);
    EXPECT_EQ(totals.totalBalance(), kTotal - 4000);
}

// Cancelling gives a check card's amount back and restoring takes it again: either is refused
// when the account's balance would pass its range, with the message, the purchase and the
// totals as they were.
TEST_F(NewEntryTotalsTest, ACancelOrRestoreThatWouldPassTheBalancesRangeIsRefused) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    const struct {
        const char* name;
        int cancelled;         // the purchase's state before
        std::int32_t balance;  // of its account before
        int result;
    } cases[] = {
        {"cancelling gives back past the largest", 0, kMax - 3999, kBalanceOutOfRange},
        {"cancelling gives back up to the largest", 0, kMax - 4000, 0},
        {"restoring takes below the smallest", 1, kMin + 3999, kBalanceOutOfRange},
        {"restoring takes down to the smallest", 1, kMin + 4000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Pushed straight into the list, not through AddEntry, so the balance is not touched and
        // can be set to the edge value next.
        app.entries.push_back(Card(4000, kToday, u"체크").Cancelled(c.cancelled));
        app.accounts.front().balance = c.balance;
        ledger.messages.shown.clear();
        totals.Open(app, kToday);
        // Taken after opening, because the extra purchase and the changed balance make the opened
        // constants unusable here.
        const Totals before = Of(totals);
        DatRecord& entry = app.entries.back();
        const EntryChange change = app.ToggleCancelled(std::prev(app.entries.end()));
        EXPECT_EQ(change.result, c.result);
        if (c.result == 0) {
            EXPECT_NE(entry.cancelled, c.cancelled);
            EXPECT_TRUE(ledger.messages.shown.empty());
        } else {
            EXPECT_EQ(entry.cancelled, c.cancelled);
            EXPECT_EQ(app.accounts.front().balance, c.balance);
            EXPECT_EQ(Of(totals), before);
            ASSERT_EQ(ledger.messages.shown.size(), 1u);
            EXPECT_EQ(ledger.messages.shown.front().text, kBalanceRangeMessage);
        }
        // Removes the purchase again so that the next case starts from the same entries.
        app.entries.pop_back();
    }
}

// A step beyond two months is accepted without an error but leaves the shift at its limit. Moving
// from May to June keeps the 50,000 unpaid, as June is in the window, yet takes it off the amount
// due; two months on it leaves both.
TEST_F(NewEntryTotalsTest, BillShiftMovesTheBillingMonthWithinTwoEachWay) {
    totals.Open(app, kToday);
    DatRecord& entry = Entry(3);  // 50,000 on 3 May, paid on 25 May
    const struct {
        int step, shift;
        std::int64_t unpaid, due;
    } steps[] = {
        {+1, 1, kOpened.unpaid, kOpened.due - 50000},          // June
        {+1, 2, kOpened.unpaid - 50000, kOpened.due - 50000},  // July: outside the window
        {+1, 2, kOpened.unpaid - 50000, kOpened.due - 50000},
        {-1, 1, kOpened.unpaid, kOpened.due - 50000},
        {-1, 0, kOpened.unpaid, kOpened.due},
        {-1, -1, kOpened.unpaid - 50000, kOpened.due - 50000},  // April: before the window
        {-1, -2, kOpened.unpaid - 50000, kOpened.due - 50000},
        {-1, -2, kOpened.unpaid - 50000, kOpened.due - 50000},
        {-1, -2, kOpened.unpaid - 50000, kOpened.due - 50000},
    };
    int n = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE("step " + std::to_string(++n));
        Follow(app.ShiftBillMonth(Node(3), s.step));
        EXPECT_EQ(entry.billShift, s.shift);
        EXPECT_EQ(totals.cardUnpaid(), s.unpaid);
        EXPECT_EQ(totals.cardDueThisMonth(), s.due);
        EXPECT_EQ(totals.monthExpense(), kOpened.monthExpense);  // billing counts no expense
    }
    // Billed in June, the entry holds June's payment date; an unbilled move keeps it.
    for (int i = 0; i < 3; ++i) Follow(app.ShiftBillMonth(Node(3), +1));
    EXPECT_EQ(entry.billShift, 1);
    EXPECT_EQ((Date{entry.billYear(), entry.billMonth(), entry.billDay()}), kJune25);

    DatRecord& cash = Entry(5);
    const std::vector<std::uint8_t> before = test::BytesOf(cash);
    // A cash entry has no bill to move and cannot be cancelled: both calls answer -3 and leave the
    // record unchanged to the byte.
    EXPECT_EQ(app.ShiftBillMonth(Node(5), +1), -3);
    EXPECT_EQ(app.ToggleCancelled(Node(5)), -3);
    EXPECT_EQ(test::BytesOf(cash), before);
}

TEST_F(NewEntryTotalsTest, OpenLoansCountAndSumOnlyTheUnsettledOnes) {
    app.entries.push_back(Lend(100000, 0, u"철수"));
    app.entries.push_back(Lend(50000, 1, u"영희"));
    app.entries.push_back(Lend(30000, 0, u"민수"));
    app.entries.push_back(
        EntryMaker(kLoan, 1, 70000, {2006, 5, 2}).Counterpart(u"은행").Settled(1));
    // The loans were pushed into the list directly, so the loan lists are rebuilt by hand before
    // the sums are read.
    app.RebuildLoanLists();

    const OpenLoans lent = NewEntryTotals::LentLoans(app);
    EXPECT_EQ(lent.count, 2);
    EXPECT_EQ(lent.sum, 130000);
    const OpenLoans borrowed = NewEntryTotals::BorrowedLoans(app);
    EXPECT_EQ(borrowed.count, 0);  // the one borrow is settled: no line
    EXPECT_EQ(borrowed.sum, 0);
}

// The screens remove and replace through the ledger and follow its report: the running totals
// must then be what the next opening computes, settlements and card purchases included.
TEST_F(NewEntryTotalsTest, FollowingTheLedgersRemovalsAndReplacementsMatchesAReopening) {
    const DatRecord settlement =
        Cash(0, 50000, {2006, 5, 13}).Place(kMyWallet).Memo(kInitialSettle);
    const struct {
        const char* name;
        bool settle;  // the ledger holds a wallet settlement of 13 May
        int index;    // of the entry removed or replaced (the settlement, when there, at 6)
        bool replace;
        DatRecord replacement;
    } cases[] = {
        {"a cash expense of this month removed", false, 5, false, {}},
        {"a cash income of an earlier month removed", false, 0, false, {}},
        {"an instalment purchase removed", false, 2, false, {}},
        {"a withdrawal with a fee removed", false, 7, false, {}},
        {"the settlement removed", true, 6, false, {}},
        {"an expense before the settlement removed", true, 5, false, {}},
        {"a cash expense replaced by a larger one", false, 5, true, Cash(1, 9000, {2006, 5, 12})},
        {"a purchase replaced by a cash expense", false, 3, true, Cash(1, 50000, {2006, 5, 3})},
        {"the settlement replaced by an expense", true, 6, true, Cash(1, 1000, {2006, 5, 13})},
    };
    // Removals and replacements change entries and account balances. Each case therefore restores
    // both and then opens the totals, in that order.
    const EntryList base = app.entries;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app.entries = base;
        // Position 6 puts the settlement of 13 May between the entries of 12 and 15 May, which
        // keeps the list in date order.
        if (c.settle) app.entries.insert(std::next(app.entries.begin(), 6), settlement);
        app.accounts = {MakeAccount(u"국민은행", 300000, 1), MakeAccount(u"적금", 1000000, 0)};
        totals.Open(app, kToday);
        const EntryNode node = std::next(app.entries.begin(), c.index);
        const EntryChange change =
            c.replace ? app.ReplaceEntry(node, c.replacement) : app.RemoveEntry(node);
        ASSERT_EQ(change, 0);
        totals.FollowChange(app, change);
        EXPECT_EQ(Of(totals), Reopened());
    }
    // A refused replacement changes nothing.
    app.entries = base;
    // The accounts are not restored here. That works because the last case above moves cash alone;
    // a final case that changed an account balance would upset the comparison with the opened
    // totals.
    totals.Open(app, kToday);
    // The replacement is a copy of an entry the ledger already holds, and the answer is -1.
    // Following such a change has to leave the totals as they were.
    const EntryChange refused = app.ReplaceEntry(std::next(app.entries.begin()), Entry(5));
    ASSERT_EQ(refused, -1);
    totals.FollowChange(app, refused);
    EXPECT_EQ(Of(totals), kOpened);
}

}  // namespace
}  // namespace kov
