/*
 * Checks the passbook list of one account: which ledger entries it shows for a span of months, and
 * with what text, amount, colour and running balance. A query walks the ledger's entries and gives
 * two rows per movement, the movement itself and then the balance after it. The balance is built
 * up from the entries, so the fixture's accounts start at zero and a reset entry sets a new base.
 * A refused query returns a code and keeps the earlier rows, which is why tests check the result
 * before reading them.
 */
#include "model/PassbookView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/BuiltinData.h"
#include "tests/model/ViewTestSupport.h"

namespace kov {
namespace {

using test::Bank;
using test::Buy;
using test::Cells;
using test::EntryMaker;
using test::MakeAccount;
using test::MakeCard;

// A transfer from one account to another.
EntryMaker Transfer(Date date, std::u16string_view from, std::u16string_view to,
                    std::int32_t amount, std::int32_t fee) {
    // One entry serves both accounts: the sender is its account and the receiver its second
    // account. The fee is borne by the sender.
    return Bank(date, 2, u"계좌이체", from, amount).ToAccount(to).Fee(fee);
}
// The account register's balance reset.
EntryMaker Reset(Date date, std::u16string_view account, std::int32_t amount) {
    // The amount is the new balance and not a movement. The memo is what the list shows as text,
    // so a test that clears it gets an empty cell.
    return Bank(date, 3, u"계좌정산", account, amount).Memo(u"초기잔고");
}

class PassbookViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each account has its own check card. The credit card also names the first account, so a
        // test can tell the kind of card from the account it is tied to.
        app.accounts = {MakeAccount(u"국민", 0), MakeAccount(u"우리", 0)};
        app.cards = {MakeCard(u"체크", 1, 0, 0, 0, 0, 0, u"국민"),
                     MakeCard(u"우리체크", 1, 0, 0, 0, 0, 0, u"우리"),
                     MakeCard(u"신용", 0, 25, 9, 8, 9, 8, u"국민")};
    }
    // The span is first year and month, then last year and month; without one the query covers May
    // 2006.
    int Query(std::u16string_view account, MonthSpan span = {2006, 5, 2006, 5}) {
        return view.Run(app, account, span);
    }
    std::vector<Rgb> AmountColours() const {
        std::vector<Rgb> colours;
        for (std::size_t r = 0; r < view.rows().size(); ++r) {
            // Column 3 holds the amount in a movement's row and the balance in the row below it.
            colours.push_back(view.TextColour(r, 3));
        }
        return colours;
    }

    test::TestLedger ledger;
    CLedgerApp& app = *ledger;
    PassbookView view;
};

// A fee works against the account in both directions: 50,000 paid in with a fee of 500 arrives as
// 49,500, and 20,000 sent with a fee of 1,000 costs 21,000. The balance runs 100,000, 149,500,
// 128,500.
TEST_F(PassbookViewTest, MovementsWithFeesAndTheRunningBalance) {
    app.entries = {
        Reset({2006, 5, 1}, u"국민", 100000),
        Bank({2006, 5, 2}, 0, u"급여", u"국민", 50000).Fee(500),
        Transfer({2006, 5, 3}, u"국민", u"우리", 20000, 1000),
    };
    ASSERT_EQ(Query(u"국민"), 0);
    EXPECT_EQ(test::AllCells(view.rows()), (std::vector<Cells>{
                                               {"", "05.01", "초기잔고", "100,000"},
                                               {"", "", "", "100,000"},
                                               {"", "05.02", "입금", "49,500"},
                                               {"", "", "", "149,500"},
                                               {"", "05.03", "출금:우리계좌", "21,000"},
                                               {"", "", "", "128,500"},
                                           }));
    // Green marks a reset, blue money in and red money out; balances are black.
    EXPECT_EQ(AmountColours(), (std::vector<Rgb>{kGreen, kBlack, kBlue, kBlack, kRed, kBlack}));
    std::vector<Rgb> backgrounds;
    // The background changes per movement and not per row, so a movement and its balance share one
    // colour.
    for (const ColourRow& r : view.rows()) backgrounds.push_back(r.background);
    EXPECT_EQ(backgrounds, (std::vector<Rgb>{kWhite, kWhite, kGrey, kGrey, kWhite, kWhite}));
    // The colour belongs to the amount; the text beside it stays black even for a reset.
    EXPECT_EQ(view.TextColour(0, 2), kBlack);

    // The receiving account sees the transfer without its fee.
    ASSERT_EQ(Query(u"우리"), 0);
    EXPECT_EQ(test::AllCells(view.rows()), (std::vector<Cells>{
                                               {"", "05.03", "입금:국민계좌", "20,000"},
                                               {"", "", "", "20,000"},
                                           }));
    EXPECT_EQ(AmountColours(), (std::vector<Rgb>{kBlue, kBlack}));
}

