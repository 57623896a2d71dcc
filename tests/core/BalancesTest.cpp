/*
 * Checks the ledger's money rules: what an entry adds to income, expense and wallet, how a wallet
 * balance is replayed, how accounts are totalled, and how entries are grouped by category and
 * turned into percentage shares. Small helpers build entries, tables pair them with expected
 * results, and the CLedgerApp methods run on them. The category tests share a fixture whose
 * category names decide which nodes can exist, and the entries must be loaded before a summary is
 * made. For large random ledgers the expected values come from a plain, slow restatement of the
 * rule kept here, which must be changed together with the rule.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <list>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/BuiltinData.h"
#include "core/CLedgerApp.h"
#include "tests/core/LedgerBuilder.h"

namespace kov {

// Found by the test macros' lookup in the type's namespace; local to this file.
static void PrintTo(const Contribution& c, std::ostream* os) {
    *os << "{income " << c.income << ", expense " << c.expense << ", wallet " << c.wallet << "}";
}

namespace {

using test::EntryMaker;

EntryMaker Cash(int subKind, std::int32_t amount) { return EntryMaker(kCash, subKind, amount); }
EntryMaker Card(std::int32_t amount) { return EntryMaker(kCard, 0, amount).Card(u"생활"); }
// The tables treat subKind 0 as a deposit, 1 as a withdrawal, 2 as a transfer and 3 as a balance
// reset. A fee is absent unless the test adds one.
EntryMaker Bank(int subKind, std::int32_t amount) {
    return EntryMaker(kAccount, subKind, amount).Account(u"월급");
}
// The medium decides what a loan touches: 0 moves the wallet, 1 goes through an account and can
// carry a fee, 2 is in kind and changes no running value.
EntryMaker Loan(int subKind, std::int32_t amount, int medium) {
    return EntryMaker(kLoan, subKind, amount).Counterpart(u"홍길동").Medium(medium);
}
// Cash subKind 0, the wallet place and the settlement memo are needed together. With a different
// place or memo the same entry counts as plain income, as two rows of the first test show.
EntryMaker InitialSettlement(std::int32_t amount) {
    return Cash(0, amount).Place(kMyWallet).Memo(kInitialSettle);
}

TEST(EntryContributionTest, EveryRowOfTheRule) {
    // Every row starts from the same running values, so that "set" and "add" differ.
    const Contribution start{100, 200, 1000};
    // Expected values are the start plus the entry's effect. The cash deposit of 10000 with fee
    // 300 gives wallet 1000 - 10000 = -9000 and expense 200 + 300 = 500: the fee goes to expense,
    // not to the wallet, and the wallet may fall below zero. The withdrawal of 20000 with fee 500
    // gives 21000 and 700 in the same way.
    const struct {
        const char* name;
        DatRecord entry;
        Contribution expected;
    } cases[] = {
        {"initial wallet settlement sets the wallet", InitialSettlement(50000), {100, 200, 50000}},
        {"wallet place without the settlement memo is income",
         Cash(0, 5000).Place(kMyWallet).Memo(u"용돈"),
         {5100, 200, 6000}},
        {"settlement memo elsewhere is income",
         Cash(0, 5000).Place(u"집").Memo(kInitialSettle),
         {5100, 200, 6000}},
        {"cash income", Cash(0, 5000).Category(u"급여"), {5100, 200, 6000}},
        {"cash expense", Cash(1, 700).Category(u"식비"), {100, 900, 300}},
        {"card purchase counts in full",
         Card(30000).Category(u"식비").Instalments(3),
         {100, 30200, 1000}},
        {"cash service fills the wallet", Card(30000).Category(kCashService), {100, 200, 31000}},
        {"cancelled purchase", Card(30000).Category(u"식비").Cancelled(), start},
        {"cancelled cash service", Card(30000).Category(kCashService).Cancelled(), start},
        {"deposit of cash takes from the wallet",
         Bank(0, 10000).Category(kCashDeposit).Fee(300),
         {100, 500, -9000}},
        {"other deposit is income", Bank(0, 10000).Category(u"급여"), {10100, 200, 1000}},
        {"cash withdrawal with fee",
         Bank(1, 20000).Category(kCashWithdraw).Fee(500),
         {100, 700, 21000}},
        {"card payment adds only its fee",
         Bank(1, 90000).Category(kCardPayment).Fee(400),
         {100, 600, 1000}},
        {"other withdrawal is expense",
         Bank(1, 12000).Category(u"식비").Fee(800),
         {100, 13000, 1000}},
        {"transfer adds only its fee",
         Bank(2, 50000).Category(kAccountTransfer).ToAccount(u"적금").Fee(500),
         {100, 700, 1000}},
        {"balance reset adds only its fee", Bank(3, 50000).Fee(50), {100, 250, 1000}},
        {"other account subKinds add only their fee", Bank(4, 50000).Fee(60), {100, 260, 1000}},
        {"lend in cash", Loan(0, 3000, 0), {100, 200, -2000}},
        {"borrow in cash is no income", Loan(1, 100000, 0), {100, 200, 101000}},
        {"collect in cash", Loan(2, 3000, 0), {100, 200, 4000}},
        {"repay in cash", Loan(3, 3000, 0), {100, 200, -2000}},
        {"loan by account adds its fee",
         Loan(0, 3000, 1).Account(u"월급").Fee(700),
         {100, 900, 1000}},
        {"loan in kind", Loan(1, 3000, 2).Fee(700), start},
    };
    for (const auto& c : cases) {
        // A fresh copy per row keeps one row's result out of the next.
        Contribution running = start;
        CLedgerApp::EntryContribution(c.entry, running);
        EXPECT_EQ(running, c.expected) << c.name;
    }
}

// Three incomes of 2,000,000,000 make 6,000,000,000, past the int32 limit of 2,147,483,647. A
// single amount still fits in 32 bits, so it is the running values that need the wider type.
TEST(EntryContributionTest, SumsDoNotWrapAtTheInt32Limit) {
    Contribution running;
    const DatRecord big = Cash(0, 2'000'000'000).Category(u"급여");
    for (int i = 0; i < 3; ++i) CLedgerApp::EntryContribution(big, running);
    EXPECT_EQ(running.income, 6'000'000'000);
    EXPECT_EQ(running.wallet, 6'000'000'000);
}

// A settlement overwrites the balance instead of adding to it, so what came before it drops out:
// in the third case 7000 - 2000 = 5000, whatever the first settlement was. In the last case the
// card purchase and the withdrawal fee leave the wallet alone, and 30000 + 20000 - 10000 + 100000
// = 140000.
TEST(WalletTest, ReplaysFromZeroAndRestartsAtTheLastSettlement) {
    const struct {
        const char* name;
        std::vector<DatRecord> entries;
        std::int64_t wallet;
    } cases[] = {
        {"empty ledger", {}, 0},
        {"income before the settlement does not count",
         {Cash(0, 5000).Category(u"급여"), InitialSettlement(50000),
          Cash(1, 10000).Category(u"식비")},
         40000},
        {"the last settlement wins",
         {InitialSettlement(50000), Cash(1, 10000), InitialSettlement(7000), Cash(1, 2000)},
         5000},
        {"card, cash service, withdrawal, deposit and borrow",
         {Card(30000).Category(u"식비"), Card(30000).Category(kCashService),
          Bank(1, 20000).Category(kCashWithdraw).Fee(500), Bank(0, 10000).Category(kCashDeposit),
          Loan(1, 100000, 0)},
         140000},
    };
    for (const auto& c : cases) {
        test::TestLedger ledger;
        ledger->entries.assign(c.entries.begin(), c.entries.end());
        EXPECT_EQ(ledger->Wallet(), c.wallet) << c.name;
    }
}

// The last argument of MakeAccount is the flag that puts an account in the total. TotalBalance
// gives -50 + 2,000,000,000 + 2,000,000,000 = 3,999,999,950, while TotalAssets also takes the 300
// of the account flagged 0. The sum must be 64 bits wide, and an empty list returns the wallet
// value passed in.
TEST(WalletTest, TotalBalanceCountsOnlyAccountsInTheTotal) {
    const std::list<PbkRecord> accounts = {test::MakeAccount(u"월급", 2'000'000'000, 1),
                                           test::MakeAccount(u"적금", 300, 0),
                                           test::MakeAccount(u"생활", 2'000'000'000, 1)};
    EXPECT_EQ(CLedgerApp::TotalBalance(-50, accounts), 3'999'999'950);
    EXPECT_EQ(CLedgerApp::TotalAssets(-50, accounts), 4'000'000'250);
    EXPECT_EQ(CLedgerApp::TotalBalance(10, {}), 10);
    EXPECT_EQ(CLedgerApp::TotalAssets(10, {}), 10);
}

// A node of categorySums as the tests compare it.
struct Node {
    std::u16string name;
    int isExpense;
    // Compared in sequence, so a node with the right amounts in the wrong order fails.
    std::vector<std::int32_t> amounts;
    friend bool operator==(const Node&, const Node&) = default;
};

void PrintTo(const Node& n, std::ostream* os) {
    *os << testing::PrintToString(n.name) << (n.isExpense ? " expense" : " income")
        << testing::PrintToString(n.amounts);
}

// Reads the amount held by the item, not the one in the ledger entry; for a bank fee item that is
// the fee. The reference n stays valid because the vector does not grow again until the next outer
// step.
std::vector<Node> NodesOf(const std::list<CategorySum>& sums) {
    std::vector<Node> nodes;
    for (const CategorySum& s : sums) {
        Node& n = nodes.emplace_back(Node{s.name, s.isExpense, {}});
        for (const CategoryItem& e : s.entries) n.amounts.push_back(e.amount);
    }
    return nodes;
}

// GoogleTest builds a new fixture object for each test, so a test may replace the category names
// or the entries without affecting the others.
class CategorySumsTest : public ::testing::Test {
protected:
    // The order of these names matters: nodes are expected in this order, income names before
    // expense names.
    CategorySumsTest() {
        ledger->incomeCategories.names = {u"급여", u"용돈"};
        ledger->expenseCategories.names = {u"식비", u"교통비"};
    }
    // Category items point at ledger entries, so replacing the entries leaves earlier sums
    // referring to records that are gone. Run SumCategories again before reading categorySums.
    void Use(const std::vector<DatRecord>& entries) {
        ledger->entries.assign(entries.begin(), entries.end());
    }
    test::TestLedger ledger;
};

// Both days belong to the period. Cases that set no date rely on EntryMaker's default date lying
// between them.
constexpr Date kMay1{2006, 5, 1};
constexpr Date kMay31{2006, 5, 31};

TEST_F(CategorySumsTest, PlacesEntriesByCategoryAndFeesUnderTheBankFeeNode) {
    const auto on = [](Date d, EntryMaker e) { return DatRecord(e.On(d)); };
    const struct {
        const char* name;
        std::vector<DatRecord> entries;
        Date start, end;
        // Bit n admits entries of kind n, so 15 admits kinds 0 to 3 and 1 << kCard admits card
        // entries alone. The mask also governs fees: with the card mask, the account entry's fee
        // of 9 is not placed.
        int kindMask;
        // Nodes that received no entry are left out. In the node order case, the withdrawal of 1
        // in the card fee category with fee 2 lands twice: 1 under the card fee node and 2 under
        // the bank fee node, which comes last although the entry is first in the ledger.
        std::vector<Node> expected;
    } cases[] = {
        {"withdrawal with a fee",
         {Bank(1, 12000).Category(u"식비").Fee(800)},
         kMay1,
         kMay31,
         15,
         {{u"식비", 1, {12000}}, {std::u16string(kBankFee), 1, {800}}}},
        {"node order: income, expense, card fees, bank fees",
         {Bank(1, 1).Category(kCardFee).Fee(2), Card(3).Category(u"교통비"),
          Cash(1, 4).Category(u"식비"), Cash(0, 5).Category(u"용돈"), Cash(0, 6).Category(u"급여")},
         kMay1,
         kMay31,
         15,
         {{u"급여", 0, {6}},
          {u"용돈", 0, {5}},
          {u"식비", 1, {4}},
          {u"교통비", 1, {3}},
          {std::u16string(kCardFee), 1, {1}},
          {std::u16string(kBankFee), 1, {2}}}},
        {"a node keeps ledger order, whatever the kind",
         {Cash(1, 1).Category(u"식비"), Card(2).Category(u"식비"), Bank(1, 3).Category(u"식비")},
         kMay1,
         kMay31,
         15,
         {{u"식비", 1, {1, 2, 3}}}},
        {"kind mask selects card entries only",
         {Cash(1, 1).Category(u"식비"), Card(2).Category(u"식비"),
          Bank(1, 3).Category(u"식비").Fee(9)},
         kMay1,
         kMay31,
         1 << kCard,
         {{u"식비", 1, {2}}}},
        {"kind mask selects account and loan entries",
         {Cash(1, 1).Category(u"식비"), Bank(1, 3).Category(u"식비").Fee(9),
          Loan(0, 4, 1).Account(u"월급").Fee(7)},
         kMay1,
         kMay31,
         (1 << kAccount) | (1 << kLoan),
         {{u"식비", 1, {3}}, {std::u16string(kBankFee), 1, {9, 7}}}},
        {"both period days are included",
         {on({2006, 4, 30}, Cash(1, 1).Category(u"식비")), on(kMay1, Cash(1, 2).Category(u"식비")),
          on(kMay31, Cash(1, 3).Category(u"식비")), on({2006, 6, 1}, Cash(1, 4).Category(u"식비"))},
         kMay1,
         kMay31,
         15,
         {{u"식비", 1, {2, 3}}}},
        {"cancelled purchase and initial settlement are skipped",
         {Card(1).Category(u"식비").Cancelled(), InitialSettlement(2).Category(u"용돈"),
          Cash(0, 3).Category(u"용돈")},
         kMay1,
         kMay31,
         15,
         {{u"용돈", 0, {3}}}},
        {"loans, cash service and unknown categories are not placed; fees of loans in cash are no "
         "bank fees",
         {Loan(1, 1, 0).Fee(5), Loan(1, 2, 1).Account(u"월급"), Card(3).Category(kCashService),
          Cash(1, 4).Category(u"없는분류")},
         kMay1,
         kMay31,
         15,
         {}},
        {"empty period", {Cash(1, 1).Category(u"식비")}, {2006, 6, 1}, {2006, 6, 30}, 15, {}},
    };
    // The same ledger serves all cases, so SumCategories has to start afresh on each call; nodes
    // left from the previous case would show up in the comparison.
    for (const auto& c : cases) {
        Use(c.entries);
        ledger->SumCategories(c.start, c.end, c.kindMask);
        EXPECT_EQ(NodesOf(ledger->categorySums), c.expected) << c.name;
    }
}

// The withdrawal yields two nodes: 12000 under its category, then 800 under bank fees. The fee
// item's record must match the withdrawal byte for byte apart from the amount, so its kind, date
// and account still tell where the fee came from.
TEST_F(CategorySumsTest, BankFeeCopyIsTheEntryWithItsFeeAsAmount) {
    const DatRecord withdrawal = Bank(1, 12000).Category(u"식비").Fee(800);
    Use({withdrawal});
    ledger->SumCategories(kMay1, kMay31, 15);
    ASSERT_EQ(ledger->categorySums.size(), 2u);
    DatRecord expected = withdrawal;
    expected.amount = 800;
    const DatRecord copy = ledger->categorySums.back().entries.at(0).Counted();
    EXPECT_EQ(std::memcmp(&copy, &expected, sizeof copy), 0);
    EXPECT_EQ(copy.kind, kAccount);
    EXPECT_EQ(ledger->categorySums.back().Sum(), 800);
}

TEST_F(CategorySumsTest, AnEntryGoesToTheFirstNodeOfItsName) {
    // Gives a user category the same name as the built-in bank fee node, so two nodes share it.
    // The entry's 12000 goes to the first by category name, while its fee of 800 must still reach
    // the built-in node at the end.
    ledger->expenseCategories.names = {u"식비", std::u16string(kBankFee)};
    Use({Bank(1, 12000).Category(kBankFee).Fee(800)});
    ledger->SumCategories(kMay1, kMay31, 15);
    EXPECT_EQ(NodesOf(ledger->categorySums),
              (std::vector<Node>{{std::u16string(kBankFee), 1, {12000}},
                                 {std::u16string(kBankFee), 1, {800}}}));
}

TEST_F(CategorySumsTest, EveryOneOfManyCategoriesFindsItsNode) {
    // More names than a small lookup table holds, so that names share slots.
    std::vector<std::u16string> names;
    std::vector<DatRecord> entries;
    std::vector<Node> expected;
    // Distinct amounts, 100 to 159, make an entry that lands in the wrong node visible.
    for (int i = 0; i < 60; ++i) {
        names.push_back(u"분류" + std::u16string(1, char16_t(u'A' + i)));
        entries.push_back(Cash(1, 100 + i).Category(names.back()));
    }
    // The category list is reversed against the ledger, so the first node expected is i = 59 with
    // 159 and the last is i = 0 with 100. Nodes listed in the order of the entries would fail.
    for (int i = 59; i >= 0; --i) expected.push_back({names[std::size_t(i)], 1, {100 + i}});
    std::reverse(names.begin(), names.end());
    ledger->expenseCategories.names = names;
    Use(entries);
    ledger->SumCategories(kMay1, kMay31, 15);
    EXPECT_EQ(NodesOf(ledger->categorySums), expected);
}

// The summary as the rule states it, with a copy of each entry under its node, over a ledger
// of every kind of entry; SumCategories must give the same nodes, each entry referred to where
// it lies in the ledger rather than copied.
struct CopiedNode {
    std::u16string name;
    std::int32_t isExpense;
    std::vector<DatRecord> copies;
};

// Creates a node for each name up front, drops the entries that do not count, places the rest, and
// removes the empty nodes last. The category name alone picks the node; neither kind nor subKind
// is checked against income or expense.
std::vector<CopiedNode> CopiedSummary(const CLedgerApp& app, Date start, Date end, int mask) {
    std::vector<CopiedNode> nodes;
    for (const std::u16string& n : app.incomeCategories.names) nodes.push_back({n, 0, {}});
    for (const std::u16string& n : app.expenseCategories.names) nodes.push_back({n, 1, {}});
    nodes.push_back({std::u16string(kCardFee), 1, {}});
    // Must stay the last node: fees are added through nodes.back(), which reaches it even when a
    // user category has the same name.
    nodes.push_back({std::u16string(kBankFee), 1, {}});
    for (const DatRecord& e : app.entries) {
        const Date date{e.year, e.month, e.day};
        // The cancelled mark is looked at for card entries only.
        if (e.kind == kCard && e.cancelled != 0) continue;
        // An initial settlement sets the wallet and is not income, so it stays out even when it
        // carries a known category.
        if (e.kind == kCash && e.subKind == 0 && GetText(e.place) == kMyWallet &&
            GetText(e.memo) == kInitialSettle) {
            continue;
        }
        if (date < start || end < date || ((mask >> e.kind) & 1) == 0) continue;
        // The break keeps an entry in the first node of its name when a name occurs twice. An
        // entry whose category matches no node is simply not placed here.
        for (CopiedNode& node : nodes) {
            if (node.name == GetText(e.category)) {
                node.copies.push_back(e);
                break;
            }
        }
        // Independent of the category search, so an entry with an unknown category still has its
        // fee counted. Loans qualify only when made through an account (medium 1).
        if ((e.kind == kAccount || (e.kind == kLoan && e.medium == 1)) && e.fee != 0) {
            DatRecord copy = e;
            copy.amount = e.fee;
            nodes.back().copies.push_back(copy);
        }
    }
    // Must wait until the loop is done, since erasing earlier could remove the bank fee node that
    // nodes.back() relies on. The test is for no entries, not for a zero sum: a node holding one
    // entry of 0 stays.
    std::erase_if(nodes, [](const CopiedNode& n) { return n.copies.empty(); });
    return nodes;
}

std::int64_t SumOf(const CopiedNode& node) {
    std::int64_t sum = 0;
    for (const DatRecord& e : node.copies) sum += e.amount;
    return sum;
}

// The fixed seed lets a failure be repeated, and the ranges are chosen so that the rule's special
// cases turn up often in a few thousand entries.
std::vector<DatRecord> RandomEntries(unsigned seed, int count) {
    std::mt19937 rng(seed);
    auto roll = [&](unsigned n) { return int(rng() % n); };
    // Mixes names from the callers' income and expense lists, one found in both lists, the
    // built-in fee names, and names that match no node.
    const std::u16string_view categories[] = {u"급여",  u"같은이름",  u"식비",     kBankFee,
                                              kCardFee, kCashService, u"없는분류", u""};
    std::vector<DatRecord> entries;
    for (int i = 0; i < count; ++i) {
        const EntryKind kind = EntryKind(roll(4));
        // Account subKinds run to 5, past the named ones. Amounts run from -1000 to 98999, so
        // negative ones occur, and days stop at 28 so that the date exists in every month.
        EntryMaker e(kind, roll(kind == kAccount ? 6 : 4), roll(100000) - 1000,
                     {2006 + roll(2), 1 + roll(12), 1 + roll(28)});
        // Cash and card entries get fees too, which the summary must not count as bank fees.
        e.Category(categories[roll(std::size(categories))]).Fee(roll(3) == 0 ? roll(900) : 0);
        if (kind == kCard) e.Cancelled(roll(4) == 0 ? 1 : 0);
        if (kind == kLoan) e.Medium(roll(3));
        // The subKind was rolled separately, so some of these are not subKind 0 and must count as
        // ordinary entries despite the settlement place and memo.
        if (kind == kCash && roll(20) == 0) e.Place(kMyWallet).Memo(kInitialSettle);
        entries.push_back(e);
    }
    // Puts the ledger in date order. std::sort may swap entries of the same day, which does no
    // harm because both summaries read the sorted result.
    std::sort(entries.begin(), entries.end(),
              [](const DatRecord& a, const DatRecord& b) { return EntryDate(a) < EntryDate(b); });
    return entries;
}

TEST_F(CategorySumsTest, NodesReferToTheEntriesTheRuleCopies) {
    ledger->incomeCategories.names = {u"급여", u"같은이름"};
    ledger->expenseCategories.names = {u"식비", u"같은이름", std::u16string(kBankFee)};
    Use(RandomEntries(5, 3000));
    // Taken after Use, and the entries are not changed again in this test, so the addresses hold
    // for all cases.
    std::set<const DatRecord*> inLedger;
    for (const DatRecord& e : ledger->entries) inLedger.insert(&e);
    const struct {
        const char* name;
        Date start, end;
        int kindMask;
    } cases[] = {
        {"every entry", {2000, 1, 1}, {2099, 12, 31}, 15},
        {"one month", {2006, 5, 1}, {2006, 5, 31}, 15},
        {"card entries of a year", {2007, 1, 1}, {2007, 12, 31}, 1 << kCard},
        {"account and loan entries", {2006, 1, 1}, {2007, 12, 31}, (1 << kAccount) | (1 << kLoan)},
        {"no kinds", {2000, 1, 1}, {2099, 12, 31}, 0},
        {"before every entry", {2000, 1, 1}, {2005, 12, 31}, 15},
    };
    for (const auto& c : cases) {
        // Without items the nodes, sums and counts must come out the same, with the entries lists
        // left empty.
        for (const bool keepItems : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (keepItems ? "" : ", sums only"));
            ledger->SumCategories(c.start, c.end, c.kindMask, keepItems);
            const std::vector<CopiedNode> expected =
                CopiedSummary(*ledger, c.start, c.end, c.kindMask);
            // Stops the test on a mismatch, because the loop below moves node along with expected
            // and would run past the end of a shorter list.
            ASSERT_EQ(ledger->categorySums.size(), expected.size());
            auto node = ledger->categorySums.begin();
            for (const CopiedNode& want : expected) {
                SCOPED_TRACE(platform::ToUtf8(want.name));
                EXPECT_EQ(node->name, want.name);
                EXPECT_EQ(node->isExpense, want.isExpense);
                EXPECT_EQ(node->Sum(), SumOf(want));
                EXPECT_EQ(node->count, want.copies.size());
                // Also a hard stop, since i indexes want.copies as well.
                ASSERT_EQ(node->entries.size(), keepItems ? want.copies.size() : 0);
                for (std::size_t i = 0; i < node->entries.size(); ++i) {
                    const CategoryItem& item = node->entries[i];
                    // Fee items are included: they too must point at the entry in the ledger, and
                    // only Counted() swaps the fee in as the amount.
                    EXPECT_TRUE(inLedger.count(item.entry)) << "not an entry of the ledger";
                    EXPECT_EQ(test::BytesOf(item.Counted()), test::BytesOf(want.copies[i]));
                }
                ++node;
            }
        }
    }
}

struct Share {
    std::u16string name;
    std::int64_t sum;
    int percent;
    friend bool operator==(const Share&, const Share&) = default;
};

void PrintTo(const Share& s, std::ostream* os) {
    *os << testing::PrintToString(s.name) << " " << s.sum << " " << s.percent << "%";
}

std::vector<Share> SharesOf(const std::vector<CategoryShare>& shares) {
    std::vector<Share> out;
    for (const CategoryShare& s : shares) out.push_back({s.name, s.sum, s.percent});
    return out;
}

// Income and expense are each measured against their own total. In the first case 200 of 300 is
// 66.7, rounded up to 67, and 100 of 300 becomes 34, so percentages can add up to more than 100.
// In the bank fee case the expense total is 600 + 200 = 800, giving 75 and 25, and the income of
// 1000 plays no part.
TEST_F(CategorySumsTest, SharesAreSortedDescendingAndRoundedUp) {
    ledger->incomeCategories.names = {u"가", u"나", u"다"};
    ledger->expenseCategories.names = {u"라", u"마", u"바", u"사"};
    const struct {
        const char* name;
        std::vector<DatRecord> entries;
        std::vector<Share> income, expense;
    } cases[] = {
        {"200 and 100 of 300",
         {Cash(0, 100).Category(u"가"), Cash(0, 100).Category(u"나"), Cash(0, 100).Category(u"가")},
         {{u"가", 200, 67}, {u"나", 100, 34}},
         {}},
        {"equal sums keep their order; larger ones go first",
         {Cash(1, 100).Category(u"라"), Cash(1, 300).Category(u"마"), Cash(1, 100).Category(u"바"),
          Cash(1, 500).Category(u"사")},
         {},
         {{u"사", 500, 50}, {u"마", 300, 30}, {u"라", 100, 10}, {u"바", 100, 10}}},
        {"bank fees count as expense",
         {Bank(1, 600).Category(u"라").Fee(200), Bank(0, 1000).Category(u"다")},
         {{u"다", 1000, 100}},
         {{u"라", 600, 75}, {std::u16string(kBankFee), 200, 25}}},
        {"a total of 0 gives 0 percent", {Cash(0, 0).Category(u"가")}, {{u"가", 0, 0}}, {}},
        {"no entries", {}, {}, {}},
    };
    for (const auto& c : cases) {
        Use(c.entries);
        // Stale items must go.
        std::vector<CategoryShare> income(2), expense(1);
        ledger->CategoryShares(kMay1, kMay31, 15, income, expense);
        EXPECT_EQ(SharesOf(income), c.income) << c.name;
        EXPECT_EQ(SharesOf(expense), c.expense) << c.name;
    }
}

// Works out the shares independently from CopiedSummary. The names include one in both lists and a
// user category named like the bank fee node, so shares with equal names must stay separate.
TEST_F(CategorySumsTest, SharesOfALargeLedgerFollowTheRule) {
    ledger->incomeCategories.names = {u"급여", u"같은이름"};
    ledger->expenseCategories.names = {u"식비", u"같은이름", std::u16string(kBankFee)};
    Use(RandomEntries(9, 3000));
    for (const int mask : {15, 1 << kCash, (1 << kAccount) | (1 << kLoan)}) {
        SCOPED_TRACE(mask);
        const Date start{2006, 3, 1}, end{2007, 8, 31};
        std::vector<CategoryShare> income, expense;
        ledger->CategoryShares(start, end, mask, income, expense);
        // Each node's sum and a percent rounded up, in descending sum, ties in node order.
        std::int64_t totals[2] = {0, 0};
        const std::vector<CopiedNode> nodes = CopiedSummary(*ledger, start, end, mask);
        // Index 0 collects income and 1 expense. The totals have to be complete before the
        // percentages are worked out below.
        for (const CopiedNode& n : nodes) totals[n.isExpense != 0] += SumOf(n);
        std::vector<Share> expected[2];
        for (const CopiedNode& n : nodes) {
            const std::int64_t sum = SumOf(n), total = totals[n.isExpense != 0];
            // The check for 0 avoids a division by zero; such a list shows 0 percent.
            const int percent =
                total == 0 ? 0 : int(std::ceil(double(sum) * 100.0 / double(total)));
            std::vector<Share>& list = expected[n.isExpense != 0];
            // Walks past sums that are equal or larger, so a tie lands behind the nodes already
            // there. Sums of 100, 300, 100 and 500 end up as 500, 300, 100, 100, with the two
            // hundreds in node order.
            auto at = list.begin();
            while (at != list.end() && at->sum >= sum) ++at;
            list.insert(at, {n.name, sum, percent});
        }
        EXPECT_EQ(SharesOf(income), expected[0]);
        EXPECT_EQ(SharesOf(expense), expected[1]);
    }
}

// Where a name occurs twice, the first record answers: the second card of that name differs in
// both flag and account, and the second account in its flag. Stored flags of 7 and 2 are expected
// back as 1.
TEST(LookupTest, CardsAndAccountsByFirstName) {
    test::TestLedger ledger;
    ledger->cards = {test::MakeCard(u"생활", 0, 25, 9, 8, 27, 26, u"월급"),
                     test::MakeCard(u"체크", 1, 30, 1, 30, 1, 30, u"용돈"),
                     test::MakeCard(u"생활", 1, 25, 9, 8, 27, 26, u"적금"),
                     test::MakeCard(u"이상", 7, 25, 9, 8, 27, 26)};
    ledger->accounts = {test::MakeAccount(u"월급", 0, 1), test::MakeAccount(u"적금", 0, 0),
                        test::MakeAccount(u"월급", 0, 0), test::MakeAccount(u"이상", 0, 2)};
    const struct {
        std::u16string_view name;
        int checkCard;
        std::u16string cardAccount;
        int inTotal;
    } cases[] = {
        {u"생활", 0, u"월급", 0}, {u"체크", 1, u"용돈", 0}, {u"이상", 1, u"", 1},
        {u"월급", 0, u"", 1},     {u"적금", 0, u"", 0},     {u"없음", 0, u"", 0},
        {u"", 0, u"", 0},
    };
    // Each name goes through all three lookups, so a card name is also tried as an account and the
    // reverse. A name that is not found gives 0 or an empty string, as does a card made without an
    // account.
    for (const auto& c : cases) {
        EXPECT_EQ(ledger->IsCheckCard(c.name), c.checkCard) << testing::PrintToString(c.name);
        EXPECT_EQ(ledger->CardAccount(c.name), c.cardAccount) << testing::PrintToString(c.name);
        EXPECT_EQ(ledger->AccountInTotal(c.name), c.inTotal) << testing::PrintToString(c.name);
    }
}

}  // namespace
}  // namespace kov
