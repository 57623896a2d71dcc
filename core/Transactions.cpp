// Adding, replacing and removing entries, and how account balances and loans follow them.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/CLedgerApp.h"
#include "core/EntryKinds.h"

namespace kov {
namespace {

constexpr std::u16string_view kDuplicate = u"동일한 데이터가 존재합니다";

template <std::size_t N>
bool SameText(const char16_t (&a)[N], const char16_t (&b)[N]) {
    return FieldText(a) == FieldText(b);
}

// The duplicate rule: kind, amount and category, then the fields that tell two entries of that
// kind apart. The row is chosen by the new entry; for account and loan entries the fields that
// choose it (subKind, medium) are compared too.
bool IsDuplicate(const DatRecord& stored, const DatRecord& e) {
    if (stored.kind != e.kind || stored.amount != e.amount ||
        !SameText(stored.category, e.category)) {
        return false;
    }
    switch (e.kind) {
        case kCash:  // subKind is not compared: the same text as income and as expense clash
            return SameText(stored.place, e.place) && SameText(stored.memo, e.memo);
        case kCard:
            return SameText(stored.place, e.place) && SameText(stored.memo, e.memo) &&
                   SameText(stored.cardName, e.cardName) && stored.instalment == e.instalment;
        case kAccount:
            if (stored.subKind != e.subKind || !SameText(stored.account, e.account) ||
                stored.fee != e.fee) {
                return false;
            }
            // A transfer has no description; its target tells it apart instead.
            return e.subKind == account::kTransfer ? SameText(stored.toAccount, e.toAccount)
                                                   : SameText(stored.memo, e.memo);
        case kLoan:
            if (stored.subKind != e.subKind || stored.settled != e.settled ||
                !SameText(stored.memo, e.memo) || stored.medium != e.medium ||
                !SameText(stored.counterpart, e.counterpart)) {
                return false;
            }
            return e.medium != loan::kByAccount ||
                   (stored.fee == e.fee && SameText(stored.account, e.account));
        default:  // no kind of the ledger; only the common fields can be told
            return true;
    }
}

// Balances are int32 fields. The change is summed in 64 bits and the result stored modulo
// 2^32, as the field must hold it. Entries that would pass the range are refused before
// anything moves (BalancesFit), so this wraps only in a series of moves whose end fits, and
// modular sums give that end exactly.
void MoveBalance(std::int32_t& balance, std::int64_t change) {
    balance = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::int64_t{balance} + change)));
}
void MoveBalance(std::int64_t& balance, std::int64_t change) { balance += change; }

// What an entry does to the balances: the accounts by their positions in the list (-1: not
// found) and how each moves; a balance reset sets its account instead.
struct BalanceMove {
    int source = -1;
    int target = -1;
    std::int64_t sourceChange = 0;
    std::int64_t targetChange = 0;
    bool setSource = false;
    std::int64_t sourceValue = 0;
};

// ApplyAccountEffect's rules, without changing anything. 0 when a named account was found.
int AccountMove(const DatRecord& entry, int undo, const std::list<PbkRecord>& accounts,
                BalanceMove& move) {
    if (!MovesByAccount(entry)) return -1;
    const std::u16string_view sourceName = FieldText(entry.account);
    const std::u16string_view targetName = FieldText(entry.toAccount);
    int position = 0;
    for (const PbkRecord& account : accounts) {
        const std::u16string_view name = FieldText(account.name);
        if (name == sourceName) move.source = position;  // the last match counts
        if (name == targetName) move.target = position;
        ++position;
    }
    if (move.source < 0 && move.target < 0) return -1;

    const std::int64_t a = entry.amount;
    const std::int64_t f = entry.fee;
    const std::int64_t sign = undo != 0 ? -1 : 1;
    if (entry.kind == kAccount) {
        switch (entry.subKind) {
            case account::kDeposit:
                move.sourceChange = sign * (a - f);
                break;
            case account::kWithdrawal:
                move.sourceChange = sign * (-a - f);
                break;
            case account::kTransfer:
                move.sourceChange = sign * (-a - f);
                move.targetChange = sign * a;
                break;
            case account::kReset:  // what it replaced is not known, so undoing leaves it
                move.setSource = undo == 0;
                move.sourceValue = a;
                break;
            case account::kKeptDeposit:  // moved nothing when applied; undoing takes the amount out
                if (undo != 0) move.sourceChange = -a + f;
                break;
            case account::kKeptWithdrawal:
                if (undo != 0) move.sourceChange = a + f;
                break;
            default:
                break;
        }
    } else if (entry.subKind == loan::kBorrow || entry.subKind == loan::kCollect) {  // money in
        move.sourceChange = sign * (a - f);
    } else if (entry.subKind == loan::kLend || entry.subKind == loan::kRepay) {  // money out
        move.sourceChange = sign * (-a - f);
    }
    return 0;
}

