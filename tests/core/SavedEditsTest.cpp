// Edits of stored entries and of the registers are written when they are made: Money.Dat, read
// afresh as the next start after a kill would read it (no shutdown, no destructor), holds each
// change at once. A read-only ledger refuses them up front. A loan edited without changing its
// counterpart and amount keeps its collects and repays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <list>
#include <string>
#include <vector>

#include "core/CLedgerApp.h"
#include "core/EntryKinds.h"
#include "core/Registers.h"
#include "tests/core/LedgerBuilder.h"

namespace kov {
namespace {

using test::Bytes;
using test::BytesOf;
using test::EntryMaker;
using test::MakeAccount;
using test::MakeCard;

constexpr Date kToday{2006, 5, 17};

template <typename Records>
std::vector<Bytes> AllBytes(const Records& records) {
    std::vector<Bytes> all;
    for (const auto& r : records) all.push_back(BytesOf(r));
    return all;
}

// Everything the file stores, for comparing memory with a fresh read.
struct Stored {
    std::vector<Bytes> entries, accounts, cards;
    std::vector<std::u16string> income, expense;
    friend bool operator==(const Stored&, const Stored&) = default;
};
Stored StoredOf(const LedgerCollections& c) {
    return {AllBytes(c.entries), AllBytes(c.accounts), AllBytes(c.cards), c.incomeCategories.names,
            c.expenseCategories.names};
}

template <typename Edit>
DatRecord Changed(DatRecord entry, Edit edit) {
    edit(entry);
    return entry;
}

// A started ledger on disk: 월급 (100,000, in the total), a check card and a credit card on it;
// 버스 1,500 in cash, a credit purchase, a check-card purchase and a lend of 100,000 by
// account from 월급 collected in two parts, the last completing it.
class SavedEditsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(ledger.Start(), 0);
        app().accounts = {MakeAccount(u"월급", 100000)};
        app().accounts.front().inTotal = 1;
        app().cards = {MakeCard(u"체크", 1, 25, 9, 8, 9, 8, u"월급"),
                       MakeCard(u"생활", 0, 25, 9, 8, 9, 8, u"월급")};
        for (const DatRecord& e : {bus, credit, check, lend, part, rest}) {
            ASSERT_EQ(app().RegisterEntry(e), 0);
        }
        ASSERT_EQ(Lend().settled, 1);
        start = *ledger;
        Reset();
    }
    // The ledger as SetUp made it, in memory and on disk, billed as the new-entry screen bills.
    void Reset() {
        static_cast<LedgerCollections&>(app()) = start;
        app().RebuildCategoryLists();
        app().RebuildLoanLists();
        ASSERT_EQ(app().SaveLedger(kSaveRewrite), 0);
        Date from, to;
        app().UnpaidWindow(kToday, from, to);
        app().BuildBilling(from, to);
        ledger.messages.shown.clear();
    }

    CLedgerApp& app() { return *ledger; }
    EntryNode Node(int index) { return std::next(app().entries.begin(), index); }
    DatRecord& Lend() { return *Node(3); }
    // Money.Dat as a fresh start would read it now.
    LedgerCollections OnDisk() {
        LedgerCollections read;
        EXPECT_EQ(ReadLedgerFile(ledger.DataFile(), read), 0);
        return read;
    }
    std::int64_t TotalBalance() {
        return CLedgerApp::TotalBalance(ledger->Wallet(), ledger->accounts);
    }

    test::TestLedger ledger;
    LedgerCollections start;
    const DatRecord bus =
        EntryMaker(kCash, 1, 1500, {2006, 5, 2}).Category(u"교통비").Place(u"버스");
    const DatRecord credit =
        EntryMaker(kCard, 0, 30000, {2006, 5, 3}).Category(u"식비").Card(u"생활");
    const DatRecord check =
        EntryMaker(kCard, 0, 4000, {2006, 5, 4}).Category(u"식비").Card(u"체크");
    const DatRecord lend = EntryMaker(kLoan, loan::kLend, 100000, {2006, 5, 10})
                               .Counterpart(u"홍길동")
                               .Memo(u"이사 비용")
                               .Medium(loan::kByAccount)
                               .Account(u"월급");
    const DatRecord part = EntryMaker(kLoan, loan::kCollect, 30000, {2006, 5, 12})
                               .Counterpart(u"홍길동")
                               .Memo(CLedgerApp::LoanIdentityText(lend))
                               .Medium(loan::kByAccount)
                               .Account(u"월급");
    const DatRecord rest = EntryMaker(kLoan, loan::kCollect, 70000, {2006, 5, 14})
                               .Counterpart(u"홍길동")
                               .Memo(CLedgerApp::LoanIdentityText(lend))
                               .Settled(1);
};

