// Long random sequences of adds, replaces and removes of every kind of entry, made as the
// screens make them: RegisterEntry, ReplaceEntry and RemoveEntry, whose reports (the node
// stored, the entries removed, the loans reopened) are checked against the ledger. After every
// step each account balance must equal a replay from zero of the stored entries, and the file
// on disk must read back equal to the collections.
//
// The replay starts every account at 0 and applies, for each stored entry in ledger order, the
// check-card effect (card entries not cancelled) and the account effect. Two kinds of entry
// make that replay differ from the live balances by design, so the mix keeps them replayable:
// - A balance reset (account subKind 3) sets the balance, so it does not commute with the
//   entries around it, and undoing it leaves the balance as it is. Resets are only added,
//   never replaced or removed, and each is added after every stored entry that moves its
//   account. From then on an entry that moves that account is only added on or after the
//   reset's date (which places it after the reset) and only replaced or removed when it lies
//   after the reset, so the live order of effects on that account is the ledger order.
// - Account subKinds 4 and 5 move nothing when applied but move the balance when undone, so
//   an entry of theirs that was ever stored cannot be replayed once it is gone: they are
//   added, never replaced or removed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <list>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/CLedgerApp.h"
#include "tests/core/LedgerBuilder.h"

namespace kov {
namespace {

using test::EntryMaker;
using test::MakeAccount;
using test::MakeCard;

constexpr int kSequences = 8;
constexpr int kStepsPerSequence = 400;

template <typename Records>
std::vector<std::uint8_t> BytesOf(const Records& records) {
    std::vector<std::uint8_t> bytes;
    for (const auto& r : records) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(&r);
        bytes.insert(bytes.end(), p, p + sizeof r);
    }
    return bytes;
}

std::vector<std::int32_t> BalancesOf(const std::list<PbkRecord>& accounts) {
    std::vector<std::int32_t> balances;
    for (const PbkRecord& a : accounts) balances.push_back(a.balance);
    return balances;
}

bool IsFrozen(const DatRecord& e) {
    return e.kind == kAccount && (e.subKind == 3 || e.subKind == 4 || e.subKind == 5);
}
bool IsLendOrBorrow(const DatRecord& e) {
    return e.kind == kLoan && (e.subKind == 0 || e.subKind == 1);
}
bool IsCollectOrRepay(const DatRecord& e) {
    return e.kind == kLoan && (e.subKind == 2 || e.subKind == 3);
}

const std::u16string_view kAccountNames[] = {u"월급", u"적금", u"비상금", u"없음"};
const std::u16string_view kCardNames[] = {u"체크", u"체크2", u"생활", u"없는카드"};
const std::u16string_view kCategories[] = {u"식비", u"교통비"};
const std::u16string_view kPlaces[] = {u"시장", u"마트", u""};
const std::u16string_view kMemos[] = {u"점심", u"저녁", u""};
const std::u16string_view kPeople[] = {u"홍길동", u"김영희"};
const std::int32_t kAmounts[] = {1000, 5000, 10000, 30000, 120000};
const std::int32_t kFees[] = {0, 0, 500};

class RandomLedger {
public:
    explicit RandomLedger(std::uint64_t seed) : rng_(seed) {}

    void Run(int steps) {
        ASSERT_EQ(ledger_.Start(), 0);
        app().accounts = {MakeAccount(u"월급", 0), MakeAccount(u"적금", 0),
                          MakeAccount(u"비상금", 0, 0)};
        app().cards = {MakeCard(u"체크", 1, 25, 9, 8, 9, 8, u"월급"),
                       MakeCard(u"체크2", 1, 25, 9, 8, 9, 8, u"없는계좌"),
                       MakeCard(u"생활", 0, 25, 9, 8, 9, 8, u"월급")};
        ASSERT_EQ(app().SaveLedger(kov::kSaveRewrite), 0);
        for (int step = 0; step < steps; ++step) {
            lastOp_ = "nothing (no entry qualified)";
            const int op = Pick(100);
            if (op < 45) {
                Add(RandomEntry());
            } else if (op < 50) {
                AddCopy();
            } else if (op < 53) {
                AddReset();
            } else if (op < 68) {
                Replace();
            } else if (op < 82) {
                Remove();
            } else {
                Close();
            }
            Check();
            if (::testing::Test::HasFailure()) {
                ADD_FAILURE() << "at step " << step << ": " << lastOp_;
                return;
            }
        }
        Close();
        Check();
    }

private:
    CLedgerApp& app() { return *ledger_; }

    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool Chance(int percent) { return Pick(100) < percent; }
    template <typename T, std::size_t N>
    const T& OneOf(const T (&values)[N]) {
        return values[Pick(static_cast<int>(N))];
    }
    // Mostly the newest day or the day after, as entries come in day by day (so that many
    // are appended); otherwise a day of the first few months, so that entries often share a
    // date and duplicates happen.
    Date RandomDate() {
        if (Size() > 0 && Chance(50)) {
            const Date newest = EntryDate(app().entries.back());
            return NormalizeDate(newest.year, newest.month, newest.day + Pick(2));
        }
        return Date{2006, 1 + Pick(3), 1 + Pick(10)};
    }
    EntryNode RandomNode() { return std::next(app().entries.begin(), Pick(Size())); }
    int Size() { return static_cast<int>(app().entries.size()); }
    int IndexOf(EntryNode node) {
        return static_cast<int>(std::distance(app().entries.begin(), node));
    }