// ApplyCheckCardEffect's rule, without changing anything. 1 when it moves a balance.
int CheckCardMove(const std::list<CrdRecord>& cards, const DatRecord& entry, int undo,
                  const std::list<PbkRecord>& accounts, BalanceMove& move) {
    // A cancelled purchase takes nothing from a check card's account: cancelling gives the
    // amount back and restoring takes it again, so an entry stored cancelled must not take it.
    if (entry.kind != kCard || entry.cancelled != 0) return 0;
    const CrdRecord* card = nullptr;
    for (const CrdRecord& c : cards) {
        if (FieldText(c.name) == FieldText(entry.cardName)) card = &c;  // the last match counts
    }
    if (card == nullptr || card->cardType == 0) return 0;
    int position = 0;
    for (const PbkRecord& account : accounts) {
        if (FieldText(account.name) == FieldText(card->account)) {
            // The whole amount at once, whatever the instalments: the account pays immediately.
            move.source = position;
            move.sourceChange = undo != 0 ? entry.amount : -std::int64_t{entry.amount};
            return 1;
        }
        ++position;
    }
    return 0;
}

std::int64_t& At(std::vector<std::int64_t>& balances, int position) {
    return balances[std::size_t(position)];
}
std::int32_t& At(std::list<PbkRecord>& accounts, int position) {
    return std::next(accounts.begin(), position)->balance;
}

template <class Balances>
void ApplyMove(const BalanceMove& move, Balances& balances) {
    if (move.source >= 0) {
        auto& balance = At(balances, move.source);
        if (move.setSource) {
            balance = static_cast<std::int32_t>(move.sourceValue);
        } else {
            MoveBalance(balance, move.sourceChange);
        }
    }
    if (move.target >= 0) MoveBalance(At(balances, move.target), move.targetChange);
}

// What follows sep in text, or nothing when sep is not there.
std::u16string_view After(std::u16string_view text, std::size_t sep) {
    return sep == std::u16string_view::npos ? std::u16string_view{} : text.substr(sep + 1);
}

// The identity text as a memo field holds it: a text longer than the field was cut when a
// collect or repay stored it.
std::u16string_view AsStoredMemo(std::u16string_view text) {
    return text.substr(0, std::size(DatRecord{}.memo) - 1);
}

// Copies a collect's or repay's settled state onto its loan; the loan when that changed it,
// else entries.end(). The entry being replaced is not settled: it goes.
EntryNode SettleParent(CLedgerApp& app, const DatRecord& entry, EntryNode replaced) {
    if (!IsCollectOrRepay(entry)) return app.entries.end();
    const EntryNode loan = app.FindLoanOf(entry);
    if (loan == app.entries.end() || loan == replaced || loan->settled == entry.settled) {
        return app.entries.end();
    }
    loan->settled = entry.settled;
    app.MarkUnsaved();
    return loan;
}

// Undoes what each entry did to the balances and the billing, then takes them out of the
// ledger, keeping a copy of each for the caller.
void UndoAndErase(CLedgerApp& app, const std::vector<EntryNode>& nodes, EntryChange& change) {
    for (const EntryNode node : nodes) {
        CLedgerApp::ApplyAccountEffect(*node, 1, app.accounts);
        if (node->kind == kCard) {
            app.ApplyCheckCardEffect(*node, 1, app.accounts);
            app.BillEntry(*node, 1);
        }
        change.removed.push_back(*node);
        app.entries.erase(node);
    }
}

