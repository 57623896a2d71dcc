#pragma once
// The running totals of the new-entry screen, without the screen: this month's income and
// expense, the wallet, the total balance, the unpaid card amounts and the open loans, kept
// current as entries are added, removed, cancelled and moved to another billing month. The
// screen paints what this computes; the command line and the tests use the same computation.
#include <cstdint>
#include <list>
#include <string>

#include "core/CLedgerApp.h"
#include "core/Format.h"
#include "core/Records.h"

namespace kov {

// Summary kinds that ViewNewLine1 and ViewNewLine2 choose.
enum SummaryKind : int {
    kSummaryMonthIncome = 0,   // "이번달 총수입"
    kSummaryMonthExpense = 1,  // "이번달 총지출"
    kSummaryTotalBalance = 2,  // "현재 총잔액"
    kSummaryTotalAssets = 3,   // "현재 총자산"
    kSummaryMonthEnd = 4,      // "월말 예상잔액"
};

struct SummaryText {
    std::u16string label;
    std::u16string amount;  // "1,234 원", or "* 원" while the ledger is locked
};

// The open loans of one list (lent or borrowed): how many have settled 0 and their amounts.
struct OpenLoans {
    int count = 0;
    std::int64_t sum = 0;
};

class NewEntryTotals {
public:
    static constexpr int kMinBillShift = -2;
    static constexpr int kMaxBillShift = 2;

    // What the screen computes when it opens: the billing window of the settings, the billing
    // table, every entry billed (a billed entry keeps its first payment date in the ledger) and
    // counted into this month's totals (when dated in today's month) and the wallet.
    void Open(CLedgerApp& app, const Date& today);

    // Adds or removes one entry's effect. Removing also undoes its account and check-card
    // effects (adding leaves them to AddEntry); call it while the entry is still in the ledger.
    void ApplyToTotals(CLedgerApp& app, const DatRecord& record, bool remove);

    // Follows what RemoveEntry or ReplaceEntry did (nothing when it was refused): the entries
    // it removed leave the totals, the replacement comes in, and the unpaid amounts are summed
    // again when a card purchase went (the ledger took it out of the billing). Their account
    // and check-card effects are the ledger's, already undone and applied.
    void FollowChange(CLedgerApp& app, const EntryChange& change);

    // The unpaid amounts from the billing table as it stands.
    void RecomputeCardAmounts(const CLedgerApp& app, const Date& today);

    // 결제월 뒤로 (step -1) and 결제월 앞으로 (step +1) on a stored card purchase: out of the
    // billing, billShift moved within -2..+2, billed again, unpaid amounts recomputed. 0, or -1
    // when the entry is not a card purchase (nothing changed).
    int ShiftBillMonth(CLedgerApp& app, DatRecord& entry, int step);

    // 결제 취소 on a stored card purchase: cancels an active one (out of the billing and the
    // totals, its check-card amount back) or restores a cancelled one. 0, or -1 when the entry
    // is not a card purchase, kBalanceOutOfRange when its account's balance would pass its
    // range (nothing changed).
    int ToggleCancelled(CLedgerApp& app, DatRecord& entry);

    std::int64_t monthIncome() const { return monthIncome_; }
    std::int64_t monthExpense() const { return monthExpense_; }
    std::int64_t walletBalance() const { return walletBalance_; }
    std::int64_t totalBalance() const { return totalBalance_; }
    std::int64_t cardUnpaid() const { return cardUnpaid_; }
    std::int64_t cardDueThisMonth() const { return cardDueThisMonth_; }
    // Entries whose stored first payment date the opening changed.
    int billDatesChanged() const { return billDatesChanged_; }
    const Date& today() const { return today_; }

    // The value of a summary kind; 0 for a kind that is none of the five.
    std::int64_t SummaryValue(const CLedgerApp& app, int kind) const;
    // Label and amount text of a summary kind; both empty for a kind that is none of the five.
    SummaryText SummaryLine(const CLedgerApp& app, int kind) const;
    // True while a password is asked and has not been given in this run: the amounts read "*"
    // and the wallet, unpaid and loan lines are not shown.
    static bool Hidden(const CLedgerApp& app);

    static OpenLoans LentLoans(const CLedgerApp& app) { return OpenIn(app.lentLoans); }
    static OpenLoans BorrowedLoans(const CLedgerApp& app) { return OpenIn(app.borrowedLoans); }

private:
    static OpenLoans OpenIn(const EntryList& loans);
    bool InThisMonth(const DatRecord& e) const {
        return e.year == today_.year && e.month == today_.month;
    }
    // True when the entry's part of the wallet is known only by a replay: a settlement sets
    // the wallet rather than moving it, and an entry on or before the last settlement no
    // longer moves it at all.
    bool NeedsReplay(const DatRecord& e) const;
    // Adds sign times the entry's contribution to the month's totals and, unless it needs a
    // replay (then true), to the wallet.
    bool Count(const DatRecord& e, int sign);
    // The wallet replayed over the ledger, leaving out the first entry equal to skip.
    void ReplayWallet(const CLedgerApp& app, const DatRecord* skip);
    void UpdateTotalBalance(const CLedgerApp& app);

    Date today_;
    std::int64_t monthIncome_ = 0;
    std::int64_t monthExpense_ = 0;
    std::int64_t walletBalance_ = 0;
    std::int64_t totalBalance_ = 0;
    std::int64_t cardUnpaid_ = 0;
    std::int64_t cardDueThisMonth_ = 0;
    int billDatesChanged_ = 0;
    // The last initial wallet settlement of the ledger: entries on or before it have no lasting
    // effect on the wallet, so changes there replay it.
    bool hasSettlement_ = false;
    Date lastSettlement_;
};

}  // namespace kov