TEST_F(PassbookViewTest, ALaterMonthCarriesTheEarlierMovements) {
    app.entries = {
        Reset({2006, 4, 1}, u"국민", 100000),
        Bank({2006, 4, 20}, 1, u"식비", u"국민", 30000),
        Bank({2006, 6, 2}, 0, u"급여", u"국민", 1000),
    };
    // April lies outside the span and gives no rows, but its 100,000 - 30,000 is carried in, so
    // June starts from 70,000.
    ASSERT_EQ(Query(u"국민", {2006, 6, 2006, 6}), 0);
    EXPECT_EQ(test::AllCells(view.rows()), (std::vector<Cells>{
                                               {"", "06.02", "입금", "1,000"},
                                               {"", "", "", "71,000"},
                                           }));
    ASSERT_EQ(Query(u"국민", {2006, 5, 2006, 5}), 0);
    EXPECT_TRUE(view.rows().empty());
    // The final balance runs over all the entries, later ones included: June's 1,000 is in it
    // although the span ends in May.
    EXPECT_EQ(view.finalBalance(), 71000);
}

TEST_F(PassbookViewTest, ABalanceResetRestartsTheBalance) {
    app.entries = {
        Bank({2006, 5, 1}, 0, u"급여", u"국민", 5000),
        Reset({2006, 5, 2}, u"국민", 100),
        Bank({2006, 5, 3}, 1, u"식비", u"국민", 30),
        Reset({2006, 5, 4}, u"국민", -50).Memo(u""),
    };
    ASSERT_EQ(Query(u"국민"), 0);
    const std::vector<Cells> rows = test::AllCells(view.rows());
    // Checked first because the lines below index the rows. Even rows are movements and odd rows
    // are balances.
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[1][3], "5,000");
    EXPECT_EQ(rows[3][3], "100");
    // The reset to 100 drops the earlier 5,000, so the withdrawal of 30 leaves 70.
    EXPECT_EQ(rows[5][3], "70");
    EXPECT_EQ(rows[6], (Cells{"", "05.04", "", "-50"}));
    EXPECT_EQ(rows[7][3], "-50");  // a negative balance keeps its sign
}

// Each case is alone in the ledger, so its balance is its own amount with a sign. The texts follow
// the direction, then the memo, counterpart or card with its place, while cash movements have
// fixed wording. Fees raise what goes out and lower what comes in: borrowing 100,000 with a fee of
// 100 brings 99,900, and lending it costs 100,100.
TEST_F(PassbookViewTest, MovementTextsByRule) {
    struct Case {
        const char* name;
        DatRecord entry;
        const char* text;
        const char* amount;
        Rgb colour;
        const char* balance;
    } cases[] = {
        {"cash deposit", Bank({2006, 5, 1}, 0, kCashDeposit, u"국민", 10000), "현금입금", "10,000",
         kBlue, "10,000"},
        {"deposit with a memo", Bank({2006, 5, 1}, 0, u"급여", u"국민", 10000).Memo(u"월급"),
         "입금:월급", "10,000", kBlue, "10,000"},
        {"cash withdrawal with a fee",
         Bank({2006, 5, 1}, 1, kCashWithdraw, u"국민", 10000).Fee(500), "현금출금", "10,500", kRed,
         "-10,500"},
        {"withdrawal with a memo", Bank({2006, 5, 1}, 1, u"식비", u"국민", 10000).Memo(u"X"),
         "출금:X", "10,000", kRed, "-10,000"},
        {"check-card purchase", Buy({2006, 5, 1}, u"체크", 30000, u"커피"), "출금:체크 커피",
         "30,000", kRed, "-30,000"},
        {"borrowed into the account",
         EntryMaker(kLoan, 1, 100000, {2006, 5, 1})
             .Account(u"국민")
             .Counterpart(u"홍길동")
             .Medium(1)
             .Fee(100),
         "입금:홍길동", "99,900", kBlue, "99,900"},
        {"collected", EntryMaker(kLoan, 2, 100, {2006, 5, 1}).Account(u"국민").Counterpart(u"김"),
         "입금:김", "100", kBlue, "100"},
        {"lent from the account",
         EntryMaker(kLoan, 0, 100000, {2006, 5, 1})
             .Account(u"국민")
             .Counterpart(u"홍길동")
             .Fee(100),
         "출금:홍길동", "100,100", kRed, "-100,100"},
        {"repaid", EntryMaker(kLoan, 3, 100, {2006, 5, 1}).Account(u"국민").Counterpart(u"김"),
         "출금:김", "100", kRed, "-100"},
        // The rules go in order: the transfer's receiving side comes before the loan's rule.
        {"transfer rule before loan rule",
         EntryMaker(kLoan, 1, 700, {2006, 5, 1}).Account(u"국민").ToAccount(u"국민"), "출금", "700",
         kRed, "-700"},
    };
    for (const Case& c : cases) {
        // Assigning a new list drops the previous case's entry, which would otherwise carry over
        // into this balance.
        app.entries = {c.entry};
        ASSERT_EQ(Query(u"국민"), 0) << c.name;
        const std::vector<Cells> rows = test::AllCells(view.rows());
        ASSERT_EQ(rows.size(), 2u) << c.name;
        EXPECT_EQ(rows[0], (Cells{"", "05.01", c.text, c.amount})) << c.name;
        EXPECT_EQ(view.TextColour(0, 3), c.colour) << c.name;
        EXPECT_EQ(rows[1][3], c.balance) << c.name;
    }
}

