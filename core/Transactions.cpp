// Adding, replacing and removing entries, and how account balances and loans follow them.
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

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
            return e.subKind == 2 ? SameText(stored.toAccount, e.toAccount)
                                  : SameText(stored.memo, e.memo);
        case kLoan:
            if (stored.subKind != e.subKind || stored.settled != e.settled ||
                !SameText(stored.memo, e.memo) || stored.medium != e.medium ||
                !SameText(stored.counterpart, e.counterpart)) {
                return false;
            }
            return e.medium != 1 || (stored.fee == e.fee && SameText(stored.account, e.account));
        default:  // no kind of the ledger; only the common fields can be told
            return true;
    }
}

// Balances are int32 fields. The change is summed in 64 bits and the result stored modulo
// 2^32, as the field must hold it: a balance pushed past the int32 range wraps instead of
// being pinned, so that undoing an entry always gives back exactly the balance it found.
void MoveBalance(std::int32_t& balance, std::int64_t change) {
    balance = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::int64_t{balance} + change)));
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

// Copies a collect's or repay's settled state onto its loan; true when that changed the loan.
bool SettleParent(CLedgerApp& app, const DatRecord& entry) {
    if (!IsCollectOrRepay(entry)) return false;
    const EntryNode loan = app.FindLoanOf(entry);
    if (loan == app.entries.end() || loan->settled == entry.settled) return false;
    loan->settled = entry.settled;
    app.MarkUnsaved();
    return true;
}

// Undoes what an entry did to the balances and the billing, then takes it out of the ledger.
EntryNode UndoAndErase(CLedgerApp& app, EntryNode node) {
    CLedgerApp::ApplyAccountEffect(*node, 1, app.accounts);
    if (node->kind == kCard) {
        app.ApplyCheckCardEffect(*node, 1, app.accounts);
        app.BillEntry(*node, 1);
    }
    if (app.lastTouched == node) app.lastTouched = app.entries.end();
    return app.entries.erase(node);
}

}  // namespace

int CLedgerApp::AddEntry(const DatRecord& entry, EntryNode replaced) {
    EnsureHistories();  // from the entries as they were before this one
    // Nothing is taken that could not be saved.
    if (readOnly_ != ReadOnly::No) {
        messages().Notify(ReadOnlyMessage());
        return -1;
    }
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
            return -1;
        }
    }

    const int checkCardMoved = ApplyCheckCardEffect(entry, 0, accounts);
    const int accountFound = ApplyAccountEffect(entry, 0, accounts);

    int saveMode = -1;  // replacing saves nothing: the caller rewrites the ledger later
    if (replaced != entries.end()) {
        lastTouched = entries.insert(replaced, entry);
        MarkUnsaved();
    } else if (entries.empty() || EntryDate(entries.back()) <= date) {
        lastTouched = entries.insert(entries.end(), entry);
        // Balances live in the account records and a collect or repay changes its loan, so
        // then the whole file is written; otherwise the new record is all that is new.
        saveMode = accountFound == 0 || checkCardMoved == 1 || IsCollectOrRepay(entry) ? 1 : 0;
    } else {
        lastTouched = entries.insert(
            insertAfter == entries.end() ? entries.begin() : std::next(insertAfter), entry);
        saveMode = 1;
    }
    if (saveMode >= 0) SaveLedger(saveMode);  // a failed save is told by SaveLedger itself

    FeedHistories(entry);
    return 0;
}

int CLedgerApp::ApplyAccountEffect(const DatRecord& entry, int undo,
                                   std::list<PbkRecord>& accounts) {
    if (!MovesByAccount(entry)) return -1;
    const std::u16string_view sourceName = FieldText(entry.account);
    const std::u16string_view targetName = FieldText(entry.toAccount);
    PbkRecord* source = nullptr;
    PbkRecord* target = nullptr;
    for (PbkRecord& account : accounts) {
        const std::u16string_view name = FieldText(account.name);
        if (name == sourceName) source = &account;  // the last match counts
        if (name == targetName) target = &account;
    }
    if (source == nullptr && target == nullptr) return -1;

    const std::int64_t a = entry.amount;
    const std::int64_t f = entry.fee;
    const std::int64_t sign = undo != 0 ? -1 : 1;
    std::int64_t sourceChange = 0;
    std::int64_t targetChange = 0;
    if (entry.kind == kAccount) {
        switch (entry.subKind) {
            case 0:  // deposit
                sourceChange = sign * (a - f);
                break;
            case 1:  // withdrawal
                sourceChange = sign * (-a - f);
                break;
            case 2:  // transfer
                sourceChange = sign * (-a - f);
                targetChange = sign * a;
                break;
            case 3:  // balance reset: what it replaced is not known, so undoing leaves it
                if (undo == 0 && source != nullptr) source->balance = entry.amount;
                break;
            case 4:  // moved nothing when applied; undoing takes the amount out
                if (undo != 0) sourceChange = -a + f;
                break;
            case 5:
                if (undo != 0) sourceChange = a + f;
                break;
            default:
                break;
        }
    } else if (entry.subKind == 1 || entry.subKind == 2) {  // loan: money comes in
        sourceChange = sign * (a - f);
    } else if (entry.subKind == 0 || entry.subKind == 3) {  // loan: money goes out
        sourceChange = sign * (-a - f);
    }
    if (source != nullptr) MoveBalance(source->balance, sourceChange);
    if (target != nullptr) MoveBalance(target->balance, targetChange);
    return 0;
}