TEST_F(SavedEditsTest, EveryKindOfChangeIsInTheFileAtOnce) {
    const struct {
        const char* name;
        std::function<int()> change;                          // its result
        std::function<bool(const LedgerCollections&)> found;  // the change, in the file read
    } cases[] = {
        {"removal", [&] { return app().RemoveEntry(Node(0)).result; },
         [](const LedgerCollections& f) {
             return f.entries.size() == 5 && f.entries.front().amount == 30000;
         }},
        {"replacement (버스 1,500 -> 1,600)",
         [&] {
             DatRecord fare = bus;
             fare.amount = 1600;
             return app().ReplaceEntry(Node(0), fare).result;
         },
         [](const LedgerCollections& f) { return f.entries.front().amount == 1600; }},
        {"결제 취소", [&] { return app().ToggleCancelled(Node(2)).result; },
         [](const LedgerCollections& f) {
             // The check card's account has its 4,000 back.
             return std::next(f.entries.begin(), 2)->cancelled == 1 &&
                    f.accounts.front().balance == 100000 - 100000 + 30000 - 4000 + 4000;
         }},
        {"결제월 앞으로", [&] { return app().ShiftBillMonth(Node(1), +1).result; },
         [](const LedgerCollections& f) { return std::next(f.entries.begin())->billShift == 1; }},
        {"loan edited, its collects kept",
         [&] {
             DatRecord edited = lend;
             SetText(edited.memo, u"이사비");
             return app().ReplaceEntry(Node(3), edited).result;
         },
         [](const LedgerCollections& f) {
             const DatRecord& stored = *std::next(f.entries.begin(), 3);
             return f.entries.size() == 6 && GetText(stored.memo) == u"이사비" &&
                    stored.settled == 1;
         }},
        {"card registered",
         [&] { return RegisterCard(app(), u"새카드", MakeCard(u"", 0, 1, 1, 31, 1, 31, u"")); },
         [](const LedgerCollections& f) { return GetText(f.cards.back().name) == u"새카드"; }},
        {"card deleted", [&] { return DeleteCard(app(), u"생활"); },
         [](const LedgerCollections& f) { return f.cards.size() == 1; }},
        {"account registered", [&] { return RegisterAccount(app(), u"적금", false); },
         [](const LedgerCollections& f) { return f.accounts.size() == 2; }},
        {"account's 잔액합산 changed", [&] { return RegisterAccount(app(), u"월급", false); },
         [](const LedgerCollections& f) { return f.accounts.front().inTotal == 0; }},
        {"account deleted", [&] { return DeleteAccount(app(), u"월급"); },
         [](const LedgerCollections& f) { return f.accounts.empty(); }},
        {"category added", [&] { return RegisterCategory(app(), 1, u"간식"); },
         [](const LedgerCollections& f) {
             const auto& names = f.expenseCategories.names;
             return std::find(names.begin(), names.end(), u"간식") != names.end();
         }},
        {"category deleted", [&] { return DeleteCategory(app(), 1, u"식비"); },
         [](const LedgerCollections& f) {
             const auto& names = f.expenseCategories.names;
             return std::find(names.begin(), names.end(), u"식비") == names.end();
         }},
        {"categories restored",
         [&] {
             EXPECT_EQ(RegisterCategory(app(), 1, u"간식"), 0);
             return RestoreDefaultCategories(app());
         },
         [](const LedgerCollections& f) {
             const auto& names = f.expenseCategories.names;
             return std::find(names.begin(), names.end(), u"간식") == names.end();
         }},
        {"계좌 정산, 초기잔고",
         [&] { return SettleAccount(app(), u"월급", SettleKind::Initial, 55000, kToday); },
         [](const LedgerCollections& f) {
             return f.accounts.front().balance == 55000 && f.entries.back().kind == kAccount &&
                    f.entries.back().subKind == account::kReset;
         }},
        {"계좌 정산, 일반정산",
         [&] { return SettleAccount(app(), u"월급", SettleKind::General, 20000, kToday); },
         [](const LedgerCollections& f) {
             return f.accounts.front().balance == 20000 && f.entries.size() == 7;
         }},
    };
    const LedgerCollections original = OnDisk();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        ASSERT_EQ(StoredOf(OnDisk()), StoredOf(original));
        ASSERT_EQ(c.change(), 0);
        EXPECT_TRUE(ledger.messages.shown.empty());
        const LedgerCollections read = OnDisk();
        EXPECT_TRUE(c.found(read));
        EXPECT_EQ(StoredOf(read), StoredOf(*ledger));
        EXPECT_FALSE(app().RewritePending());
    }
}

