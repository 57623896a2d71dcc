/*
 * Computes the figures of the new-entry screen once in full and then moves them by the difference
 * each change makes. Open walks the whole ledger and must come first, since the later calls rely
 * on the day and the last settlement it stores. ApplyToTotals and FollowChange pass entries
 * through Count, which adjusts the month and, where a simple addition is right, the wallet;
 * otherwise ReplayWallet computes the wallet anew. The total balance is derived from the wallet,
 * so it is updated last.
 */
#include "model/NewEntryTotals.h"

#include <cstring>
#include <string_view>

#include "core/BuiltinData.h"
#include "core/EntryKinds.h"
#include "core/Summaries.h"

namespace kov {

namespace {

constexpr std::u16string_view kWon = u" 원";
constexpr std::u16string_view kHiddenAmount = u"*";

// Indexed by SummaryKind, so the order must follow the enum's values: kind 2 picks the third
// label.
constexpr std::u16string_view kSummaryLabels[] = {
    u"이번달 총수입", u"이번달 총지출", u"현재 총잔액", u"현재 총자산", u"월말 예상잔액",
};

// Every byte of the record counts, so entries that differ only in a mark such as settled are not
// the same. An exact copy of a stored entry matches it as well as the entry itself.
bool SameBytes(const DatRecord& a, const DatRecord& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

Date BillDate(const DatRecord& e) { return Date{e.billYear(), e.billMonth(), e.billDay()}; }

}  // namespace

void NewEntryTotals::Open(CLedgerApp& app, const Date& today) {
    *this = NewEntryTotals();
    // Set after the reset, which would clear it, and before the loop, where InThisMonth compares
    // against it.
    today_ = today;
    Date from, to;
    app.UnpaidWindow(today, from, to);
    app.BuildBilling(from, to);

    Contribution month, running;
    for (DatRecord& e : app.entries) {
        if (e.kind == kCard) {
            // The stored entry is billed, not a copy: the table's copy must equal it byte for
            // byte (its first payment date too) for a later delete, cancel or billing shift of
            // it to find and take out that copy.
            const Date before = BillDate(e);
            // A failed registration leaves the entry as it was: it keeps its stored bill date.
            if (app.BillEntry(e, 0) == 0 && BillDate(e) != before) ++billDatesChanged_;
        }
        if (IsInitialWalletSettlement(e)) {
            hasSettlement_ = true;
            lastSettlement_ = EntryDate(e);
        }
        if (InThisMonth(e)) {
            // Only income and expense are kept from the month's own run; the wallet is the
            // running one over every entry.
            Contribution c;
            CLedgerApp::EntryContribution(e, c);
            month.income += c.income;
            month.expense += c.expense;
        }
        CLedgerApp::EntryContribution(e, running);
    }
    monthIncome_ = month.income;
    monthExpense_ = month.expense;
    walletBalance_ = running.wallet;
    UpdateTotalBalance(app);
    // Has to follow the loop: the amounts are summed from what BillEntry put into the billing
    // table.
    RecomputeCardAmounts(app, today);
}

bool NewEntryTotals::NeedsReplay(const DatRecord& e) const {
    // With a last settlement on 10 May, an entry of 10 May needs the replay and one of 11 May does
    // not. The settlement's own day is included because the date does not tell which of the two
    // comes first in the list.
    return IsInitialWalletSettlement(e) || (hasSettlement_ && EntryDate(e) <= lastSettlement_);
}

bool NewEntryTotals::Count(const DatRecord& e, int sign) {
    Contribution c;
    CLedgerApp::EntryContribution(e, c);
    if (InThisMonth(e)) {
        monthIncome_ += sign * c.income;
        monthExpense_ += sign * c.expense;
    }
    if (NeedsReplay(e)) return true;
    walletBalance_ += sign * c.wallet;
    return false;
}

void NewEntryTotals::ApplyToTotals(const CLedgerApp& app, const DatRecord& record, bool remove) {
    // The replay reads the ledger itself, so an added entry must already be stored when this is
    // called, while a removed one is still there and is passed to be left out.
    if (Count(record, remove ? -1 : 1)) ReplayWallet(app, remove ? &record : nullptr);
    UpdateTotalBalance(app);
}

void NewEntryTotals::FollowChange(const CLedgerApp& app, const EntryChange& change) {
    if (change.result != 0) return;
    bool replay = false;
    bool cards = false;
    for (const DatRecord& e : change.removed) {
        // Count stands first so that it runs for every entry; after "replay ||" it would be
        // skipped once one entry had asked for a replay, and the month's totals would miss the
        // rest.
        replay = Count(e, -1) || replay;
        cards = cards || e.kind == kCard;
    }
    if (change.stored != app.entries.end()) replay = Count(*change.stored, 1) || replay;
    // The entries are out of the ledger already: the replay has nothing to leave out.
    if (replay) ReplayWallet(app, nullptr);
    if (cards) RecomputeCardAmounts(app, today_);
    // Needed even when the wallet did not move, because the change may have altered an account's
    // balance.
    UpdateTotalBalance(app);
}

void NewEntryTotals::RecomputeCardAmounts(const CLedgerApp& app, const Date& today) {
    const CardUnpaid unpaid = app.SumUnpaid(today);
    cardUnpaid_ = unpaid.cardUnpaid;
    cardDueThisMonth_ = unpaid.cardDueThisMonth;
}

std::int64_t NewEntryTotals::SummaryValue(const CLedgerApp& app, int kind) const {
    switch (kind) {
        case kSummaryMonthIncome:
            return monthIncome_;
        case kSummaryMonthExpense:
            return monthExpense_;
        case kSummaryTotalBalance:
            return totalBalance_;
        case kSummaryTotalAssets:
            return CLedgerApp::TotalAssets(walletBalance_, app.accounts);
        case kSummaryMonthEnd:
            // A total balance of 500,000 with 120,000 of card payments due this month gives
            // 380,000.
            return totalBalance_ - cardDueThisMonth_;
        default:
            return 0;
    }
}

SummaryText NewEntryTotals::SummaryLine(const CLedgerApp& app, int kind) const {
    if (kind < 0 || kind >= int(std::size(kSummaryLabels))) return {};
    SummaryText line;
    line.label = kSummaryLabels[kind];
    line.amount =
        Hidden(app) ? std::u16string(kHiddenAmount) : FormatAmount(SummaryValue(app, kind));
    line.amount += kWon;
    return line;
}

bool NewEntryTotals::Hidden(const CLedgerApp& app) {
    return app.settings.askPassword != 0 && !app.unlocked;
}

OpenLoans NewEntryTotals::OpenIn(const EntryList& loans) {
    OpenLoans open;
    for (const DatRecord& loan : loans) {
        if (loan.settled != 0) continue;
        ++open.count;
        open.sum += loan.amount;
    }
    return open;
}

void NewEntryTotals::ReplayWallet(const CLedgerApp& app, const DatRecord* skip) {
    Contribution running;
    // Cleared first so that a settlement no longer in the ledger is forgotten; lastSettlement_ is
    // read only while this is true.
    hasSettlement_ = false;
    for (const DatRecord& e : app.entries) {
        if (skip != nullptr && SameBytes(e, *skip)) {
            // Only the first match is left out: of two identical entries, removing one keeps the
            // other in the wallet.
            skip = nullptr;
            continue;
        }
        if (IsInitialWalletSettlement(e)) {
            hasSettlement_ = true;
            lastSettlement_ = EntryDate(e);
        }
        CLedgerApp::EntryContribution(e, running);
    }
    walletBalance_ = running.wallet;
}

void NewEntryTotals::UpdateTotalBalance(const CLedgerApp& app) {
    totalBalance_ = CLedgerApp::TotalBalance(walletBalance_, app.accounts);
}

}  // namespace kov