int CLedgerApp::ApplyCheckCardEffect(const DatRecord& entry, int undo,
                                     std::list<PbkRecord>& balances) const {
    // A cancelled purchase takes nothing from a check card's account: cancelling gives the
    // amount back and restoring takes it again, so an entry stored cancelled must not take it.
    if (entry.kind != kCard || entry.cancelled != 0) return 0;
    const CrdRecord* card = nullptr;
    for (const CrdRecord& c : cards) {
        if (FieldText(c.name) == FieldText(entry.cardName)) card = &c;  // the last match counts
    }
    if (card == nullptr || card->cardType == 0) return 0;
    for (PbkRecord& account : balances) {
        if (FieldText(account.name) != FieldText(card->account)) continue;
        // The whole amount at once, whatever the instalments: the account pays immediately.
        MoveBalance(account.balance, undo != 0 ? entry.amount : -std::int64_t{entry.amount});
        return 1;
    }
    return 0;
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
        // The year is not in the text, so the oldest loan of that day and amount is taken.
        if (it->kind == kLoan && it->month == month && it->day == day && it->amount == amount &&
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

int CLedgerApp::ReplaceEntry(EntryNode old, const DatRecord& entry) {
    if (old == entries.end()) return -2;  // nothing to replace
    const int result = AddEntry(entry, old);
    if (result != 0) return result;
    // The loan rules stay with the screens here: a collect's settled state reaches its loan
    // through SettleLoanOf before the call, and the loan page decides what becomes of the
    // collect and repay entries of a lend or borrow it changes.
    const bool loans = old->kind == kLoan || entry.kind == kLoan;
    UndoAndErase(*this, old);
    if (loans) RebuildLoanLists();
    return 0;
}

bool CLedgerApp::SettlesLoan(const DatRecord& entry, std::u16string_view identity) {
    return IsCollectOrRepay(entry) && FieldText(entry.memo) == AsStoredMemo(identity);
}

void CLedgerApp::RemoveEntry(EntryNode node) {
    if (node == entries.end()) return;
    EnsureHistories();  // they keep what the entry gave them
    MarkUnsaved();
    const bool loan = node->kind == kLoan;
    if (IsCollectOrRepay(*node)) {
        const EntryNode parent = FindLoanOf(*node);
        if (parent != entries.end()) parent->settled = 0;  // the loan is open again
    }
    if (IsLendOrBorrow(*node)) {
        // Its collect and repay entries follow it in the ledger and name it by its identity
        // text; only they go, an entry of another kind that happens to read the same stays.
        const std::u16string identity = LoanIdentityText(*node);
        for (EntryNode it = std::next(node); it != entries.end();) {
            it = SettlesLoan(*it, identity) ? UndoAndErase(*this, it) : std::next(it);
        }
    }
    UndoAndErase(*this, node);
    if (loan) RebuildLoanLists();
}

bool CLedgerApp::SettleLoanOf(const DatRecord& entry) {
    if (!SettleParent(*this, entry)) return false;
    RebuildLoanLists();
    return true;
}

int CLedgerApp::RegisterEntry(const DatRecord& entry) {
    // The loan takes the state before the add, so it keeps it when the add is refused; it is
    // then written at once, as a refused add saves nothing else.
    const bool settledChanged = SettleParent(*this, entry);
    const EntryNode settledLoan = settledChanged ? FindLoanOf(entry) : entries.end();
    const int result = AddEntry(entry);
    if (result != 0 && settledChanged) SaveLedger(1);
    // The loan lists follow both changes rather than being rebuilt from every entry.
    FollowSettledLoan(settledLoan);
    if (result == 0) FollowAddedLoan(lastTouched);
    return result;
}

}  // namespace kov