// The entry asked for and what goes with it, in ledger order.
std::vector<EntryNode> WithSettlements(CLedgerApp& app, EntryNode node) {
    std::vector<EntryNode> nodes{node};
    const std::vector<EntryNode> settlements = app.SettlementsOf(node);
    nodes.insert(nodes.end(), settlements.begin(), settlements.end());
    return nodes;
}

// The effects given, then those of undoing each node.
std::vector<CLedgerApp::BalanceEffect> Effects(std::vector<CLedgerApp::BalanceEffect> effects,
                                               const std::vector<EntryNode>& undone) {
    for (const EntryNode node : undone) effects.push_back({&*node, 1});
    return effects;
}

}  // namespace

AddedEntry CLedgerApp::AddEntry(const DatRecord& entry, EntryNode replaced) {
    int saveMode = -1;
    const AddedEntry added = PlaceEntry(entry, replaced, saveMode);
    if (saveMode >= 0) SaveLedger(saveMode);  // a failed save is told by SaveLedger itself
    return added;
}

AddedEntry CLedgerApp::PlaceEntry(const DatRecord& entry, EntryNode replaced, int& saveMode) {
    saveMode = -1;      // replacing saves nothing: the caller rewrites the ledger later
    EnsureHistories();  // from the entries as they were before this one
    AddedEntry added{-1, entries.end()};
    if (RefusedReadOnly()) return added;
    // One walk from the newest entry: the insertion point is the first entry on or before the
    // new date, and every entry of the same date is checked for a duplicate on the way.
    const Date date = EntryDate(entry);
    EntryNode insertAfter = entries.end();
    for (EntryNode it = entries.end(); it != entries.begin();) {
        --it;
        const Date d = EntryDate(*it);
        if (d > date) continue;
        if (insertAfter == entries.end()) insertAfter = it;
        if (d < date) break;
        if (IsDuplicate(*it, entry)) {
            messages().Notify(std::u16string(kDuplicate));
            return added;
        }
    }

    // A replacement is checked by ReplaceEntry, with the old entry's effects undone.
    if (replaced == entries.end() && !BalancesFit({{&entry, 0}})) {
        added.result = kBalanceOutOfRange;
        return added;
    }

    const int checkCardMoved = ApplyCheckCardEffect(entry, 0, accounts);
    const int accountFound = ApplyAccountEffect(entry, 0, accounts);

    if (replaced != entries.end()) {
        added.node = entries.insert(replaced, entry);
        MarkUnsaved();
    } else if (entries.empty() || EntryDate(entries.back()) <= date) {
        added.node = entries.insert(entries.end(), entry);
        // Balances live in the account records and a collect or repay changes its loan, so
        // then the whole file is written; otherwise the new record is all that is new.
        saveMode = accountFound == 0 || checkCardMoved == 1 || IsCollectOrRepay(entry)
                       ? kSaveRewrite
                       : kSaveAppend;
    } else {
        added.node = entries.insert(
            insertAfter == entries.end() ? entries.begin() : std::next(insertAfter), entry);
        saveMode = kSaveRewrite;
    }
    FeedHistories(entry);
    added.result = 0;
    return added;
}

int CLedgerApp::ApplyAccountEffect(const DatRecord& entry, int undo,
                                   std::list<PbkRecord>& accounts) {
    BalanceMove move;
    const int found = AccountMove(entry, undo, accounts, move);
    if (found == 0) ApplyMove(move, accounts);
    return found;
}

int CLedgerApp::ApplyAccountEffect(const DatRecord& entry, int undo,
                                   const std::list<PbkRecord>& accounts,
                                   std::vector<std::int64_t>& balances) {
    BalanceMove move;
    const int found = AccountMove(entry, undo, accounts, move);
    if (found == 0) ApplyMove(move, balances);
    return found;
}