// A damaged Money.Dat (100 bytes too many) is reopened read-only: 결제 취소, a billing shift
// and the registers change nothing, in memory or in the file, and the refusal is said once.
TEST_F(SavedEditsTest, AReadOnlyLedgerRefusesEveryEditUpFrontAndSaysSoOnce) {
    Bytes damaged = test::ReadBytes(ledger.DataFile());
    damaged.insert(damaged.end(), 100, 0x55);
    test::WriteBytes(ledger.DataFile(), damaged);
    ASSERT_EQ(app().ReloadLedger(), 0);
    ASSERT_EQ(app().readOnly(), CLedgerApp::ReadOnly::Damaged);
    Date from, to;
    app().UnpaidWindow(kToday, from, to);
    app().BuildBilling(from, to);
    const struct {
        const char* name;
        std::function<int()> change;
    } cases[] = {
        {"결제 취소 of a check-card purchase",
         [&] { return app().ToggleCancelled(Node(2)).result; }},
        {"결제 취소 of a credit purchase", [&] { return app().ToggleCancelled(Node(1)).result; }},
        {"결제월 뒤로", [&] { return app().ShiftBillMonth(Node(1), -1).result; }},
        {"loan edited",
         [&] { return app().ReplaceEntry(Node(3), lend, LoanLinks::Remove).result; }},
        {"card registered",
         [&] { return RegisterCard(app(), u"새카드", MakeCard(u"", 0, 1, 1, 31, 1, 31, u"")); }},
        {"card deleted", [&] { return DeleteCard(app(), u"생활"); }},
        {"account registered", [&] { return RegisterAccount(app(), u"적금", true); }},
        {"account deleted", [&] { return DeleteAccount(app(), u"월급"); }},
        {"category added", [&] { return RegisterCategory(app(), 0, u"용돈"); }},
        {"category deleted", [&] { return DeleteCategory(app(), 1, u"식비"); }},
        {"categories restored", [&] { return RestoreDefaultCategories(app()); }},
        {"계좌 정산",
         [&] { return SettleAccount(app(), u"월급", SettleKind::Initial, 5, kToday); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Stored memory = StoredOf(*ledger);
        const CardUnpaid unpaid = app().SumUnpaid(kToday);
        ledger.messages.shown.clear();
        const int result = c.change();
        EXPECT_TRUE(result == -1 || result == kRegisterReadOnly) << result;
        EXPECT_EQ(StoredOf(*ledger), memory);
        EXPECT_EQ(test::ReadBytes(ledger.DataFile()), damaged);
        ASSERT_EQ(ledger.messages.shown.size(), 1u);
        EXPECT_EQ(ledger.messages.shown.front().text, app().ReadOnlyMessage());
        // The billing table still holds the purchases as they were.
        EXPECT_EQ(app().SumUnpaid(kToday).cardUnpaid, unpaid.cardUnpaid);
        EXPECT_EQ(app().SumUnpaid(kToday).cardDueThisMonth, unpaid.cardDueThisMonth);
    }
}

// Editing the lend (index 3) as the loan page does. An edit that keeps its kind, counterpart
// and amount keeps its collects: their memos name it as it now reads, both keep their settled
// state, the loan stays completed, and the balances (현재 총잔액) move only by what the edit
// itself changes. Another edit either removes them (as the user agreed) or, asked to relink, is
// refused with nothing changed.
TEST_F(SavedEditsTest, ALoanEditRelinksOrRemovesItsCollects) {
    const struct {
        const char* name;
        DatRecord edited;
        LoanLinks links;
        int result;
        std::size_t left;            // entries left
        std::int64_t totalChange;    // of 현재 총잔액
        std::int32_t salary;         // 월급 afterwards
        std::u16string collectMemo;  // of the collects kept ("" when they went)
        std::int32_t loanSettled;    // of the loan afterwards
    } cases[] = {
        {"memo fixed (이사 비용 -> 이사비)",
         Changed(lend, [](DatRecord& e) { SetText(e.memo, u"이사비"); }), LoanLinks::Relink, 0, 6,
         0, 30000 - 4000, u"5/10 홍길동 100,000", 1},
        {"moved to another day", Changed(lend, [](DatRecord& e) { e.day = 9; }), LoanLinks::Relink,
         0, 6, 0, 30000 - 4000, u"5/9 홍길동 100,000", 1},
        {"paid in cash instead",
         Changed(lend,
                 [](DatRecord& e) {
                     e.medium = loan::kByCash;
                     SetText(e.account, u"");
                 }),
         LoanLinks::Relink, 0, 6, 0, 130000 - 4000, u"5/10 홍길동 100,000", 1},
        {"another counterpart, asked to relink",
         Changed(lend, [](DatRecord& e) { SetText(e.counterpart, u"김영희"); }), LoanLinks::Relink,
         -3, 6, 0, 30000 - 4000, u"5/10 홍길동 100,000", 1},
        {"another amount, asked to relink", Changed(lend, [](DatRecord& e) { e.amount = 90000; }),
         LoanLinks::Relink, -3, 6, 0, 30000 - 4000, u"5/10 홍길동 100,000", 1},
        {"another amount, the collects removed as agreed",
         Changed(lend, [](DatRecord& e) { e.amount = 90000; }), LoanLinks::Remove, 0, 4,
         -100000 + 10000, 100000 - 4000 - 90000, u"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        const std::int64_t total = TotalBalance();
        const std::vector<Bytes> collects = {BytesOf(*Node(4)), BytesOf(*Node(5))};
        const Bytes file = test::ReadBytes(ledger.DataFile());
        const EntryChange change = app().ReplaceEntry(Node(3), c.edited, c.links);
        EXPECT_EQ(change.result, c.result);
        EXPECT_TRUE(ledger.messages.shown.empty());
        ASSERT_EQ(app().entries.size(), c.left);
        EXPECT_EQ(TotalBalance() - total, c.totalChange);
        EXPECT_EQ(app().accounts.front().balance, c.salary);
        EXPECT_EQ(Lend().settled, c.loanSettled);
        EXPECT_EQ(app().lentLoans.front().settled, c.loanSettled);
        if (c.result != 0) {
            EXPECT_EQ(test::ReadBytes(ledger.DataFile()), file);  // nothing changed
            continue;
        }
        EXPECT_EQ(StoredOf(OnDisk()), StoredOf(*ledger));
        if (c.collectMemo.empty()) continue;
        ASSERT_EQ(change.relinked.size(), 2u);
        for (int i : {4, 5}) {
            DatRecord expected;
            std::memcpy(&expected, collects[std::size_t(i - 4)].data(), sizeof expected);
            SetText(expected.memo, c.collectMemo);
            EXPECT_EQ(BytesOf(*Node(i)), BytesOf(expected));  // only the memo changed
            EXPECT_EQ(app().FindLoanOf(*Node(i)), Node(3));
        }
        // Removing the edited loan still takes them along: they are its own.
        EXPECT_EQ(app().SettlementsOf(Node(3)).size(), 2u);
    }
}

}  // namespace
}  // namespace kov