    DatRecord RandomEntry() {
        const Date date = RandomDate();
        const std::int32_t amount = OneOf(kAmounts);
        switch (Pick(4)) {
            case 0:
                return EntryMaker(kCash, Pick(2), amount, date)
                    .Category(OneOf(kCategories))
                    .Place(OneOf(kPlaces))
                    .Memo(OneOf(kMemos));
            case 1: {
                EntryMaker card = EntryMaker(kCard, 0, amount, date)
                                      .Category(OneOf(kCategories))
                                      .Place(OneOf(kPlaces))
                                      .Memo(OneOf(kMemos))
                                      .Card(OneOf(kCardNames))
                                      .Instalments(1 + Pick(4));
                if (Chance(15)) card.Cancelled();
                if (Chance(20)) card.Shift(Pick(5) - 2);
                return card;
            }
            case 2: {
                const int r = Pick(20);
                const int subKind = r < 6 ? 0 : r < 12 ? 1 : r < 18 ? 2 : r == 18 ? 4 : 5;
                EntryMaker entry = EntryMaker(kAccount, subKind, amount, date)
                                       .Category(OneOf(kCategories))
                                       .Account(OneOf(kAccountNames))
                                       .Fee(OneOf(kFees));
                if (subKind == 2) {
                    entry.ToAccount(OneOf(kAccountNames));
                } else {
                    entry.Memo(OneOf(kMemos));
                }
                return entry;
            }
            default: {
                EntryMaker loan = EntryMaker(kLoan, Pick(2), amount, date).Medium(Pick(3));
                if (loan.record().medium == 1) {
                    loan.Account(OneOf(kAccountNames)).Fee(OneOf(kFees));
                }
                std::vector<EntryNode> loans;
                for (EntryNode it = app().entries.begin(); it != app().entries.end(); ++it) {
                    if (IsLendOrBorrow(*it)) loans.push_back(it);
                }
                if (loans.empty() || Chance(50)) {
                    return loan.Counterpart(OneOf(kPeople)).Memo(OneOf(kMemos));
                }
                // A collect or repay of a stored loan, named by its identity text.
                const DatRecord& parent = *loans[Pick(static_cast<int>(loans.size()))];
                DatRecord settlement = loan.Counterpart(FieldText(parent.counterpart))
                                           .Memo(CLedgerApp::LoanIdentityText(parent))
                                           .Settled(Pick(2));
                settlement.subKind = parent.subKind == 0 ? 2 : 3;
                return settlement;
            }
        }
    }

    // The accounts whose balance the entry may move (more is harmless, it only holds back).
    std::vector<std::u16string> Moves(const DatRecord& e) {
        std::vector<std::u16string> names;
        if (e.kind == kAccount || (e.kind == kLoan && e.medium == 1)) {
            names.push_back(GetText(e.account));
            if (e.kind == kAccount && e.subKind == 2) names.push_back(GetText(e.toAccount));
        }
        if (e.kind == kCard) {
            for (const CrdRecord& card : app().cards) {
                if (FieldText(card.name) == FieldText(e.cardName) && card.cardType != 0) {
                    names.push_back(GetText(card.account));
                }
            }
        }
        return names;
    }
    // True when every account the entries move has no reset at or after node.
    bool AfterResets(EntryNode node, const std::vector<std::u16string>& names) {
        for (const std::u16string& name : names) {
            const auto reset = resets_.find(name);
            if (reset != resets_.end() && IndexOf(node) <= IndexOf(reset->second)) return false;
        }
        return true;
    }