int CLedgerApp::ApplyCheckCardEffect(const DatRecord& entry, int undo,
                                     std::list<PbkRecord>& balances) const {
    BalanceMove move;
    const int moved = CheckCardMove(cards, entry, undo, balances, move);
    if (moved == 1) ApplyMove(move, balances);
    return moved;
}

int CLedgerApp::ApplyCheckCardEffect(const DatRecord& entry, int undo,
                                     const std::list<PbkRecord>& named,
                                     std::vector<std::int64_t>& balances) const {
    BalanceMove move;
    const int moved = CheckCardMove(cards, entry, undo, named, move);
    if (moved == 1) ApplyMove(move, balances);
    return moved;
}

bool CLedgerApp::BalancesFit(std::initializer_list<BalanceEffect> effects) const {
    return BalancesFit(std::vector<BalanceEffect>(effects));
}

bool CLedgerApp::BalancesFit(const std::vector<BalanceEffect>& effects) const {
    // The stored balances in 64 bits, moved as the effects would move them: only the end
    // counts, as that is what the records then hold.
    const bool moves = std::any_of(effects.begin(), effects.end(), [](const BalanceEffect& e) {
        return MovesByAccount(*e.entry) || e.entry->kind == kCard;
    });
    if (!moves) return true;  // a cash entry, or an entry of a loan in cash or in kind
    std::vector<std::int64_t> balances;
    balances.reserve(accounts.size());
    for (const PbkRecord& a : accounts) balances.push_back(a.balance);
    for (const BalanceEffect& effect : effects) {
        ApplyCheckCardEffect(*effect.entry, effect.undo, accounts, balances);
        ApplyAccountEffect(*effect.entry, effect.undo, accounts, balances);
    }
    for (const std::int64_t balance : balances) {
        if (balance > std::numeric_limits<std::int32_t>::max() ||
            balance < std::numeric_limits<std::int32_t>::min()) {
            messages().Notify(std::u16string(kBalanceRangeMessage));
            return false;
        }
    }
    return true;
}

EntryNode CLedgerApp::FindLoanOf(const DatRecord& entry) {
    // "month/day counterpart amount": the counterpart is not read from the text (the entry
    // carries it), and the amount loses its separators. The amount follows the last blank, so
    // a counterpart with a blank in the name still finds its loan.
    const std::u16string_view memo = FieldText(entry.memo);
    const std::size_t slash = memo.find(u'/');
    const std::u16string_view afterSlash = After(memo, slash);
    const std::size_t firstSpace = afterSlash.find(u' ');
    const std::u16string_view afterDay = After(afterSlash, firstSpace);
    const std::size_t lastSpace = afterDay.rfind(u' ');
    std::u16string amountText(After(afterDay, lastSpace));
    std::erase(amountText, u',');

    const std::int64_t month = ReadDecimal(memo.substr(0, slash));
    const std::int64_t day = ReadDecimal(afterSlash.substr(0, firstSpace));
    const std::int64_t amount = ReadDecimal(amountText);
    const std::u16string_view counterpart = FieldText(entry.counterpart);
    for (EntryNode it = entries.begin(); it != entries.end(); ++it) {
        // The year is not in the text, so the oldest loan of that day and amount is taken. Only a
        // lend or borrow can be it: a collect or repay of the same day, amount and person would
        // otherwise be reopened (or settled) in its loan's place.
        if (IsLendOrBorrow(*it) && it->month == month && it->day == day && it->amount == amount &&
            FieldText(it->counterpart) == counterpart) {
            return it;
        }
    }
    return entries.end();
}

std::u16string CLedgerApp::LoanIdentityText(const DatRecord& loan) {
    return DecimalText(loan.month) + u"/" + DecimalText(loan.day) + u" " +
           GetText(loan.counterpart) + u" " + FormatAmount(loan.amount);
}

bool CLedgerApp::KeepsLoanIdentity(const DatRecord& old, const DatRecord& entry) {
    return IsLendOrBorrow(old) && IsLendOrBorrow(entry) && old.subKind == entry.subKind &&
           old.amount == entry.amount && FieldText(old.counterpart) == FieldText(entry.counterpart);
}