TEST_F(PassbookViewTest, EntriesOfOtherAccountsAndCardsAreLeftOut) {
    app.entries = {
        Buy({2006, 5, 1}, u"우리체크", 1000),           // another account's check card
        Buy({2006, 5, 2}, u"신용", 2000),               // a credit card pays later
        Buy({2006, 5, 3}, u"체크", 3000).Cancelled(),   // cancelled: no money moved
        Bank({2006, 5, 4}, 0, u"급여", u"우리", 4000),  // another account
        EntryMaker(kLoan, 0, 5000, {2006, 5, 5}).Account(u"우리"),
        EntryMaker(kCash, 1, 6000, {2006, 5, 6}).Category(u"식비"),
    };
    ASSERT_EQ(Query(u"국민"), 0);
    EXPECT_TRUE(view.rows().empty());
    // Having no rows is not enough: an entry could be hidden and still be summed. A zero balance
    // shows that they are left out of both.
    EXPECT_EQ(view.finalBalance(), 0);
}

TEST_F(PassbookViewTest, AnUnregisteredAccountOrABadPeriodIsRefused) {
    app.entries = {Bank({2006, 5, 4}, 0, u"급여", u"국민", 4000),
                   EntryMaker(kCash, 1, 6000, {2006, 5, 6}).Category(u"식비")};
    // Fills the list first, so that the end of the test can tell whether the refusals left it
    // alone.
    ASSERT_EQ(Query(u"국민"), 0);
    ASSERT_EQ(view.rows().size(), 2u);
    // The span runs backwards, from June to May.
    EXPECT_EQ(Query(u"국민", {2006, 6, 2006, 5}), kBadPeriod);
    EXPECT_EQ(Query(u"없음"), PassbookView::kNoAccount);
    // With no account registered the name is empty, which every cash entry's toAccount matches.
    app.accounts.clear();
    EXPECT_EQ(Query(u""), PassbookView::kNoAccount);
    EXPECT_EQ(view.rows().size(), 2u);  // refusals leave the list
}

TEST_F(PassbookViewTest, TheTextColumnNarrowsForTheScrollBar) {
    for (int d = 1; d <= 6; ++d) {
        app.entries.push_back(Bank({2006, 5, d}, 0, u"급여", u"국민", d));
    }
    ASSERT_EQ(Query(u"국민"), 0);
    ASSERT_EQ(view.rows().size(), 12u);
    // Twelve rows no longer fit, so the text column gives up 12 units to the scroll bar, 123 to
    // 111, and the others keep their widths. The flag raises the limit: twelve rows then still get
    // the full width, while fifteen do not. Without it, eleven rows fit.
    EXPECT_EQ(view.Widths(), (std::vector<int>{0, 45, 111, 70}));
    EXPECT_EQ(view.Widths(true), (std::vector<int>{0, 45, 123, 70}));
    EXPECT_EQ(PassbookView::WidthsFor(11), (std::vector<int>{0, 45, 123, 70}));
    EXPECT_EQ(PassbookView::WidthsFor(15, true), (std::vector<int>{0, 45, 111, 70}));
}

}  // namespace
}  // namespace kov