    void Add(DatRecord entry) {
        // On or after the reset of every account it moves: it is then placed after it.
        for (const std::u16string& name : Moves(entry)) {
            const auto reset = resets_.find(name);
            if (reset == resets_.end()) continue;
            const Date least = EntryDate(*reset->second);
            if (EntryDate(entry) < least) {
                entry.year = least.year;
                entry.month = least.month;
                entry.day = least.day;
            }
        }
        lastOp_ = "add " + Describe(entry);
        const auto balances = BalancesOf(app().accounts);
        const int size = Size();
        const AddedEntry added = app().RegisterEntry(entry);
        if (added == 0) {
            ASSERT_EQ(Size(), size + 1);
            ASSERT_NE(added.node, app().entries.end());
            EXPECT_EQ(BytesOf(std::vector{*added.node}), BytesOf(std::vector{entry}));
        } else {
            EXPECT_EQ(added.result, -1);
            EXPECT_EQ(added.node, app().entries.end());
            EXPECT_EQ(Size(), size);
            EXPECT_EQ(BalancesOf(app().accounts), balances);
        }
    }

    // A stored entry once more: refused as a duplicate unless a replacement with another date
    // hid it from the walk. Resets are only added by AddReset, which places them.
    void AddCopy() {
        if (Size() == 0) return;
        const DatRecord copy = *RandomNode();
        if (copy.kind != kAccount || copy.subKind != 3) Add(copy);
    }

    void AddReset() {
        const PbkRecord& account = *std::next(app().accounts.begin(), Pick(3));
        const std::u16string name = GetText(account.name);
        // After every entry that moves the account: dated on or after all of them.
        Date date = RandomDate();
        for (const DatRecord& e : app().entries) {
            const auto moved = Moves(e);
            if (std::find(moved.begin(), moved.end(), name) != moved.end()) {
                date = std::max(date, EntryDate(e));
            }
        }
        const DatRecord reset = EntryMaker(kAccount, 3, OneOf(kAmounts), date)
                                    .Category(u"계좌정산")
                                    .Account(name)
                                    .Memo(u"정:" + name);
        lastOp_ = "add reset " + Describe(reset);
        const AddedEntry added = app().RegisterEntry(reset);
        if (added != 0) return;
        resets_[name] = added.node;
        EXPECT_EQ(app().accounts.size(), 3u);
    }

    // The entry and, for a lend or borrow, its later collect and repay entries: what a remove
    // or a replace takes out of the ledger. Empty when one of them may not go (see the top).
    std::vector<EntryNode> Goes(EntryNode node, const std::vector<std::u16string>& alsoMoves) {
        std::vector<std::u16string> names = Moves(*node);
        names.insert(names.end(), alsoMoves.begin(), alsoMoves.end());
        if (IsFrozen(*node) || !AfterResets(node, names)) return {};
        std::vector<EntryNode> goes{node};
        if (IsLendOrBorrow(*node)) {
            const std::u16string identity = CLedgerApp::LoanIdentityText(*node);
            for (EntryNode it = std::next(node); it != app().entries.end(); ++it) {
                if (!IsCollectOrRepay(*it) || GetText(it->memo) != identity) continue;
                if (!AfterResets(it, Moves(*it))) return {};
                goes.push_back(it);
            }
        }
        return goes;
    }
    static std::vector<DatRecord> Copies(const std::vector<EntryNode>& nodes) {
        std::vector<DatRecord> copies;
        for (const EntryNode node : nodes) copies.push_back(*node);
        return copies;
    }

    // As the entry pages modify an entry of the recent list.
    void Replace() {
        if (Size() == 0) return;
        const EntryNode old = RandomNode();
        const DatRecord entry = RandomEntry();
        const std::vector<EntryNode> goes = Goes(old, Moves(entry));
        if (goes.empty()) return;

        lastOp_ = "replace " + Describe(*old) + " by " + Describe(entry);
        const int index = IndexOf(old);
        const int size = Size();
        const std::vector<DatRecord> going = Copies(goes);
        const auto balances = BalancesOf(app().accounts);
        // The collects and repays go with a replaced loan here (relinking has its own tables).
        const EntryChange change = app().ReplaceEntry(old, entry, LoanLinks::Remove);
        if (change == 0) {
            ASSERT_EQ(Size(), size + 1 - static_cast<int>(goes.size()));
            EXPECT_EQ(IndexOf(change.stored), index);
            EXPECT_EQ(BytesOf(std::vector{*change.stored}), BytesOf(std::vector{entry}));
            EXPECT_EQ(BytesOf(change.removed), BytesOf(going));
        } else {
            ASSERT_EQ(Size(), size);
            EXPECT_EQ(change.result, -1);
            EXPECT_EQ(change.stored, app().entries.end());
            EXPECT_TRUE(change.removed.empty());
            EXPECT_EQ(BalancesOf(app().accounts), balances);
        }
        const bool loans = going.front().kind == kLoan || entry.kind == kLoan;
        EXPECT_EQ(change.loansRebuilt, change.loanSettled || (change == 0 && loans));
    }