EntryChange CLedgerApp::ReplaceEntry(EntryNode old, const DatRecord& entry, LoanLinks links) {
    EntryChange change;
    change.stored = entries.end();
    if (old == entries.end()) {
        change.result = -2;  // nothing to replace
        return change;
    }
    if (RefusedReadOnly()) {
        change.result = -1;
        return change;
    }
    const std::vector<EntryNode> settlements = SettlementsOf(old);
    const bool relink = links == LoanLinks::Relink && KeepsLoanIdentity(*old, entry);
    if (links == LoanLinks::Relink && !relink && !settlements.empty()) {
        change.result = -3;  // they cannot follow an edit of the loan's identity
        return change;
    }
    EnsureHistories();  // no history build may still be reading the entries changed here
    DatRecord replacement = entry;
    // Its collects and repays stay, so the loan stays as settled as they made it.
    if (relink) replacement.settled = old->settled;
    // The balances as the whole change leaves them: the new entry in, the old ones out (with
    // the collects and repays that go with the loan).
    if (!BalancesFit(Effects({{&replacement, 0}},
                             relink ? std::vector<EntryNode>{old} : WithSettlements(*this, old)))) {
        change.result = kBalanceOutOfRange;
        return change;
    }
    // The loan takes the state before the replacement, so it keeps it when that is refused.
    change.loanSettled = SettleParent(*this, replacement, old) != entries.end();
    const bool loans = old->kind == kLoan || entry.kind == kLoan || change.loanSettled;
    const AddedEntry added = AddEntry(replacement, old);
    change.result = added.result;
    if (added == 0) {
        change.stored = added.node;
        if (relink) {
            // They named the loan by its old identity text; the new one may read otherwise
            // (another date).
            const std::u16string identity = LoanIdentityText(replacement);
            for (const EntryNode settlement : settlements) SetText(settlement->memo, identity);
            change.relinked = settlements;
            UndoAndErase(*this, {old}, change);
        } else {
            // The collects and repays name the loan as it was: they go with it.
            UndoAndErase(*this, WithSettlements(*this, old), change);
        }
    }
    if (loans && (added == 0 || change.loanSettled)) {
        RebuildLoanLists();
        change.loansRebuilt = true;
    }
    if (added == 0 || change.loanSettled) change.saved = SaveLedger(kSaveRewrite) == 0;
    return change;
}

bool CLedgerApp::SettlesLoan(const DatRecord& entry, std::u16string_view identity) {
    return IsCollectOrRepay(entry) && FieldText(entry.memo) == AsStoredMemo(identity);
}

std::vector<EntryNode> CLedgerApp::SettlementsOf(EntryNode loan) {
    std::vector<EntryNode> settlements;
    if (loan == entries.end() || !IsLendOrBorrow(*loan)) return settlements;
    // They follow it in the ledger and name it by its identity text; only they go, an entry of
    // another kind that happens to read the same stays.
    const std::u16string identity = LoanIdentityText(*loan);
    for (EntryNode it = std::next(loan); it != entries.end(); ++it) {
        if (SettlesLoan(*it, identity)) settlements.push_back(it);
    }
    return settlements;
}

EntryChange CLedgerApp::RemoveEntry(EntryNode node) {
    EntryChange change;
    change.stored = entries.end();
    if (node == entries.end()) {
        change.result = -2;
        return change;
    }
    if (RefusedReadOnly()) {
        change.result = -1;
        return change;
    }
    EnsureHistories();  // they keep what the entry gave them
    if (!BalancesFit(Effects({}, WithSettlements(*this, node)))) {
        change.result = kBalanceOutOfRange;
        return change;
    }
    MarkUnsaved();
    const bool loan = node->kind == kLoan;
    if (IsCollectOrRepay(*node)) {
        const EntryNode parent = FindLoanOf(*node);
        if (parent != entries.end()) {
            parent->settled = 0;  // the loan is open again
            change.reopened.push_back(parent);
        }
    }
    UndoAndErase(*this, WithSettlements(*this, node), change);
    if (loan) {
        RebuildLoanLists();
        change.loansRebuilt = true;
    }
    change.saved = SaveLedger(kSaveRewrite) == 0;
    return change;
}

