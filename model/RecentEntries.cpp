/*
 * Keeps the window as iterators into the ledger and logs each row put in or taken out. rows_ is
 * edited through InsertRow and RemoveRow alone, so a list that replays TakeChanges in order ends
 * with the same rows. top_ is moved separately and has to follow row 0. Delete and Replace
 * rearrange a copy of the window before the ledger changes, with gone_ marking entries that are
 * still linked but must be passed over.
 */
#include "model/RecentEntries.h"

#include <algorithm>
#include <iterator>

#include "core/Format.h"

namespace kov {

RecentRow RecentEntries::RowOf(const DatRecord& entry) {
    RecentRow row;
    // A kind above 3 shares icon 3.
    row.kindIcon = std::min<int>(entry.kind, 3);
    row.date = DecimalText(entry.month / 10 % 10) + DecimalText(entry.month % 10) + u"." +
               DecimalText(entry.day / 10 % 10) + DecimalText(entry.day % 10);
    row.textIcon = EntryListText(entry, row.text);
    row.amount = FormatAmount(entry.amount);
    return row;
}

// Compares positions in the ledger, not contents, so two identical entries stay distinct.
int RecentEntries::rowOf(EntryNode node) const {
    const auto shown = std::find(rows_.begin(), rows_.end(), node);
    return shown == rows_.end() ? -1 : int(shown - rows_.begin());
}

std::vector<RecentEntries::RowChange> RecentEntries::TakeChanges() {
    std::vector<RowChange> changes;
    changes.swap(changes_);
    return changes;
}

// The log gets the clamped row, the one really used. What the row shows is read now, while node is
// still valid.
void RecentEntries::InsertRow(int row, EntryNode node) {
    row = std::clamp(row, 0, int(rows_.size()));
    rows_.insert(rows_.begin() + row, node);
    changes_.push_back({true, row, RowOf(*node)});
}

void RecentEntries::RemoveRow(int row) {
    if (row < 0 || row >= int(rows_.size())) return;
    rows_.erase(rows_.begin() + row);
    changes_.push_back({false, row, {}});
}

void RecentEntries::ClearRows() {
    while (!rows_.empty()) RemoveRow(int(rows_.size()) - 1);
}

bool RecentEntries::Gone(EntryNode it) const {
    return std::find(gone_.begin(), gone_.end(), it) != gone_.end();
}

// it must not be the end. The result can be the end, which is tested before Gone.
EntryNode RecentEntries::Next(EntryNode it) const {
    do {
        ++it;
    } while (it != entries_->end() && Gone(it));
    return it;
}

EntryNode RecentEntries::Prev(EntryNode it) const {
    // Only called where a kept entry lies before it.
    do {
        --it;
    } while (Gone(it));
    return it;
}

EntryNode RecentEntries::First() const {
    EntryNode it = entries_->begin();
    while (it != entries_->end() && Gone(it)) ++it;
    return it;
}

// With fewer than three entries the walk back stops at the first one; in an empty ledger top_
// becomes the end.
void RecentEntries::ShowNewest() {
    ClearRows();
    EntryNode first = entries_->end();
    for (int i = 0; i < kRows && first != entries_->begin(); ++i) --first;
    for (EntryNode it = first; it != entries_->end(); ++it) InsertRow(int(rows_.size()), it);
    top_ = first;
}

void RecentEntries::Refill() {
    ClearRows();
    EntryNode it = top_;
    for (int i = 0; i < kRows && it != entries_->end(); ++i, ++it) InsertRow(i, it);
}

// Takes the first match in ledger order. A match near the end leaves fewer than three rows: on the
// last entry, just one.
bool RecentEntries::StartAt(const Date& day) {
    const auto first = std::find_if(entries_->begin(), entries_->end(),
                                    [&](const DatRecord& e) { return EntryDate(e) >= day; });
    if (first == entries_->end()) return false;
    top_ = first;
    Refill();
    return true;
}

bool RecentEntries::ScrollUp() {
    if (rows_.empty() || top_ == entries_->begin()) return false;
    top_ = std::prev(top_);
    // A short window grows by the older entry instead of losing its last row.
    if (int(rows_.size()) >= kRows) RemoveRow(kRows - 1);
    InsertRow(0, top_);
    return true;
}

bool RecentEntries::ScrollDown() {
    if (int(rows_.size()) < kRows || std::next(rows_[kRows - 1]) == entries_->end()) return false;
    // Fetched before row 0 goes, since that shifts the last row from index 2 to 1.
    const EntryNode next = std::next(rows_[kRows - 1]);
    RemoveRow(0);
    InsertRow(kRows - 1, next);
    top_ = std::next(top_);
    return true;
}

void RecentEntries::ShowAdded(EntryNode added) {
    if (added == entries_->end()) return;
    const int n = int(rows_.size());
    if (std::next(added) == entries_->end()) {
        if (n >= kRows) {
            ShowNewest();
        } else {
            InsertRow(n, added);
        }
        // In a ledger that was empty, the first entry is the added one.
        if (n == 0) top_ = entries_->begin();
        return;
    }
    // Only the window's rows can change: the walk stops below them, not at the ledger's end.
    int position = 0;
    for (EntryNode it = top_; it != entries_->end() && position < kRows; ++it, ++position) {
        if (it != added) continue;
        // With rows A B C and X stored between A and B, X is met at position 1: C leaves and the
        // rows become A X B.
        if (position == 1 || position == 2) {
            if (n >= kRows) RemoveRow(kRows - 1);
            InsertRow(position, added);
        }
        return;  // further below the window: nothing to show
    }
    // Above the window: shown only when it became the first entry just before the window.
    if (added == entries_->begin() && std::next(added) == top_) {
        if (n >= kRows) RemoveRow(kRows - 1);
        InsertRow(0, added);
        top_ = added;
    }
}

// row must be a shown one. The window can hold four rows for a moment, as the following entry is
// put in before the victim leaves. For a ledger A B C D showing B C D, removing C finds nothing
// after D, so A comes in on top: A B D, with row 1 selected. When no row is left the result is -1.
int RecentEntries::RemoveShown(int row) {
    // The entry after the window moves up into it.
    if (int(rows_.size()) == kRows) {
        const EntryNode after = Next(rows_[kRows - 1]);
        if (after != entries_->end()) InsertRow(kRows, after);
    }
    const EntryNode victim = rows_[std::size_t(row)];
    if (row == 0) top_ = Next(top_);
    gone_.push_back(victim);
    RemoveRow(row);
    // At the end of the ledger an older entry comes in at the top.
    if (int(rows_.size()) < kRows && First() != entries_->end() && top_ != First()) {
        top_ = Prev(top_);
        InsertRow(0, top_);
    }
    return std::min(row, int(rows_.size()) - 1);
}

// An entry due to go later may still move into the window; its own turn then finds it there and
// takes it out. The last shown one decides the selection.
int RecentEntries::Removing(const std::vector<EntryNode>& going) {
    int select = -1;
    for (const EntryNode victim : going) {
        const int row = rowOf(victim);
        if (row >= 0 && row < kRows) {
            select = RemoveShown(row);
        } else {
            gone_.push_back(victim);
        }
    }
    gone_.clear();
    return select;
}

// Marks the hidden ones first, so that none of them is drawn into the window while the shown ones
// leave.
int RecentEntries::Replacing(const std::vector<EntryNode>& settlements) {
    std::vector<EntryNode> shown;
    for (const EntryNode victim : settlements) {
        if (rowOf(victim) < 0) {
            gone_.push_back(victim);
        } else {
            shown.push_back(victim);
        }
    }
    int select = -1;
    for (const EntryNode victim : shown) {
        // Found again: a deletion can shift the rows.
        const int row = rowOf(victim);
        if (row >= 0) select = RemoveShown(row);
    }
    // The marks are dropped before the ledger erases what they point to.
    gone_.clear();
    return select;
}

EntryChange RecentEntries::Delete(CLedgerApp& app, int row, int& select) {
    select = -1;
    if (row < 0 || row >= int(rows_.size())) return app.RemoveEntry(app.entries.end());
    const EntryNode node = rows_[std::size_t(row)];
    // The window moves while what goes is still in the ledger, on a copy taken when the removal
    // succeeds.
    std::vector<EntryNode> going{node};
    for (const EntryNode settlement : app.SettlementsOf(node)) going.push_back(settlement);
    RecentEntries window = *this;
    const int moved = window.Removing(going);
    const EntryChange change = app.RemoveEntry(node);
    // A refusal discards the copy along with its logged changes, so the screen is told nothing.
    if (change != 0) return change;
    *this = std::move(window);
    select = moved;
    return change;
}

EntryChange RecentEntries::Replace(CLedgerApp& app, EntryNode old, const DatRecord& entry,
                                   LoanLinks links, int& select) {
    // Worked out on a copy while the entries are still in the ledger; taken when it succeeds.
    RecentEntries window = *this;
    const int moved = window.Replacing(links == LoanLinks::Remove ? app.SettlementsOf(old)
                                                                  : std::vector<EntryNode>{});
    // Looked up after Replacing, which can shift rows, and before the ledger replaces old. It is
    // -1 when old is not shown, which Replaced ignores.
    const int row = window.rowOf(old);
    const EntryChange change = app.ReplaceEntry(old, entry, links);
    select = -1;
    if (change != 0) return change;
    window.Replaced(row, change.stored);
    // A relinked collect or repay stays in its row, showing its new memo.
    for (const EntryNode relinked : change.relinked)
        window.Replaced(window.rowOf(relinked), relinked);
    *this = std::move(window);
    select = moved;
    return change;
}

// Taking the row out and putting it back logs both steps, which makes the screen redraw it even
// when stored is the same entry.
void RecentEntries::Replaced(int row, EntryNode stored) {
    if (row < 0 || row >= int(rows_.size())) return;
    RemoveRow(row);
    if (row == 0) top_ = stored;
    InsertRow(row, stored);
}

}  // namespace kov