    // As the row menu of the recent list deletes an entry.
    void Remove() {
        if (Size() == 0) return;
        const EntryNode node = RandomNode();
        const std::vector<EntryNode> goes = Goes(node, {});
        if (goes.empty()) return;
        lastOp_ = "remove " + Describe(*node);
        const int size = Size();
        const std::vector<DatRecord> going = Copies(goes);
        const EntryNode parent =
            IsCollectOrRepay(*node) ? app().FindLoanOf(*node) : app().entries.end();
        const EntryChange change = app().RemoveEntry(node);
        EXPECT_EQ(change.result, 0);
        EXPECT_EQ(Size(), size - static_cast<int>(goes.size()));
        EXPECT_EQ(BytesOf(change.removed), BytesOf(going));
        EXPECT_EQ(change.loansRebuilt, going.front().kind == kLoan);
        if (parent != app().entries.end()) {
            ASSERT_EQ(change.reopened.size(), 1u);
            EXPECT_EQ(change.reopened.front(), parent);
            EXPECT_EQ(parent->settled, 0);
        } else {
            EXPECT_TRUE(change.reopened.empty());
        }
    }

    // A whole rewrite, as a change of the data folder or a repair makes one.
    void Close() {
        lastOp_ = "close";
        ASSERT_EQ(app().SaveLedger(kov::kSaveRewrite), 0);
    }

    void Check() {
        std::list<PbkRecord> replay = app().accounts;
        for (PbkRecord& a : replay) a.balance = 0;
        for (const DatRecord& e : app().entries) {
            if (e.kind == kCard && e.cancelled == 0) app().ApplyCheckCardEffect(e, 0, replay);
            CLedgerApp::ApplyAccountEffect(e, 0, replay);
        }
        EXPECT_EQ(BalancesOf(app().accounts), BalancesOf(replay));

        EntryList lent, borrowed;
        for (const DatRecord& e : app().entries) {
            if (e.kind == kLoan && e.subKind == 0) lent.push_back(e);
            if (e.kind == kLoan && e.subKind == 1) borrowed.push_back(e);
        }
        EXPECT_EQ(BytesOf(app().lentLoans), BytesOf(lent));
        EXPECT_EQ(BytesOf(app().borrowedLoans), BytesOf(borrowed));

        // The nodes kept of the resets (never removed) still hold them.
        for (const auto& [name, reset] : resets_) {
            bool found = false;
            for (EntryNode it = app().entries.begin(); it != app().entries.end() && !found; ++it) {
                found = it == reset;
            }
            ASSERT_TRUE(found) << "a reset's node is not a node of the ledger";
            EXPECT_EQ(GetText(reset->account), name);
        }

        // Every change is written as it is made: the file holds what memory holds.
        LedgerCollections file;
        ASSERT_EQ(ReadLedgerFile(ledger_.DataFile(), file), 0);
        EXPECT_EQ(file.incomeCategories.names, app().incomeCategories.names);
        EXPECT_EQ(file.expenseCategories.names, app().expenseCategories.names);
        EXPECT_EQ(BytesOf(file.accounts), BytesOf(app().accounts));
        EXPECT_EQ(BytesOf(file.cards), BytesOf(app().cards));
        EXPECT_EQ(BytesOf(file.entries), BytesOf(app().entries));
        EXPECT_EQ(file.entries.size(), app().entries.size());
    }

    static std::string Describe(const DatRecord& e) {
        char text[96];
        std::snprintf(text, sizeof text, "%d/%d/%d kind %d sub %d amount %d", e.year, e.month,
                      e.day, e.kind, e.subKind, e.amount);
        return text;
    }

    std::mt19937_64 rng_;
    test::TestLedger ledger_;
    std::map<std::u16string, EntryNode> resets_;  // the newest reset of each account
    std::string lastOp_;
};

TEST(LedgerRandomTest, BalancesFollowAReplayAndTheFileFollowsMemory) {
    const std::uint64_t seed = test::SeedFrom("KOVARIN_LEDGER_SEED");
    std::printf("LedgerRandomTest seed %llu (KOVARIN_LEDGER_SEED repeats it)\n",
                static_cast<unsigned long long>(seed));
    ::testing::Test::RecordProperty("seed", std::to_string(seed));
    for (int sequence = 0; sequence < kSequences; ++sequence) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", sequence " + std::to_string(sequence));
        RandomLedger(seed + static_cast<std::uint64_t>(sequence)).Run(kStepsPerSequence);
        if (::testing::Test::HasFailure()) return;
    }
}

}  // namespace
}  // namespace kov
