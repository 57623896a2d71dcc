/*
 * Checks what adding, replacing and removing ledger entries does to the entry list, the account
 * balances, the loans, the messages shown and the bytes of the data file. Most tests walk a table
 * of cases on one started ledger, so the loops put back the state they depend on before acting.
 * Expected entries come from small makers and are compared as raw records. File checks first seal
 * the ledger, which makes an append and a whole rewrite leave different bytes. The loan tests
 * extend the common fixture with a registered lend, while the batch tests run a second ledger
 * entry by entry as the reference.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include <cstdint>
#include <iterator>
#include <limits>
#include <list>
#include <string>
#include <vector>

#include "core/CLedgerApp.h"
#include "platform/Text.h"
#include "tests/core/LedgerBuilder.h"

namespace kov {
namespace {

using test::Bytes;
using test::BytesOf;
using test::Concat;
using test::EntryMaker;
using test::MakeAccount;
using test::MakeCard;
using test::Names;

// The default date of the entry makers. Two entries built without a date therefore fall on the
// same day, and they sort behind the stored entries of 10 and 16 May used in the placement test.
constexpr Date kToday{2006, 5, 17};
// The full text expected when the duplicate rule refuses an entry. The tests compare the whole
// list of shown messages with it, so a second message would fail them too.
constexpr std::u16string_view kDuplicateText = u"동일한 데이터가 존재합니다";

// Turns records into raw bytes, so a comparison covers all fields, also those the duplicate rule
// ignores. Being a template, it takes the ledger's list as well as a test's vector, which lets the
// two be compared directly.
template <typename Entries>
std::vector<Bytes> EntryBytes(const Entries& entries) {
    std::vector<Bytes> all;
    for (const DatRecord& e : entries) all.push_back(BytesOf(e));
    return all;
}

// Keeps the order of the account list. With the fixture's accounts the first number is 월급 and the
// second 적금, which is how the expected pairs in the tables are to be read.
std::vector<std::int32_t> BalancesOf(const std::list<PbkRecord>& accounts) {
    std::vector<std::int32_t> balances;
    for (const PbkRecord& a : accounts) balances.push_back(a.balance);
    return balances;
}

// subKind 0 is income and 1 is expense. Category, place and memo are fixed, so two calls with
// equal arguments make duplicates of each other; a test that needs a difference chains one setter
// onto the result.
EntryMaker Cash(int subKind, std::int32_t amount, Date date = kToday) {
    return EntryMaker(kCash, subKind, amount, date).Category(u"식비").Place(u"시장").Memo(u"점심");
}
// The card name decides the effect on balances: in the fixture 체크 is a check card that takes from
// 월급 at once, 생활 is a credit card that moves nothing, and a name without a card moves nothing
// either.
EntryMaker Purchase(std::u16string_view card, std::int32_t amount, Date date = kToday) {
    return EntryMaker(kCard, 0, amount, date).Category(u"식비").Place(u"마트").Card(card);
}
// subKind 0 is a deposit, 1 a withdrawal, 2 a transfer, which also needs ToAccount, and 3 a
// balance reset. The source account is 월급 unless a test chains another.
EntryMaker Bank(int subKind, std::int32_t amount, Date date = kToday) {
    return EntryMaker(kAccount, subKind, amount, date).Account(u"월급");
}
// subKind 0 is a lend, 1 a borrow, 2 a collect and 3 a repay. Without a Medium the loan is in
// cash, so it moves no balance even when an account is named.
EntryMaker Loan(int subKind, std::int32_t amount, Date date = kToday) {
    return EntryMaker(kLoan, subKind, amount, date).Counterpart(u"홍길동");
}
// Medium 1 makes the loan move a balance. The fee of 500 is lost in both directions: a lend of
// 10,000 costs the account 10,500, while a borrow of 10,000 brings it 9,500.
EntryMaker ByAccount(int subKind, std::u16string_view account) {
    return Loan(subKind, 10000).Medium(1).Account(account).Fee(500);
}
// A collect or repay of loan, carrying its identity text.
EntryMaker SettlementOf(const DatRecord& loan, std::int32_t amount, Date date, int settled) {
    // A lend (0) is answered by a collect (2), any other loan by a repay (3). The identity text in
    // the memo, together with the counterpart, is what FindLoanOf uses to lead the entry back to
    // its loan, so both are taken from the loan itself.
    return EntryMaker(kLoan, loan.subKind == 0 ? 2 : 3, amount, date)
        .Counterpart(FieldText(loan.counterpart))
        .Memo(CLedgerApp::LoanIdentityText(loan))
        .Settled(settled);
}

// The outcomes a save can have for the data file: grown by one record, written whole from memory,
// or left alone.
enum class Save { Appended, Rewritten, Nothing };

// A started ledger with two accounts (월급 100,000 and 적금 20,000), a check card and a credit
// card paid from 월급.
class TransactionsTest : public ::testing::Test {
protected:
    // Accounts and cards are put straight into memory and not saved here. A test that compares
    // file bytes has to write the ledger first, which Seal does. In MakeCard the number after the
    // name is 1 for a check card and 0 for a credit card.
    void SetUp() override {
        ASSERT_EQ(ledger.Start(), 0);
        app().accounts = {MakeAccount(u"월급", 100000), MakeAccount(u"적금", 20000)};
        app().cards = {MakeCard(u"체크", 1, 25, 9, 8, 9, 8, u"월급"),
                       MakeCard(u"생활", 0, 25, 9, 8, 9, 8, u"월급")};
    }

    CLedgerApp& app() { return *ledger; }
    Bytes FileBytes() { return test::ReadBytes(ledger.DataFile()); }
    // The bytes of a whole-file write of the collections as they are now.
    Bytes WholeFile() {
        // The scratch file lies beside the ledger's own, so taking the expected bytes does not
        // disturb the file under test. It reflects memory at the moment of the call, so it must be
        // taken before anything else is changed.
        const auto scratch = ledger.tmp / "whole.dat";
        EXPECT_TRUE(WriteLedgerFile(scratch, app()));
        return test::ReadBytes(scratch);
    }
    // Writes the ledger whole and returns the file; then changes memory in a way that only a
    // rewrite carries into the file, so that an append and a rewrite can be told apart.
    Bytes Seal() {
        // The order matters: the file is saved and read before the name gets its star, so the disk
        // holds the old name and memory the new one. Repeated calls stay distinct, since each
        // saves the earlier stars and then adds one more. At least one income category must exist,
        // as front() needs an element.
        EXPECT_EQ(app().SaveLedger(kov::kSaveRewrite), 0);
        const Bytes sealed = FileBytes();
        app().incomeCategories.names.front() += u"*";
        return sealed;
    }
    // Needs the bytes that Seal returned as before. Without the changed category name, a rewrite
    // after adding the newest entry could produce the same bytes as an append, and the two
    // outcomes could not be told apart.
    void ExpectSaved(Save save, const Bytes& before, const DatRecord& added) {
        const Bytes now = FileBytes();
        switch (save) {
            case Save::Appended:  // the file grows by the one record, the old bytes stay
                EXPECT_EQ(now, Concat(before, BytesOf(added)));
                break;
            case Save::Rewritten:
                EXPECT_EQ(now, WholeFile());
                // Confirms that the mark set by Seal did its work: the whole file must differ from
                // the old bytes plus one record, or the equality above would prove nothing about
                // how the save was done.
                EXPECT_NE(now, Concat(before, BytesOf(added)));
                break;
            case Save::Nothing:
                EXPECT_EQ(now, before);
                break;
        }
    }
    std::vector<std::int32_t> Balances() { return BalancesOf(app().accounts); }
    // Messages pile up in the ledger until they are cleared, so a test clears them before the
    // change whose messages it wants to see.
    Names Shown() const {
        Names texts;
        for (const auto& m : ledger.messages.shown) texts.push_back(m.text);
        return texts;
    }
    // Counts from 0 along the list. An index equal to the number of entries gives end(), which
    // must not be dereferenced.
    EntryNode Node(int index) { return std::next(app().entries.begin(), index); }
    int IndexOf(EntryNode node) {
        return static_cast<int>(std::distance(app().entries.begin(), node));
    }

    // Each test gets a fresh ledger, because the framework builds a new fixture object for it. The
    // cases looped over inside one test share this ledger, so whatever a case depends on has to be
    // reset inside the loop.
    test::TestLedger ledger;
};

// One row of the duplicate table: the stored entries replace the ledger's, the candidate is added,
// and duplicate tells whether the addition must be refused.
struct DuplicateCase {
    const char* name;
    std::vector<DatRecord> stored;
    DatRecord candidate;
    bool duplicate;
};

// Shows which fields count as "the same entry", mostly by changing one field of a base entry. The
// fields depend on the kind: a deposit compares its memo but not a target account, a transfer
// compares the target but not the memo, and a loan compares account and fee just when it goes by
// account.
TEST_F(TransactionsTest, DuplicatesPerKind) {
    const EntryMaker card = Purchase(u"생활", 30000).Memo(u"장보기").Instalments(3);
    const EntryMaker deposit = Bank(0, 10000).Category(u"급여").Memo(u"5월").Fee(500);
    const EntryMaker transfer = Bank(2, 30000).Category(u"계좌간이체").ToAccount(u"적금").Fee(1000);
    const EntryMaker lend = Loan(0, 10000).Memo(u"생활비");
    // Wrapping lend in EntryMaker makes a copy, and the setters change that copy. The base entries
    // are const and are reused by many rows, so each variant has to start from its own copy.
    const EntryMaker lendByAccount = EntryMaker(lend).Medium(1).Account(u"월급").Fee(300);
    const DuplicateCase cases[] = {
        {"cash: the same entry", {Cash(1, 5000)}, Cash(1, 5000), true},
        {"cash: income against expense (subKind not compared)",
         {Cash(1, 5000)},
         Cash(0, 5000),
         true},
        {"cash: the same day of the next month",
         {Cash(1, 5000)},
         Cash(1, 5000, {2006, 6, 17}),
         false},
        {"cash: another place", {Cash(1, 5000)}, Cash(1, 5000).Place(u"식당"), false},
        {"cash: another memo", {Cash(1, 5000)}, Cash(1, 5000).Memo(u"저녁"), false},
        {"cash: another amount", {Cash(1, 5000)}, Cash(1, 5001), false},
        {"cash: another category", {Cash(1, 5000)}, Cash(1, 5000).Category(u"여가비"), false},
        {"kinds differ", {Cash(1, 30000).Place(u"마트")}, Purchase(u"생활", 30000), false},
        {"card: the same entry", {card}, card, true},
        {"card: cancelled and shifted still clash",
         {card},
         EntryMaker(card).Cancelled().Shift(1),
         true},
        {"card: another card", {card}, EntryMaker(card).Card(u"체크"), false},
        {"card: other instalments", {card}, EntryMaker(card).Instalments(2), false},
        {"card: interest-free bit", {card}, EntryMaker(card).Instalments(3 | 0x80), false},
        {"card: another place", {card}, EntryMaker(card).Place(u"시장"), false},
        {"card: another memo", {card}, EntryMaker(card).Memo(u"간식"), false},
        {"deposit: the same entry", {deposit}, deposit, true},
        {"deposit: a target is not compared",
         {deposit},
         EntryMaker(deposit).ToAccount(u"적금"),
         true},
        {"deposit: another fee", {deposit}, EntryMaker(deposit).Fee(0), false},
        {"deposit: another account", {deposit}, EntryMaker(deposit).Account(u"적금"), false},
        {"deposit: another memo", {deposit}, EntryMaker(deposit).Memo(u"6월"), false},
        {"deposit against withdrawal",
         {deposit},
         Bank(1, 10000).Category(u"급여").Memo(u"5월").Fee(500),
         false},
        {"subKind 4: memo compared", {Bank(4, 10000).Memo(u"a")}, Bank(4, 10000).Memo(u"b"), false},
        {"transfer: the same entry", {transfer}, transfer, true},
        {"transfer: a memo is not compared", {transfer}, EntryMaker(transfer).Memo(u"메모"), true},
        {"transfer: another target", {transfer}, EntryMaker(transfer).ToAccount(u"월급"), false},
        {"transfer: another fee", {transfer}, EntryMaker(transfer).Fee(0), false},
        {"loan in cash: the same entry", {lend}, lend, true},
        {"loan in cash: account and fee not compared",
         {lend},
         EntryMaker(lend).Account(u"적금").Fee(9),
         true},
        {"loan: settled differs", {lend}, EntryMaker(lend).Settled(1), false},
        {"loan: another counterpart", {lend}, EntryMaker(lend).Counterpart(u"김영희"), false},
        {"loan: in kind against in cash", {lend}, EntryMaker(lend).Medium(2), false},
        {"loan: another memo", {lend}, EntryMaker(lend).Memo(u"학비"), false},
        {"loan: borrow against lend", {lend}, Loan(1, 10000).Memo(u"생활비"), false},
        {"loan by account: the same entry", {lendByAccount}, lendByAccount, true},
        {"loan by account: another account",
         {lendByAccount},
         EntryMaker(lendByAccount).Account(u"적금"),
         false},
        {"loan by account: another fee", {lendByAccount}, EntryMaker(lendByAccount).Fee(0), false},
        // The walk stops at the first older entry, so an equal entry placed behind it (where a
        // replacement with a later date put it) is not reached; one behind a newer entry is.
        {"an equal entry behind an older one is not reached",
         {Cash(1, 5000), Cash(1, 700, {2006, 5, 16})},
         Cash(1, 5000),
         false},
        {"an equal entry behind a newer one is reached",
         {Cash(1, 5000), Cash(1, 700, {2006, 5, 20})},
         Cash(1, 5000),
         true},
    };
    for (const DuplicateCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigning the list bypasses AddEntry, so neither the date order nor the duplicate rule
        // applies to the stored entries. The rows that place an older or newer entry last depend
        // on this, as AddEntry would have sorted them.
        app().entries.assign(c.stored.begin(), c.stored.end());
        ledger.messages.shown.clear();
        // The accounts are not reset between cases, and accepted deposits and withdrawals keep
        // moving them. Each case therefore compares with the balances it started from, not with
        // the fixture's 100,000 and 20,000.
        const std::vector<std::int32_t> balances = Balances();
        const int result = app().AddEntry(c.candidate).result;
        if (c.duplicate) {
            EXPECT_EQ(result, -1);
            EXPECT_EQ(Shown(), Names{std::u16string(kDuplicateText)});
            EXPECT_EQ(EntryBytes(app().entries), EntryBytes(c.stored));
            EXPECT_EQ(Balances(), balances);
        } else {
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(Shown().empty());
            EXPECT_EQ(app().entries.size(), c.stored.size() + 1);
        }
    }
}

// The duplicate rule also compares a replacement with the entry it replaces. Turning an expense of
// 5,000 into an income of 5,000 is therefore refused, because cash entries do not compare subKind,
// while a new amount or date passes.
TEST_F(TransactionsTest, AReplacementThatChangesNothingIsRefused) {
    const struct {
        const char* name;
        DatRecord replacement;
        int result;
    } cases[] = {
        {"the same entry", Cash(1, 5000), -1},
        {"only an uncompared field changed", Cash(0, 5000), -1},
        {"another amount", Cash(1, 6000), 0},
        {"a later date", Cash(1, 5000, {2006, 5, 18}), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The entry of 1 May stands in front so that the replaced node is not the first one, which
        // lets the test see that index 1 was changed in place and the count stayed at two.
        app().entries = {Cash(1, 100, {2006, 5, 1}), Cash(1, 5000)};
        ledger.messages.shown.clear();
        const EntryChange change = app().ReplaceEntry(Node(1), c.replacement);
        EXPECT_EQ(change, c.result);
        ASSERT_EQ(app().entries.size(), 2u);
        if (c.result == 0) {
            EXPECT_EQ(BytesOf(app().entries.back()), BytesOf(c.replacement));
            EXPECT_EQ(change.stored, Node(1));
        } else {
            EXPECT_EQ(BytesOf(app().entries.back()), BytesOf(Cash(1, 5000)));
            // On refusal the reported node is end(), not the untouched old entry. The result has
            // to be checked before the node is used.
            EXPECT_EQ(change.stored, app().entries.end());
            EXPECT_EQ(Shown(), Names{std::u16string(kDuplicateText)});
        }
    }
}

// A new entry goes behind the entries of its own or an earlier day, and its place helps decide how
// it is saved. With two entries each on 10 and 16 May and today, one dated 16 May lands at index 4
// and one dated 12 May at index 2.
TEST_F(TransactionsTest, NewEntriesArePlacedInDateOrderAndSaved) {
    const Date may10{2006, 5, 10}, may16{2006, 5, 16};
    // Each day appears twice, so landing before, between or behind entries of the same day gives
    // different indexes.
    const EntryList base = {
        Cash(1, 1, may10), Cash(1, 2, may10),  Cash(1, 3, may16),
        Cash(1, 4, may16), Cash(1, 5, kToday), Cash(1, 6, kToday),
    };
    // An append is expected where the entry lands last and touches nothing else that is stored. A
    // deposit into 월급 lands last at index 6 but rewrites the file, since the balance changes too;
    // the same deposit naming 없음 is appended. Collects and repays rewrite even here, where no
    // matching loan is stored.
    const struct {
        const char* name;
        bool empty;  // the ledger holds no entry yet
        DatRecord entry;
        int index;
        Save save;
    } cases[] = {
        {"the first entry of a ledger", true, Cash(1, 7), 0, Save::Appended},
        {"today after today's entries", false, Cash(1, 7), 6, Save::Appended},
        {"a later day", false, Cash(1, 7, {2006, 5, 20}), 6, Save::Appended},
        {"yesterday after yesterday's entries", false, Cash(1, 7, may16), 4, Save::Rewritten},
        {"between two days", false, Cash(1, 7, {2006, 5, 12}), 2, Save::Rewritten},
        {"older than every entry: the front", false, Cash(1, 7, {2006, 5, 1}), 0, Save::Rewritten},
        {"a previous year", false, Cash(1, 7, {2005, 12, 31}), 0, Save::Rewritten},
        {"newest but moving a balance", false, Bank(0, 7), 6, Save::Rewritten},
        {"the first entry, moving a balance", true, Bank(1, 7), 0, Save::Rewritten},
        {"newest, naming no account that exists", false, Bank(0, 7).Account(u"없음"), 6,
         Save::Appended},
        {"newest lend in cash", false, Loan(0, 7), 6, Save::Appended},
        {"newest collect: its loan changes too", false, Loan(2, 7).Memo(u"5/1 홍길동 7"), 6,
         Save::Rewritten},
        {"newest repay", false, Loan(3, 7), 6, Save::Rewritten},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The balance-moving rows would otherwise carry their change into the next case. Accounts
        // and entries are set before Seal, so the sealed file holds the case's starting state.
        app().accounts = {MakeAccount(u"월급", 100000)};
        app().entries = c.empty ? EntryList{} : base;
        const Bytes before = Seal();
        const AddedEntry added = app().AddEntry(c.entry);
        ASSERT_EQ(added, 0);
        ASSERT_NE(added.node, app().entries.end());
        EXPECT_EQ(IndexOf(added.node), c.index);
        EXPECT_EQ(BytesOf(*added.node), BytesOf(c.entry));
        EXPECT_EQ(app().entries.size(), c.empty ? 1u : base.size() + 1);
        ExpectSaved(c.save, before, c.entry);
    }
}

// Replacing does not sort again: the entry now dated 30 May stays at index 1, ahead of the one of
// 17 May. The list can therefore be out of date order, which matters to code that walks it and
// stops at a date, as the duplicate search does.
TEST_F(TransactionsTest, AReplacementKeepsTheOldPositionAndIsRewrittenAtOnce) {
    app().entries = {Cash(1, 1, {2006, 5, 10}), Cash(1, 2, {2006, 5, 11}), Cash(1, 3)};
    const Bytes before = Seal();
    const DatRecord later = Cash(1, 9, {2006, 5, 30});
    const EntryChange change = app().ReplaceEntry(Node(1), later);
    ASSERT_EQ(change, 0);
    ASSERT_EQ(app().entries.size(), 3u);
    EXPECT_EQ(BytesOf(*Node(1)), BytesOf(later));
    EXPECT_EQ(change.stored, Node(1));
    EXPECT_NE(FileBytes(), before);
    EXPECT_EQ(FileBytes(), WholeFile());
}

// A row for ApplyAccountEffect. Both expected lists start from the same balances, so undone is not
// the result of undoing applied: a deposit of 10,000 with a fee of 500 gives 109,500 when applied
// and 90,500 when undone from 100,000.
struct EffectCase {
    const char* name;
    DatRecord entry;
    int result;
    std::vector<std::int32_t> applied;  // 월급, 적금 after applying to 100,000 and 20,000
    std::vector<std::int32_t> undone;   // after undoing from the same start
};

// A change made in place is written at once; when that write fails, an entry added later must
// not be appended onto files that still hold the entries as they were: a crash would bring the
// removed entry back, or the old version of a replaced one, beside the new entry.
TEST(UnsavedChangeTest, AfterAFailedSaveTheNextAddedEntryRewritesBothFilesWhole) {
    enum class Change { Replaced, Removed, Cancelled };
    const struct {
        const char* name;
        Change change;
    } cases[] = {
        {"replaced", Change::Replaced},
        {"removed", Change::Removed},
        {"purchase cancelled", Change::Cancelled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A ledger per case, so the pending rewrite left by one failed save cannot influence the
        // next case.
        test::TestLedger ledger;
        ASSERT_EQ(ledger.Start(), 0);
        CLedgerApp& app = *ledger;
        // Turns on the backup written along with the ledger, since the test compares both files at
        // the end.
        app.settings.backupOnTheFly = 1;
        // The card named here does not exist, so the purchases move no balance. The second of the
        // three is the one changed, with an entry on either side of it.
        for (int day = 1; day <= 3; ++day) {
            ASSERT_EQ(app.AddEntry(Purchase(u"없는카드", 1000 * day, {2006, 5, day})), 0);
        }
        ASSERT_EQ(app.SaveLedger(kov::kSaveRewrite), 0);
        const EntryNode second = std::next(app.entries.begin());

        // The data folder is a file for the change's own save.
        const std::u16string folder = app.settings.dataPath;
        // A regular file stands where the folder should be. No path below it can be opened, so the
        // save fails without any change to permissions.
        test::WriteBytes(ledger.tmp / "afile", {1});
        app.settings.dataPath = platform::FromUtf8((ledger.tmp / "afile").string());
        EntryChange change;
        switch (c.change) {
            case Change::Replaced:
                change = app.ReplaceEntry(second, Purchase(u"없는카드", 2500, {2006, 5, 2}));
                break;
            case Change::Removed:
                change = app.RemoveEntry(second);
                break;
            case Change::Cancelled:
                change = app.ToggleCancelled(second);
                break;
        }
        // The folder is put back before the checks and before the next entry is added, as that
        // entry's save has to reach the real files.
        app.settings.dataPath = folder;
        // The result is 0 although nothing reached the disk: the change stands in memory. The
        // failed write is reported separately, by saved being false and by the pending rewrite.
        ASSERT_EQ(change, 0);
        EXPECT_FALSE(change.saved);
        EXPECT_TRUE(app.RewritePending());
        // An ordinary cash entry of today would be appended, as it lands last and moves no
        // balance. That makes it the right probe: here the pending rewrite must override the
        // append.
        ASSERT_EQ(app.AddEntry(Cash(1, 9000)), 0);

        const auto whole = ledger.tmp / "whole.dat";
        ASSERT_TRUE(WriteLedgerFile(whole, app));
        // Both files are compared with one whole write of memory. Appended onto the old file
        // instead, the record would stand behind the entries as they were before the change.
        EXPECT_EQ(test::ReadBytes(ledger.DataFile()), test::ReadBytes(whole));
        EXPECT_EQ(test::ReadBytes(app.BackupFilePath()), test::ReadBytes(whole));
        EXPECT_FALSE(app.RewritePending());
        EXPECT_FALSE(app.BackupBehind());
    }
}

// ApplyAccountEffect is static and works on the list it is given, so no ledger is needed. It
// returns 0 when the entry is of a kind that concerns an account it can find, and -1 for cash and
// card entries, loans not made by account, and a deposit naming no existing account.
TEST(ApplyAccountEffectTest, EveryRowApplyingAndUndoing) {
    const std::vector<std::int32_t> start = {100000, 20000};
    // Fees come out of the source account: a transfer of 30,000 with a fee of 1,000 takes 31,000
    // from 월급 and adds 30,000 to 적금. A missing end of a transfer is skipped and the other still
    // moves. Undo is not always the mirror image: a reset leaves the balances alone, while
    // subKinds 4 and 5 do nothing when applied yet are undone like a deposit and a withdrawal.
    const EffectCase cases[] = {
        {"deposit", Bank(0, 10000).Fee(500), 0, {109500, 20000}, {90500, 20000}},
        {"withdrawal", Bank(1, 10000).Fee(500), 0, {89500, 20000}, {110500, 20000}},
        {"transfer",
         Bank(2, 30000).ToAccount(u"적금").Fee(1000),
         0,
         {69000, 50000},
         {131000, -10000}},
        {"transfer within one account",
         Bank(2, 30000).ToAccount(u"월급").Fee(1000),
         0,
         {99000, 20000},
         {101000, 20000}},
        {"transfer to no account that exists",
         Bank(2, 30000).ToAccount(u"없음").Fee(1000),
         0,
         {69000, 20000},
         {131000, 20000}},
        {"transfer from no account that exists",
         Bank(2, 30000).Account(u"없음").ToAccount(u"적금").Fee(1000),
         0,
         {100000, 50000},
         {100000, -10000}},
        {"balance reset", Bank(3, 5000).Fee(500), 0, {5000, 20000}, start},
        {"subKind 4", Bank(4, 10000).Fee(500), 0, start, {90500, 20000}},
        {"subKind 5", Bank(5, 10000).Fee(500), 0, start, {110500, 20000}},
        {"unknown subKind", Bank(6, 10000).Fee(500), 0, start, start},
        {"lend by account", ByAccount(0, u"월급"), 0, {89500, 20000}, {110500, 20000}},
        {"borrow by account", ByAccount(1, u"월급"), 0, {109500, 20000}, {90500, 20000}},
        {"collect by account", ByAccount(2, u"적금"), 0, {100000, 29500}, {100000, 10500}},
        {"repay by account", ByAccount(3, u"월급"), 0, {89500, 20000}, {110500, 20000}},
        {"loan in cash", Loan(1, 10000).Medium(0).Account(u"월급"), -1, start, start},
        {"loan in kind", Loan(1, 10000).Medium(2).Account(u"월급"), -1, start, start},
        {"cash entry", EntryMaker(kCash, 0, 10000).Account(u"월급"), -1, start, start},
        {"card entry", Purchase(u"체크", 10000).Account(u"월급"), -1, start, start},
        {"no account that exists", Bank(0, 10000).Account(u"없음"), -1, start, start},
    };
    for (const EffectCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The accounts are rebuilt for each direction, so undoing starts from 100,000 and 20,000
        // and not from the result of applying.
        for (int undo : {0, 1}) {
            std::list<PbkRecord> accounts = {MakeAccount(u"월급", 100000),
                                             MakeAccount(u"적금", 20000)};
            EXPECT_EQ(CLedgerApp::ApplyAccountEffect(c.entry, undo, accounts), c.result);
            EXPECT_EQ(BalancesOf(accounts), undo == 0 ? c.applied : c.undone) << "undo " << undo;
        }
    }
}

// With two accounts of one name the later one takes the deposit, 2,000 becoming 2,010.
// ApplyCheckCardEffect picks the first of a name instead, so the two must not be made to share one
// lookup without care.
TEST(ApplyAccountEffectTest, TheLastAccountOfANameCounts) {
    std::list<PbkRecord> accounts = {MakeAccount(u"월급", 1000), MakeAccount(u"월급", 2000)};
    EXPECT_EQ(CLedgerApp::ApplyAccountEffect(Bank(0, 10), 0, accounts), 0);
    EXPECT_EQ(BalancesOf(accounts), (std::vector<std::int32_t>{1000, 2010}));
}

// ApplyAccountEffect itself refuses nothing for range; it returns 0 and must stay reversible.
// Clamping would break that: a deposit of 1 onto the largest balance would stay at the largest,
// and undoing it would give one less. The refusal belongs to the methods that add, replace and
// remove entries.
TEST(ApplyAccountEffectTest, UndoingGivesBackTheBalanceEvenPastTheInt32Range) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    const struct {
        const char* name;
        std::int32_t balance;
        DatRecord entry;
    } cases[] = {
        {"deposit onto the largest balance", kMax, Bank(0, 1)},
        {"withdrawal with a fee from the smallest", kMin, Bank(1, kMax).Fee(kMax)},
        {"deposit of the smallest amount with the largest fee", 0, Bank(0, kMin).Fee(kMax)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::list<PbkRecord> accounts = {MakeAccount(u"월급", c.balance)};
        ASSERT_EQ(CLedgerApp::ApplyAccountEffect(c.entry, 0, accounts), 0);
        // Makes sure that applying did something, as an effect that was skipped both ways would
        // pass the last check too. In wrapping 32-bit arithmetic the withdrawal row comes to the
        // smallest value plus 2, so the inequality holds there as well.
        EXPECT_NE(accounts.front().balance, c.balance);
        ASSERT_EQ(CLedgerApp::ApplyAccountEffect(c.entry, 1, accounts), 0);
        EXPECT_EQ(accounts.front().balance, c.balance);
    }
}

// A change that would take a stored balance past the int32 range is refused whole: the
// message, no entry, balance or loan changed, nothing written. One at the very edge is taken.
TEST_F(TransactionsTest, ChangesThatWouldPassABalancesRangeAreRefused) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    // The way into the ledger a case uses. Register matters for the collect, because RegisterEntry
    // also settles the loan the collect belongs to, and that too must not happen when the change
    // is refused.
    enum class Op { Add, Register, ReplaceFirst, RemoveFirst };
    const DatRecord lend = Loan(0, 10000, {2006, 5, 1}).Medium(1).Account(u"월급");
    // The given balances already include the stored entries, whose effects are not applied again.
    // With 2,000,000,000 including a deposit of 1,000,000,000, replacing it by 1,100,000,000 ends
    // at 2,100,000,000 and fits below 2,147,483,647, while 1,200,000,000 would end at
    // 2,200,000,000 and is refused.
    const struct {
        const char* name;
        std::int32_t salary, savings;  // the balances of 월급 and 적금 before
        std::vector<DatRecord> stored;
        Op op;
        DatRecord entry;                  // added, registered or the replacement
        std::vector<std::int32_t> after;  // empty: refused
    } cases[] = {
        {"1,500,000,000 then a deposit of 700,000,000",
         1500000000,
         0,
         {},
         Op::Add,
         Bank(0, 700000000),
         {}},
        {"a deposit up to the largest balance",
         kMax - 1000,
         0,
         {},
         Op::Add,
         Bank(0, 1000),
         {kMax, 0}},
        {"a deposit whose fee keeps it in range",
         kMax - 1000,
         0,
         {},
         Op::Add,
         Bank(0, 1500).Fee(500),
         {kMax, 0}},
        {"a withdrawal with its fee below the smallest",
         kMin + 100,
         0,
         {},
         Op::Add,
         Bank(1, 100).Fee(1),
         {}},
        {"a withdrawal down to the smallest", kMin + 100, 0, {}, Op::Add, Bank(1, 100), {kMin, 0}},
        {"a transfer's target past the largest",
         0,
         kMax - 5,
         {},
         Op::Add,
         Bank(2, 10).ToAccount(u"적금"),
         {}},
        {"a check-card purchase below the smallest",
         kMin + 10,
         0,
         {},
         Op::Add,
         Purchase(u"체크", 20),
         {}},
        {"a credit-card purchase moves no balance",
         kMin + 10,
         0,
         {},
         Op::Add,
         Purchase(u"생활", 20),
         {kMin + 10, 0}},
        {"a borrow by account past the largest",
         kMax - 9000,
         0,
         {},
         Op::Add,
         Loan(1, 10000).Medium(1).Account(u"월급"),
         {}},
        {"a collect by account past the largest, its loan untouched",
         kMax - 100,
         0,
         {lend},
         Op::Register,
         SettlementOf(lend, 10000, kToday, 1).Medium(1).Account(u"월급"),
         {}},
        {"removing a withdrawal gives back past the largest",
         kMax - 500,
         0,
         {Bank(1, 1000)},
         Op::RemoveFirst,
         {},
         {}},
        {"removing a check-card purchase gives back past the largest",
         kMax - 5,
         0,
         {Purchase(u"체크", 10)},
         Op::RemoveFirst,
         {},
         {}},
        {"removing a lend takes its collect along: the two cancel out",
         kMax - 5,
         0,
         {lend, SettlementOf(lend, 10000, kToday, 1).Medium(1).Account(u"월급")},
         Op::RemoveFirst,
         {},
         {kMax - 5, 0}},
        // Only where the whole change leaves the balance counts: the old entry is undone.
        {"replacing a deposit by a larger one that fits once the old is out",
         2000000000,
         0,
         {Bank(0, 1000000000)},
         Op::ReplaceFirst,
         Bank(0, 1100000000),
         {2100000000, 0}},
        {"replacing a deposit by one that does not fit",
         2000000000,
         0,
         {Bank(0, 1000000000)},
         Op::ReplaceFirst,
         Bank(0, 1200000000),
         {}},
        {"replacing a deposit by a transfer into a full account",
         0,
         kMax,
         {Bank(0, 100)},
         Op::ReplaceFirst,
         Bank(2, 100).ToAccount(u"적금"),
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app().accounts = {MakeAccount(u"월급", c.salary), MakeAccount(u"적금", c.savings)};
        app().entries = {c.stored.begin(), c.stored.end()};
        // The entries were assigned directly, so the separate loan lists still belong to the
        // previous case until they are rebuilt.
        app().RebuildLoanLists();
        // Sealed last, once accounts, entries and loan lists are in place. The category name now
        // differs between memory and file, so a write of any sort after a refusal would show in
        // the bytes.
        const Bytes before = Seal();
        const std::vector<Bytes> entries = EntryBytes(app().entries);
        ledger.messages.shown.clear();
        int result = 0;
        switch (c.op) {
            case Op::Add:
                result = app().AddEntry(c.entry).result;
                break;
            case Op::Register:
                result = app().RegisterEntry(c.entry).result;
                break;
            case Op::ReplaceFirst:
                result = app().ReplaceEntry(Node(0), c.entry).result;
                break;
            case Op::RemoveFirst:
                result = app().RemoveEntry(Node(0)).result;
                break;
        }
        // An empty list stands for a refusal, which works because an accepted case lists both
        // accounts. Accepted cases end here; the checks below are for refused ones.
        if (!c.after.empty()) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(Balances(), c.after);
            EXPECT_TRUE(Shown().empty());
            continue;
        }
        EXPECT_EQ(result, kBalanceOutOfRange);
        EXPECT_EQ(Shown(), Names{std::u16string(kBalanceRangeMessage)});
        EXPECT_EQ(Balances(), (std::vector<std::int32_t>{c.salary, c.savings}));
        EXPECT_EQ(EntryBytes(app().entries), entries);  // the loan's settled state too
        EXPECT_EQ(FileBytes(), before);
        // A refused change has nothing to write later either. A rewrite left pending would turn
        // the next plain append into a rewrite of the whole file.
        EXPECT_FALSE(app().RewritePending());
    }
}

// Two lookups with opposite rules meet here: the last card of a name decides whether it is a check
// card, and the first account of the name pays. The result is 1 if a balance moved and otherwise
// 0. A purchase of 120,000 in three instalments is taken at once, from 100,000 to -20,000.
TEST_F(TransactionsTest, ApplyCheckCardEffectTakesFromTheCardsFirstAccount) {
    // 이중 and 삼중 each exist as a check card and as a credit card, in opposite order. With one order
    // alone, a search for the first card could pass unnoticed.
    app().cards = {
        MakeCard(u"체크", 1, 25, 9, 8, 9, 8, u"월급"),
        MakeCard(u"생활", 0, 25, 9, 8, 9, 8, u"월급"),
        MakeCard(u"고아", 1, 25, 9, 8, 9, 8, u"없음"),
        MakeCard(u"이중", 1, 25, 9, 8, 9, 8, u"월급"),
        MakeCard(u"이중", 0, 25, 9, 8, 9, 8, u"월급"),  // the last of a name counts
        MakeCard(u"삼중", 0, 25, 9, 8, 9, 8, u"월급"),
        MakeCard(u"삼중", 1, 25, 9, 8, 9, 8, u"월급"),
    };
    // An undo of 1 gives the amount back. The cancelled rows use different nonzero states, and
    // both directions leave the balances alone: what was never taken must not be given back.
    const struct {
        const char* name;
        DatRecord entry;
        int undo;
        int result;
        std::vector<std::int32_t> balances;
    } cases[] = {
        {"check card, all instalments at once",
         Purchase(u"체크", 120000).Instalments(3),
         0,
         1,
         {-20000, 50000}},
        {"check card undone", Purchase(u"체크", 120000).Instalments(3), 1, 1, {220000, 50000}},
        {"credit card", Purchase(u"생활", 120000), 0, 0, {100000, 50000}},
        {"the card's account does not exist", Purchase(u"고아", 120000), 0, 0, {100000, 50000}},
        {"no such card", Purchase(u"없음", 120000), 0, 0, {100000, 50000}},
        {"the last card of a name is credit", Purchase(u"이중", 120000), 0, 0, {100000, 50000}},
        {"the last card of a name is check", Purchase(u"삼중", 120000), 0, 1, {-20000, 50000}},
        {"not a card entry", EntryMaker(kCash, 1, 120000).Card(u"체크"), 0, 0, {100000, 50000}},
        {"a cancelled purchase", Purchase(u"체크", 120000).Cancelled(), 0, 0, {100000, 50000}},
        {"a cancelled purchase undone",
         Purchase(u"체크", 120000).Cancelled(2),
         1,
         0,
         {100000, 50000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Two accounts of one name: the first is the card's.
        std::list<PbkRecord> accounts = {MakeAccount(u"월급", 100000), MakeAccount(u"월급", 50000)};
        EXPECT_EQ(app().ApplyCheckCardEffect(c.entry, c.undo, accounts), c.result);
        EXPECT_EQ(BalancesOf(accounts), c.balances);
    }
}

// What adding an entry as the newest does to the balances and the file, and what removing it
// again gives back.
TEST_F(TransactionsTest, EffectsOfAddingAndRemovingTheNewestEntry) {
    const std::vector<std::int32_t> start = {100000, 20000};
    // added holds the balances after AddEntry and removed those after the entry is taken out
    // again. The two exceptions to a full return are the reset, which stays at 5,000 because the
    // earlier balance is not restored, and subKind 4, which adds nothing but takes 10,000 on
    // removal, leaving 90,000.
    const struct {
        const char* name;
        DatRecord entry;
        std::vector<std::int32_t> added;
        Save save;
        std::vector<std::int32_t> removed;
    } cases[] = {
        {"check-card purchase in 3 instalments",
         Purchase(u"체크", 120000).Instalments(3),
         {-20000, 20000},
         Save::Rewritten,
         start},
        {"credit-card purchase", Purchase(u"생활", 120000).Instalments(3), start, Save::Appended,
         start},
        // A cancelled purchase is neither counted nor taken from the account; removing it
        // gives nothing back either.
        {"cancelled check-card purchase", Purchase(u"체크", 120000).Cancelled(), start,
         Save::Appended, start},
        {"withdrawal with fee", Bank(1, 10000).Fee(500), {89500, 20000}, Save::Rewritten, start},
        {"transfer with fee",
         Bank(2, 30000).ToAccount(u"적금").Fee(1000),
         {69000, 50000},
         Save::Rewritten,
         start},
        {"borrow by account, no fee",
         Loan(1, 50000).Medium(1).Account(u"월급"),
         {150000, 20000},
         Save::Rewritten,
         start},
        {"lend in cash naming an account", Loan(0, 50000).Account(u"월급"), start, Save::Appended,
         start},
        {"balance reset: undoing leaves it",
         Bank(3, 5000),
         {5000, 20000},
         Save::Rewritten,
         {5000, 20000}},
        {"subKind 4: nothing when added, taken out when removed",
         Bank(4, 10000),
         start,
         Save::Rewritten,
         {90000, 20000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app().accounts = {MakeAccount(u"월급", 100000), MakeAccount(u"적금", 20000)};
        // The older entry keeps the list from being empty and makes the added entry the newest.
        // Its place at the end alone would thus allow an append, so a rewrite must come from what
        // else the entry changes.
        app().entries = {Cash(1, 1, {2006, 5, 1})};
        const Bytes before = Seal();
        const AddedEntry added = app().AddEntry(c.entry);
        ASSERT_EQ(added, 0);
        EXPECT_EQ(Balances(), c.added);
        ExpectSaved(c.save, before, c.entry);

        // The node from AddEntry is still good after the save, since saving does not move list
        // nodes. Removing it ends its life, so the report carries copies of what was removed.
        const EntryChange change = app().RemoveEntry(added.node);
        EXPECT_EQ(Balances(), c.removed);
        EXPECT_EQ(app().entries.size(), 1u);
        ASSERT_EQ(change.removed.size(), 1u);
        EXPECT_EQ(BytesOf(change.removed.front()), BytesOf(c.entry));
        EXPECT_TRUE(change.saved);
        EXPECT_EQ(FileBytes(), WholeFile());  // rewritten at once
    }
}

TEST_F(TransactionsTest, ReplacingUndoesTheOldEffectsAndAppliesTheNew) {
    // The restored purchase also gets a new memo. The duplicate rule ignores the cancelled state,
    // so a replacement differing in that alone would be refused as equal to the entry it replaces.
    const struct {
        const char* name;
        DatRecord old;
        DatRecord replacement;
        // The balance after both steps. For the first row, 100,000 less 10,500 is 89,500; the
        // replacement gives the 10,500 back and takes 20,000, which leaves 80,000.
        std::vector<std::int32_t> balances;
    } cases[] = {
        {"withdrawal of another amount", Bank(1, 10000).Fee(500), Bank(1, 20000), {80000, 20000}},
        {"withdrawal moved to another account",
         Bank(1, 10000).Fee(500),
         Bank(1, 10000).Fee(500).Account(u"적금"),
         {100000, 9500}},
        {"check card exchanged for a credit card",
         Purchase(u"체크", 30000),
         Purchase(u"생활", 30000),
         {100000, 20000}},
        {"credit card exchanged for a check card",
         Purchase(u"생활", 30000),
         Purchase(u"체크", 30000),
         {70000, 20000}},
        {"cancelled check-card purchase restored",
         Purchase(u"체크", 30000).Cancelled(),
         Purchase(u"체크", 30000).Memo(u"복원"),
         {70000, 20000}},
        {"account entry exchanged for a cash entry",
         Bank(0, 10000),
         Cash(0, 10000),
         {100000, 20000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app().accounts = {MakeAccount(u"월급", 100000), MakeAccount(u"적금", 20000)};
        app().entries.clear();
        // The old entry goes in through AddEntry so that its effect is really in the balances.
        // Assigned directly to the list, it would be undone without ever having been applied, and
        // the totals would be off by its amount.
        const AddedEntry old = app().AddEntry(c.old);
        ASSERT_EQ(old, 0);
        ASSERT_EQ(app().ReplaceEntry(old.node, c.replacement), 0);
        EXPECT_EQ(Balances(), c.balances);
        ASSERT_EQ(app().entries.size(), 1u);
        EXPECT_EQ(BytesOf(app().entries.front()), BytesOf(c.replacement));
        EXPECT_EQ(FileBytes(), WholeFile());  // rewritten at once
    }
}

// Here the replacement equals another stored entry, not the one being replaced. The refusal must
// come before the old withdrawal is undone, or its 20,000 would be back in the balance although
// the entry is still there.
TEST_F(TransactionsTest, ARefusedReplacementChangesNothing) {
    app().entries = {Bank(1, 10000).Fee(500), Bank(1, 20000)};
    const std::vector<Bytes> entries = EntryBytes(app().entries);
    const std::vector<std::int32_t> balances = Balances();
    const EntryChange change = app().ReplaceEntry(Node(1), Bank(1, 10000).Fee(500));
    EXPECT_EQ(change, -1);
    EXPECT_EQ(EntryBytes(app().entries), entries);
    EXPECT_EQ(Balances(), balances);
    EXPECT_EQ(change.stored, app().entries.end());
    EXPECT_TRUE(change.removed.empty());
}

// Entries live in a list, so removing one leaves the nodes of the others valid, and code may keep
// a node across other removals. Passing end() is allowed and returns -2, which differs from the -1
// of a refused change.
TEST_F(TransactionsTest, RemovingLeavesTheNodeOfAnotherEntryWhereItIs) {
    app().entries = {Cash(1, 1, {2006, 5, 1})};
    const AddedEntry added = app().AddEntry(Cash(1, 2));
    ASSERT_EQ(added, 0);
    const EntryNode touched = added.node;
    app().RemoveEntry(app().entries.begin());
    EXPECT_EQ(app().entries.begin(), touched);
    app().RemoveEntry(touched);
    EXPECT_TRUE(app().entries.empty());
    EXPECT_EQ(app().RemoveEntry(app().entries.end()), -2);  // nothing to remove
}

// Billing copies of every card, summed over the months of the table.
std::size_t BilledCopies(const CLedgerApp& app) {
    // Counts copies, not purchases: one bought in three instalments appears in three billing
    // months and counts as 3.
    std::size_t n = 0;
    for (const CardBilling& card : app.billing) {
        for (const BillingPeriod& period : card.billMonths) n += period.billed.size();
    }
    return n;
}

TEST_F(TransactionsTest, RemovingOrReplacingAPurchaseTakesItOutOfTheBilling) {
    for (bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "replaced" : "removed");
        app().entries.clear();
        // Built while the entry list is empty, so the table starts without copies. The span from
        // April to September leaves room for the three instalments of a May purchase; a shorter
        // one could drop some and change the count.
        app().BuildBilling({2006, 4, 1}, {2006, 9, 1});
        const AddedEntry added = app().AddEntry(Purchase(u"생활", 90000).Instalments(3));
        ASSERT_EQ(added, 0);
        ASSERT_EQ(app().BillEntry(*added.node, 0), 0);
        ASSERT_EQ(BilledCopies(app()), 3u);
        if (replace) {
            ASSERT_EQ(app().ReplaceEntry(added.node, Purchase(u"생활", 60000)), 0);
        } else {
            app().RemoveEntry(added.node);
        }
        // Zero is right for the replacement as well. ReplaceEntry takes out the copies of the old
        // purchase but does not bill the new one, so a caller that shows billing has to bill it,
        // as the test did for the first purchase with BillEntry.
        EXPECT_EQ(BilledCopies(app()), 0u);
    }
}

// The memo gives month, day and amount but no year, so loans of the same day in different years
// look alike and the first in the list wins. The counterpart is taken from the searching entry's
// own field, not from the text.
TEST_F(TransactionsTest, FindLoanOfMatchesDayAmountAndCounterpartInAnyYear) {
    // The collect in front takes list position 0, so the numbers noted beside the loans are one
    // less than their real positions; the check below subtracts that one.
    app().entries = {
        // A collect of that day, amount and counterpart is no loan: it is passed over.
        Loan(2, 10000, {2005, 3, 2}).Counterpart(u"X").Memo(u"3/2 X 10,000"),
        Loan(0, 10000, {2005, 5, 17}).Counterpart(u"X").Memo(u"작년"),  // 0
        Loan(0, 10000, {2006, 3, 2}).Counterpart(u"X"),                 // 1
        Loan(0, 10000, {2006, 5, 17}).Counterpart(u"X"),                // 2
        Loan(1, 10000, {2006, 5, 17}).Counterpart(u"Y"),                // 3
        Loan(0, 1234567, {2006, 5, 17}).Counterpart(u"X"),              // 4
        EntryMaker(kCash, 0, 500, {2006, 5, 17}).Counterpart(u"X"),     // 5: not a loan
        Loan(0, 10000, {2006, 5, 17}).Counterpart(u"김 철수"),          // 6
        Loan(0, 999, {2006, 1, 2}).Counterpart(u""),                    // 7
    };
    // The texts cover the reading of the memo. The amount stands behind the last blank, so a name
    // may contain blanks, as in 김 철수. Numbers too large must fail instead of wrapping:
    // 4,294,977,296 is 2 to the 32nd plus 10,000 and would otherwise match the loan of 10,000.
    const struct {
        const char* name;
        std::u16string_view memo;
        std::u16string_view counterpart;
        int index;  // -1: none
    } cases[] = {
        {"the oldest of any year", u"5/17 X 10,000", u"X", 0},
        {"another day, past a collect that reads the same", u"3/2 X 10,000", u"X", 1},
        {"a borrow is found as well", u"5/17 Y 10,000", u"Y", 3},
        {"the counterpart is the entry's, not the text's", u"5/17 X 10,000", u"Y", 3},
        {"separators", u"5/17 X 1,234,567", u"X", 4},
        {"no separators", u"5/17 X 1234567", u"X", 4},
        {"leading zeros", u"05/017 X 10,000", u"X", 0},
        {"another amount", u"5/17 X 10,001", u"X", -1},
        {"only a cash entry matches", u"5/17 X 500", u"X", -1},
        {"empty memo", u"", u"X", -1},
        {"no blanks", u"5/17", u"X", -1},
        {"no slash", u"517 X 10,000", u"X", -1},
        {"a blank in the person's name", u"5/17 김 철수 10,000", u"김 철수", 6},
        {"a blank in the name, another person", u"5/17 김 철수 10,000", u"김", -1},
        {"an empty counterpart", u"1/2  999", u"", 7},
        {"a month beyond every integer", u"99999999999999999999/17 X 10,000", u"X", -1},
        {"a day beyond every integer", u"5/99999999999999999999 X 10,000", u"X", -1},
        {"an amount that would wrap to 10,000", u"5/17 X 4,294,977,296", u"X", -1},
        {"a negative amount", u"5/17 X -10,000", u"X", -1},
        {"letters", u"a/b c d", u"X", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The searching entry is never stored, and its own amount of 1 shows that the amount comes
        // from the memo: the loans found are of 10,000, 1,234,567 and 999.
        const DatRecord collect = Loan(2, 1).Memo(c.memo).Counterpart(c.counterpart);
        const EntryNode found = app().FindLoanOf(collect);
        // Indexes as commented above, after the collect in front.
        EXPECT_EQ(found == app().entries.end() ? -1 : IndexOf(found) - 1, c.index);
    }
}

// This is the text a collect or repay carries to name its loan, so its form must stay readable by
// FindLoanOf. Month and day have no leading zeros, and an empty counterpart leaves two blanks in a
// row, as in "1/2  999", which the search above is also tested with. Changing the form would cut
// stored collects off from their loans.
TEST(LoanIdentityTextTest, MonthDayCounterpartAndAmountWithSeparators) {
    const struct {
        DatRecord loan;
        std::u16string_view text;
    } cases[] = {
        {Loan(0, 10000, {2006, 5, 17}).Counterpart(u"X"), u"5/17 X 10,000"},
        {Loan(1, 1234567, {2006, 12, 1}), u"12/1 홍길동 1,234,567"},
        {Loan(0, 999, {2006, 1, 2}).Counterpart(u""), u"1/2  999"},
    };
    for (const auto& c : cases) EXPECT_EQ(CLedgerApp::LoanIdentityText(c.loan), c.text);
}

// The limit of thirty applies when BuildHistories gathers names from the stored entries. Entries
// added afterwards extend the lists past it, so a place that was just typed is offered at once
// without pushing another out.
TEST_F(TransactionsTest, AddedEntriesFeedTheHistoriesBeyondThirty) {
    EntryList entries;
    for (int i = 0; i < 40; ++i) {
        // Forty different names, one more character code each, so the histories have more to offer
        // than the thirty they keep. The memos are left empty, so they add no text to the memo
        // lists checked later.
        const std::u16string n = u"p" + std::u16string(1, static_cast<char16_t>(u'A' + i));
        entries.push_back(Cash(1, 100 + i, {2006, 4, 1}).Place(n).Memo(u""));
        entries.push_back(Loan(0, 100 + i, {2006, 4, 1}).Counterpart(n));
    }
    app().entries = entries;
    app().BuildHistories();
    ASSERT_EQ(app().placeHistory.size(), 30u);
    ASSERT_EQ(app().counterpartHistory.size(), 30u);
    const std::size_t groups = app().memoHistory.size();

    ASSERT_EQ(app().AddEntry(Cash(1, 1).Place(u"zz").Memo(u"새 메모")), 0);
    ASSERT_EQ(app().AddEntry(Loan(1, 1).Counterpart(u"pA").Memo(u"빌림")), 0);
    ASSERT_EQ(app().AddEntry(Bank(1, 1).Category(u"새분류").Memo(u"처음")), 0);
    const AddedEntry last = app().AddEntry(Loan(2, 1).Counterpart(u"zz").Memo(u"회수 메모"));
    ASSERT_EQ(last, 0);
    EXPECT_EQ(app().placeHistory.size(), 31u);
    EXPECT_EQ(app().placeHistory.front(), u"zz");  // descending order
    EXPECT_EQ(app().counterpartHistory.size(), 31u);
    EXPECT_EQ(app().counterpartHistory.back(), u"pA");

    // Returns a list for each group of that name instead of merging them, so a name that was
    // wrongly given two groups would show up as two lists.
    auto memosOf = [&](std::u16string_view name) {
        std::vector<std::list<std::u16string>> lists;
        for (const MemoHistory& h : app().memoHistory) {
            if (h.name == name) lists.push_back(h.memos);
        }
        return lists;
    };
    EXPECT_EQ(memosOf(u"식비"), (std::vector<std::list<std::u16string>>{{u"새 메모"}}));
    // Loan memos gather under the empty name; a collect's memo is not kept.
    EXPECT_EQ(memosOf(u""), (std::vector<std::list<std::u16string>>{{u"빌림"}}));
    EXPECT_EQ(memosOf(u"새분류"), (std::vector<std::list<std::u16string>>{{u"처음"}}));
    EXPECT_EQ(app().memoHistory.size(), groups + 2);

    // Replacing feeds them as well.
    ASSERT_EQ(app().ReplaceEntry(last.node, Cash(1, 3).Place(u"zzz")), 0);
    // The histories are in descending order and "zzz" sorts behind "zz", so the new place must
    // come first if the replacement was fed in.
    EXPECT_EQ(app().placeHistory.front(), u"zzz");
}

// A lend by account from 월급 (100,000 -> 0) on 10 May, collected in two parts.
class LoanRulesTest : public TransactionsTest {
protected:
    // The base SetUp has to run first: it starts the ledger and creates 월급, from which the lend
    // then takes its 100,000. Registered and not assigned, the lend also reaches the loan lists
    // and the file.
    void SetUp() override {
        TransactionsTest::SetUp();
        ASSERT_EQ(app().RegisterEntry(lend), 0);
        ASSERT_EQ(app().lentLoans.size(), 1u);
    }
    // The lend is the first entry as long as a test puts nothing older in front of it. A test that
    // does must reach it through a node instead.
    DatRecord& Lend() { return app().entries.front(); }
    // The loan as the file holds it.
    DatRecord LendOnDisk() {
        LedgerCollections file;
        EXPECT_EQ(ReadLedgerFile(ledger.DataFile(), file), 0);
        // A file without a lend gives a fresh record, since taking the front of an empty list
        // would be undefined.
        return file.lentLoans.empty() ? MakeDatRecord() : file.lentLoans.front();
    }

    // Must stay declared before part and rest, which read it in their own initialisers; members
    // are initialised in the order of their declaration.
    const DatRecord lend = Loan(0, 100000, {2006, 5, 10}).Medium(1).Account(u"월급").Memo(u"학비");
    const DatRecord part = SettlementOf(lend, 30000, {2006, 5, 12}, 0).Medium(1).Account(u"월급");
    // Carries no Medium, so it is paid in cash and moves no balance. Settled 1 marks the loan as
    // completed by this collect; together with the 30,000 of the first part it makes up the
    // 100,000.
    const DatRecord rest = SettlementOf(lend, 70000, {2006, 5, 14}, 1);
};

// The loan takes the settled state of the collect registered last, so the open part leaves it at 0
// and the rest sets it to 1. 월급 ends at 30,000 because the lend emptied it and just the first part
// came back by account.
TEST_F(LoanRulesTest, ACollectCopiesItsSettledStateOntoItsLoan) {
    ASSERT_EQ(app().RegisterEntry(part), 0);
    EXPECT_EQ(Lend().settled, 0);
    ASSERT_EQ(app().RegisterEntry(rest), 0);
    EXPECT_EQ(Lend().settled, 1);
    EXPECT_EQ(app().lentLoans.front().settled, 1);  // the copies are rebuilt
    EXPECT_EQ(LendOnDisk().settled, 1);             // a collect rewrites the file
    EXPECT_EQ(Balances(), (std::vector<std::int32_t>{30000, 20000}));
}

TEST_F(LoanRulesTest, ARefusedCollectStillSettlesItsLoanAndTheFileKeepsIt) {
    ASSERT_EQ(app().RegisterEntry(part), 0);
    ASSERT_EQ(app().RegisterEntry(rest), 0);
    ASSERT_EQ(Lend().settled, 1);

    // The first part once more: refused as a duplicate, yet it reopens the loan, in memory, in
    // the loan lists and in the file.
    ledger.messages.shown.clear();
    // The duplicate search still reaches the part of 12 May, though the rest of 14 May stands
    // behind it, because newer entries do not stop the walk. The loan was settled before that
    // search, so a caller cannot take -1 to mean that nothing changed.
    EXPECT_EQ(app().RegisterEntry(part), -1);
    EXPECT_EQ(Shown(), Names{std::u16string(kDuplicateText)});
    EXPECT_EQ(app().entries.size(), 3u);
    EXPECT_EQ(Lend().settled, 0);
    EXPECT_EQ(app().lentLoans.front().settled, 0);
    EXPECT_EQ(LendOnDisk().settled, 0);
    EXPECT_EQ(FileBytes(), WholeFile());
}

// A ledger opened read-only takes no change at all: no entry moves, no loan changes its state
// in memory or in the loan lists, and the refusal is said once.
TEST_F(LoanRulesTest, AReadOnlyLedgerTakesNoChangeAndSaysSoOnce) {
    ASSERT_EQ(app().RegisterEntry(part), 0);
    // A hundred extra bytes behind a valid file make the reload treat it as damaged, and the
    // ledger opens read-only. The part is registered before this, as it could not be afterwards.
    test::WriteBytes(ledger.DataFile(), Concat(FileBytes(), Bytes(100, 0x55)));
    ASSERT_EQ(app().ReloadLedger(), 0);
    ASSERT_EQ(app().readOnly(), CLedgerApp::ReadOnly::Damaged);
    // The loan lists hold copies of the entries, so a state changed in one place and not in the
    // other would go unnoticed unless both are compared.
    const auto memory = [&] {
        std::vector<Bytes> bytes;
        for (const DatRecord& e : app().entries) bytes.push_back(BytesOf(e));
        for (const DatRecord& e : app().lentLoans) bytes.push_back(BytesOf(e));
        return bytes;
    };
    const struct {
        const char* name;
        std::function<int()> change;
    } cases[] = {
        {"the last collect registered", [&] { return app().RegisterEntry(rest).result; }},
        {"the collect replaced by the last one",
         [&] { return app().ReplaceEntry(Node(1), rest).result; }},
        {"the collect removed", [&] { return app().RemoveEntry(Node(1)).result; }},
        {"the lend removed", [&] { return app().RemoveEntry(Node(0)).result; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Bytes> before = memory();
        const Bytes file = FileBytes();
        ledger.messages.shown.clear();
        EXPECT_EQ(c.change(), -1);
        EXPECT_EQ(memory(), before);
        EXPECT_EQ(FileBytes(), file);
        EXPECT_EQ(Shown(), Names{app().ReadOnlyMessage()});
    }
}

// SettleLoanOf looks at the entry it is given, not at a stored one, and adds nothing to the
// ledger. An entry that merely carries the identity text is not enough: the lend and the cash
// entry leave the loan open, and so does a collect whose loan is not stored.
TEST_F(LoanRulesTest, SettleLoanOfMarksTheLoanAndRefreshesTheLoanLists) {
    const struct {
        const char* name;
        DatRecord entry;
        std::int32_t settled;
    } cases[] = {
        {"a completing collect", rest, 1},
        {"an open collect", part, 0},
        {"a lend carrying the text",
         [&] {
             // The completing collect turned into a lend, with its memo and settled state kept, so
             // subKind is the one reason left for leaving the loan alone.
             DatRecord e = rest;
             e.subKind = 0;
             return e;
         }(),
         0},
        {"not a collect or repay", Cash(1, 100).Memo(CLedgerApp::LoanIdentityText(lend)), 0},
        {"a collect of no stored loan", SettlementOf(Loan(0, 5), 5, kToday, 1), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case may have completed the loan. Both the entry and, through the rebuild,
        // its copy in the loan list go back to open before each call.
        Lend().settled = 0;
        app().RebuildLoanLists();
        app().SettleLoanOf(c.entry);
        EXPECT_EQ(Lend().settled, c.settled);
        EXPECT_EQ(app().lentLoans.front().settled, c.settled);
        EXPECT_EQ(app().entries.size(), 1u);
    }
}

TEST_F(LoanRulesTest, RemovingACollectReopensItsLoan) {
    ASSERT_EQ(app().RegisterEntry(part), 0);
    ASSERT_EQ(app().RegisterEntry(rest), 0);
    ASSERT_EQ(Lend().settled, 1);
    // Removing either part reopens the loan, even though the collect that completed it is still
    // stored with settled 1. The state is set to open outright and not worked out again from the
    // collects that remain. The 30,000 goes out of 월급 again.
    app().RemoveEntry(Node(1));  // the part paid into 월급
    EXPECT_EQ(Lend().settled, 0);
    EXPECT_EQ(app().lentLoans.front().settled, 0);
    EXPECT_EQ(app().entries.size(), 2u);
    EXPECT_EQ(Balances(), (std::vector<std::int32_t>{0, 20000}));
}

// Which entries belong to a lend: collects that stand behind it in the list and name it. The test
// surrounds it with near misses, namely a collect in front of it, a cash entry with the same memo
// and another loan with its own collect, all of which must stay.
TEST_F(LoanRulesTest, RemovingALendTakesItsCollectsAlong) {
    const DatRecord other = Loan(0, 5000, {2006, 5, 11}).Counterpart(u"김영희");
    const DatRecord sameText =
        Cash(1, 30000, {2006, 5, 13}).Memo(CLedgerApp::LoanIdentityText(lend));
    const DatRecord earlier = SettlementOf(lend, 100, {2006, 5, 9}, 0);
    // Put in directly because registering it would also apply the loan rule. From here on the lend
    // is the second entry, so Lend() no longer refers to it.
    app().entries.push_front(earlier);  // before the lend: not one of its collects
    ASSERT_EQ(app().RegisterEntry(part), 0);
    ASSERT_EQ(app().RegisterEntry(other), 0);
    ASSERT_EQ(app().RegisterEntry(sameText), 0);
    ASSERT_EQ(app().RegisterEntry(rest), 0);
    ASSERT_EQ(app().RegisterEntry(SettlementOf(other, 5000, {2006, 5, 15}, 1)), 0);
    ASSERT_EQ(app().entries.size(), 7u);
    ASSERT_EQ(Balances(), (std::vector<std::int32_t>{30000, 20000}));

    app().RemoveEntry(std::next(app().entries.begin()));  // the lend
    // What stays: the entry before it, the other loan with its collect, and the cash entry that
    // merely reads like the identity text.
    std::vector<Bytes> expected = {BytesOf(earlier), BytesOf(other), BytesOf(sameText),
                                   BytesOf(SettlementOf(other, 5000, {2006, 5, 15}, 1))};
    std::vector<Bytes> left = EntryBytes(app().entries);
    // The other loan was completed by its collect.
    DatRecord otherSettled = other;
    otherSettled.settled = 1;
    expected[1] = BytesOf(otherSettled);
    EXPECT_EQ(left, expected);
    // The lend gives back its 100,000 and the part takes its 30,000 out again, so 30,000 becomes
    // 100,000. The rest was in cash and plays no role in the balance.
    EXPECT_EQ(Balances(), (std::vector<std::int32_t>{100000, 20000}));
    ASSERT_EQ(app().lentLoans.size(), 1u);
    EXPECT_EQ(BytesOf(app().lentLoans.front()), BytesOf(otherSettled));
}

// What RemoveEntry and ReplaceEntry report, which the screens follow with their rows and
// totals: the copies of what went, the loans reopened, the node of the replacement.
TEST_F(LoanRulesTest, RemoveAndReplaceReportWhatWentAndWhatReopened) {
    ASSERT_EQ(app().RegisterEntry(part), 0);
    ASSERT_EQ(app().RegisterEntry(rest), 0);
    // A copy, because the loop below replaces the whole entry list and a reference into it would
    // dangle.
    const DatRecord settledLend = Lend();
    ASSERT_EQ(settledLend.settled, 1);
    // The lend is reported as reopened when its collect is removed. It is not when the lend itself
    // goes, since no loan is left to reopen, nor when a collect is replaced, because the loan then
    // takes the settled state of the new collect.
    const struct {
        const char* name;
        bool replace;
        int index;  // of the entry removed or replaced
        DatRecord replacement;
        std::vector<Bytes> removed;
        bool reopens;  // the lend is reported open again
        std::vector<std::int32_t> balances;
        std::size_t left;
    } cases[] = {
        {"removing the completing collect", false, 2, {}, {BytesOf(rest)}, true, {30000, 20000}, 2},
        {"removing the lend takes both collects",
         false,
         0,
         {},
         {BytesOf(settledLend), BytesOf(part), BytesOf(rest)},
         false,
         {100000, 20000},
         0},
        {"replacing the lend takes both collects",
         true,
         0,
         Loan(0, 90000, {2006, 5, 10}).Memo(u"학비"),
         {BytesOf(settledLend), BytesOf(part), BytesOf(rest)},
         false,
         {100000, 20000},
         1},
        {"replacing a collect passes its state on",
         true,
         1,
         SettlementOf(lend, 30000, {2006, 5, 12}, 1)
             .Medium(1)
             .Account(u"월급")
             .Memo(CLedgerApp::LoanIdentityText(lend)),
         {BytesOf(part)},
         false,
         {30000, 20000},
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The lend, its open part and its completing rest, as registered above.
        app().accounts = {MakeAccount(u"월급", 30000), MakeAccount(u"적금", 20000)};
        // The entries are restored without applying their effects; the 30,000 in 월급 already stands
        // for the lend taken out and the first part paid back in.
        app().entries = {settledLend, part, rest};
        app().RebuildLoanLists();
        const EntryNode node = Node(c.index);
        // LoanLinks::Remove lets the collects go when the lend is replaced, which its new amount
        // of 90,000 calls for. The new lend is in cash, so 월급 ends at 100,000, with the old lend
        // and part both undone.
        const EntryChange change = c.replace
                                       ? app().ReplaceEntry(node, c.replacement, LoanLinks::Remove)
                                       : app().RemoveEntry(node);
        ASSERT_EQ(change, 0);
        EXPECT_EQ(EntryBytes(change.removed), c.removed);
        EXPECT_EQ(change.reopened.size(), c.reopens ? 1u : 0u);
        if (c.reopens) {
            EXPECT_EQ(change.reopened.front(), app().entries.begin());
            EXPECT_EQ(Lend().settled, 0);
        }
        EXPECT_TRUE(change.loansRebuilt);
        EXPECT_EQ(Balances(), c.balances);
        EXPECT_EQ(app().entries.size(), c.left);
        if (c.replace) {
            ASSERT_NE(change.stored, app().entries.end());
            EXPECT_EQ(BytesOf(*change.stored), BytesOf(c.replacement));
            EXPECT_EQ(IndexOf(change.stored), c.index);
        } else {
            EXPECT_EQ(change.stored, app().entries.end());
        }
    }
}

// The loan takes a replacing collect's state before the duplicate rule is applied, so a refused
// modification still leaves it, and writes it.
TEST_F(LoanRulesTest, ARefusedReplacementOfACollectStillSettlesItsLoan) {
    ASSERT_EQ(app().RegisterEntry(part), 0);
    const AddedEntry second = app().RegisterEntry(rest);
    ASSERT_EQ(second, 0);
    ASSERT_EQ(Lend().settled, 1);
    // The rest made open and exactly like the part: refused, the loan open all the same.
    DatRecord likePart = part;
    // Settled must match as well, because a loan entry that differs in it is not a duplicate and
    // the replacement would be accepted.
    likePart.settled = 0;
    const EntryChange change = app().ReplaceEntry(std::prev(app().entries.end()), likePart);
    EXPECT_EQ(change, -1);
    // The result is -1 and nothing was removed, yet the loan changed and the file was written.
    // Whoever shows loans must therefore go by loanSettled and loansRebuilt, not by the result
    // alone.
    EXPECT_TRUE(change.loanSettled);
    EXPECT_TRUE(change.loansRebuilt);
    EXPECT_TRUE(change.removed.empty());
    EXPECT_EQ(Lend().settled, 0);
    EXPECT_EQ(app().lentLoans.front().settled, 0);
    EXPECT_EQ(app().entries.size(), 3u);
    EXPECT_TRUE(change.saved);
    EXPECT_EQ(LendOnDisk().settled, 0);
}

}  // namespace
}  // namespace kov

namespace kov {
namespace {

// Gives the inode number, which stays the same while a file grows and changes when another file
// takes its place. 0 means that the file could not be examined.
ino_t FileId(const std::filesystem::path& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

// A batch takes each entry as RegisterEntry alone would (the same results, effects, loans and
// file bytes), yet leaves Money.Dat untouched until SaveBatch writes it once.
TEST(EntryBatchTest, TheSameAsOneByOneWithOneSaveAtTheEnd) {
    // Lend and settling collect are of the same amount and both go by account, so the batch has to
    // find the loan among the entries it has just taken, and the balance returns to where it was.
    const DatRecord lend = Loan(0, 5000, {2006, 5, 10}).Medium(1).Account(u"월급").Fee(0);
    const DatRecord settle = SettlementOf(lend, 5000, kToday, 1).Medium(1).Account(u"월급");
    const std::int32_t maxInt = std::numeric_limits<std::int32_t>::max();
    // results lists what each RegisterEntry returns and save what the single SaveBatch does. In
    // the range case the first deposit would go past the limit from 100,000 and is refused; the
    // second ends exactly at the largest value, which works if the refused one left no trace in
    // the balance.
    const struct {
        const char* name;
        std::vector<DatRecord> entries;
        std::vector<int> results;
        Save save;
    } cases[] = {
        {"one newest cash entry: appended", {Cash(1, 7)}, {0}, Save::Appended},
        {"newest cash entries: one rewrite",
         {Cash(1, 7), Cash(1, 8), Cash(0, 9)},
         {0, 0, 0},
         Save::Rewritten},
        {"deposits and withdrawals of an account",
         {Bank(0, 300), Bank(1, 200).Memo(u"a"), Bank(0, 100, {2006, 5, 1})},
         {0, 0, 0},
         Save::Rewritten},
        {"a duplicate of an earlier entry of the batch",
         {Bank(0, 300), Bank(0, 300)},
         {0, -1},
         Save::Rewritten},
        {"only duplicates of stored entries: nothing written", {Cash(1, 5)}, {-1}, Save::Nothing},
        {"one deposit past the range, the next fits",
         {Bank(0, maxInt), Bank(0, maxInt - 100000).Memo(u"b")},
         {kBalanceOutOfRange, 0},
         Save::Rewritten},
        {"check-card and credit-card purchases",
         {Purchase(u"체크", 4000), Purchase(u"생활", 3000).Instalments(3)},
         {0, 0},
         Save::Rewritten},
        {"a lend and its collect settling it", {lend, settle}, {0, 0}, Save::Rewritten},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives both ledgers the same saved start. The cash entry of today is the one that the
        // case with nothing but duplicates repeats.
        const auto start = [](test::TestLedger& ledger) {
            ASSERT_EQ(ledger.Start(), 0);
            ledger->accounts = {MakeAccount(u"월급", 100000)};
            ledger->cards = {MakeCard(u"체크", 1, 25, 9, 8, 9, 8, u"월급"),
                             MakeCard(u"생활", 0, 25, 9, 8, 9, 8, u"월급")};
            ledger->entries = {Cash(1, 5, {2006, 5, 16}), Cash(1, 5)};
            ASSERT_EQ(ledger->SaveLedger(kov::kSaveRewrite), 0);
        };
        test::TestLedger single, batched;
        start(single);
        start(batched);
        for (std::size_t i = 0; i < c.entries.size(); ++i) {
            EXPECT_EQ(single->RegisterEntry(c.entries[i]), c.results[i]) << i;
        }

        const Bytes before = test::ReadBytes(batched.DataFile());
        CLedgerApp::EntryBatch batch;
        for (std::size_t i = 0; i < c.entries.size(); ++i) {
            EXPECT_EQ(batched->RegisterEntry(c.entries[i], batch), c.results[i]) << i;
        }
        EXPECT_EQ(test::ReadBytes(batched.DataFile()), before);  // nothing written yet
        // A rewrite puts a new file in place; an append grows the old one.
        const ino_t file = FileId(batched.DataFile());
        ASSERT_EQ(batched->SaveBatch(batch), 0);

        const Bytes after = test::ReadBytes(batched.DataFile());
        // The ledger fed one by one may have saved several times, by appends or rewrites, and must
        // still end with the same bytes as the one written by a single save.
        EXPECT_EQ(after, test::ReadBytes(single.DataFile()));
        EXPECT_EQ(EntryBytes(batched->entries), EntryBytes(single->entries));
        EXPECT_EQ(BalancesOf(batched->accounts), BalancesOf(single->accounts));
        EXPECT_EQ(batched->lentLoans.size(), single->lentLoans.size());
        EXPECT_FALSE(batched->RewritePending());
        // The bytes alone cannot tell the two kinds of save apart here, as no mark was set in
        // memory beforehand, so the identity of the file decides.
        switch (c.save) {
            case Save::Appended:
                EXPECT_EQ(after, Concat(before, BytesOf(batched->entries.back())));
                EXPECT_EQ(FileId(batched.DataFile()), file);
                break;
            case Save::Rewritten:
                EXPECT_NE(FileId(batched.DataFile()), file);
                break;
            case Save::Nothing:
                EXPECT_EQ(after, before);
                // An unchanged identity also rules out a rewrite with equal contents, which
                // comparing the bytes would not notice.
                EXPECT_EQ(FileId(batched.DataFile()), file);
                break;
        }
        // The batch is spent: saving it again writes nothing.
        const ino_t saved = FileId(batched.DataFile());
        EXPECT_EQ(batched->SaveBatch(batch), 0);
        EXPECT_EQ(FileId(batched.DataFile()), saved);
    }
}

// A batch whose save fails leaves Money.Dat as it was and says so; the entries stay pending.
TEST(EntryBatchTest, AFailedSaveLeavesTheFileAsItWas) {
    test::TestLedger ledger;
    ASSERT_EQ(ledger.Start(), 0);
    CLedgerApp& app = *ledger;
    app.accounts = {MakeAccount(u"월급", 100000)};
    ASSERT_EQ(app.SaveLedger(kov::kSaveRewrite), 0);
    const Bytes before = test::ReadBytes(ledger.DataFile());

    CLedgerApp::EntryBatch batch;
    // The deposit makes a rewrite necessary, and it is registered with 0 before the disk is
    // involved at all. The failure can thus show up no earlier than in SaveBatch.
    ASSERT_EQ(app.RegisterEntry(Bank(0, 300), batch), 0);
    ASSERT_EQ(app.RegisterEntry(Cash(1, 400), batch), 0);
    const std::u16string folder = app.settings.dataPath;
    // A regular file in place of the data folder makes the save fail, as no file can be created
    // below it.
    test::WriteBytes(ledger.tmp / "afile", {1});
    app.settings.dataPath = platform::FromUtf8((ledger.tmp / "afile").string());
    ledger.messages.shown.clear();
    EXPECT_EQ(app.SaveBatch(batch), -1);
    app.settings.dataPath = folder;
    EXPECT_EQ(ledger.messages.shown.size(), 1u);
    // Both entries are in memory but not on disk. The pending mark keeps a later entry from being
    // appended alone onto a file that lacks them.
    EXPECT_TRUE(app.RewritePending());
    EXPECT_EQ(test::ReadBytes(ledger.DataFile()), before);
}

}  // namespace
}  // namespace kov