EntryChange CLedgerApp::ToggleCancelled(EntryNode node) {
    // Cancelling gives a check card's amount back to its account, restoring takes it again:
    // refused (after the message) when that would pass the balance's range.
    if (node != entries.end() && node->kind == kCard && readOnly_ == ReadOnly::No) {
        DatRecord counted = *node;
        counted.cancelled = 0;
        if (!BalancesFit({{&counted, node->cancelled == 0 ? 1 : 0}})) {
            EntryChange change;
            change.stored = entries.end();
            change.result = kBalanceOutOfRange;
            return change;
        }
    }
    return EditPurchase(node, [this](DatRecord& entry) {
        if (entry.cancelled == 0) {
            BillEntry(entry, 1);
            ApplyCheckCardEffect(entry, 1, accounts);  // while it still takes the amount
            entry.cancelled = 1;
        } else {
            entry.cancelled = 0;
            BillEntry(entry, 0);
            ApplyCheckCardEffect(entry, 0, accounts);
        }
    });
}

EntryChange CLedgerApp::ShiftBillMonth(EntryNode node, int step) {
    return EditPurchase(node, [this, step](DatRecord& entry) {
        BillEntry(entry, 1);
        entry.billShift = static_cast<std::int8_t>(
            std::clamp(entry.billShift + step, kMinBillShift, kMaxBillShift));
        BillEntry(entry, 0);
    });
}

EntryChange CLedgerApp::EditPurchase(EntryNode node, const std::function<void(DatRecord&)>& edit) {
    EntryChange change;
    change.stored = entries.end();
    if (node == entries.end()) {
        change.result = -2;
        return change;
    }
    if (node->kind != kCard) {
        change.result = -3;
        return change;
    }
    if (RefusedReadOnly()) {
        change.result = -1;
        return change;
    }
    change.removed.push_back(*node);
    change.stored = node;
    edit(*node);
    // A shift at its limit changes nothing: nothing to write.
    if (std::memcmp(&*node, &change.removed.front(), sizeof(DatRecord)) == 0) return change;
    MarkUnsaved();
    change.saved = SaveLedger(kSaveRewrite) == 0;
    return change;
}

bool CLedgerApp::SettleLoanOf(const DatRecord& entry) {
    if (SettleParent(*this, entry, entries.end()) == entries.end()) return false;
    RebuildLoanLists();
    return true;
}

AddedEntry CLedgerApp::RegisterEntry(const DatRecord& entry) {
    EntryBatch batch;
    const AddedEntry added = RegisterEntry(entry, batch);
    SaveBatch(batch);
    return added;
}

AddedEntry CLedgerApp::RegisterEntry(const DatRecord& entry, EntryBatch& batch) {
    // A read-only ledger takes nothing, its loans' states neither.
    if (RefusedReadOnly()) return AddedEntry{-1, entries.end()};
    // Refused before its loan is touched, so that nothing changes.
    if (!BalancesFit({{&entry, 0}})) return AddedEntry{kBalanceOutOfRange, entries.end()};
    // The loan takes the state before the add, so it keeps it when the add is refused; the
    // file is then written whole, as the loan's record changed.
    const EntryNode settledLoan = SettleParent(*this, entry, entries.end());
    int saveMode = -1;
    const AddedEntry added = PlaceEntry(entry, entries.end(), saveMode);
    if (saveMode == kSaveAppend) ++batch.appended;
    if (saveMode == kSaveRewrite || settledLoan != entries.end()) batch.rewrite = true;
    // The loan lists follow both changes rather than being rebuilt from every entry.
    FollowSettledLoan(settledLoan);
    if (added == 0) FollowAddedLoan(added.node);
    return added;
}

int CLedgerApp::SaveBatch(EntryBatch& batch) {
    const EntryBatch done = std::exchange(batch, EntryBatch{});
    if (!done.rewrite && done.appended == 0) return 0;
    // Only one appended record is what an append writes; more are written with the rest.
    return SaveLedger(!done.rewrite && done.appended == 1 ? kSaveAppend : kSaveRewrite);
}

}  // namespace kov
