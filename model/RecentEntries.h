#pragma once
// The recent list of the new-entry screen without the screen: a window of three rows onto the
// ledger, oldest of them first, its scrolling, and how it takes in entries that are added and
// moves off entries that the ledger removes or replaces. The screen's list does what the
// window reports (RowChange), so that both always show the same rows.
#include <string>
#include <vector>

#include "core/CLedgerApp.h"
#include "core/Records.h"

namespace kov {

// What one row shows.
struct RecentRow {
    int kindIcon = 0;       // 0 cash, 1 card, 2 account, 3 loan
    std::u16string date;    // month and day, two digits each: "05.17"
    std::u16string text;    // the entry's list text
    int textIcon = 0;       // its icon, 0 for none (else 4 to 15)
    std::u16string amount;  // with thousands separators
};

class RecentEntries {
public:
    static constexpr int kRows = 3;

    // A row put in or taken out, in the order made. An inserted row carries what it shows, as
    // its entry may be gone by the time the screen draws it.
    struct RowChange {
        bool inserted = false;  // false: the row was taken out
        int row = 0;
        RecentRow shown;
    };

    explicit RecentEntries(EntryList& entries) : entries_(&entries), top_(entries.end()) {}

    static RecentRow RowOf(const DatRecord& entry);

    // The entries the rows show, row 0 first; top() is row 0's (or, with no rows, the end of the
    // ledger or its first entry).
    const std::vector<EntryNode>& rows() const { return rows_; }
    EntryNode top() const { return top_; }
    // The row that shows node, -1 when none does.
    int rowOf(EntryNode node) const;
    // The row changes made since the last call, oldest first.
    std::vector<RowChange> TakeChanges();

    // The three newest entries (all of a shorter ledger).
    void ShowNewest();
    // Up to three rows from the top entry again.
    void Refill();
    // The window starts at the first entry dated on or after day. False (nothing changed) when
    // no entry is that late.
    bool StartAt(const Date& day);
    // Up on row 0: one entry back, unless row 0 shows the first entry. True when it moved.
    bool ScrollUp();
    // Down on row 2: one entry on, unless row 2 shows the newest entry. True when it moved.
    bool ScrollDown();
    // Takes in an entry that AddEntry has just stored at added, where it falls in the window:
    // the newest shows the three newest again; one inside the window pushes out its last row;
    // one that became the ledger's first just before the window starts it.
    void ShowAdded(EntryNode added);

    // 삭제 on row: the ledger removes its entry (RemoveEntry, a lend or borrow with its
    // collects and repays), the window first moving off each shown one as a deletion from the
    // list does, the entry after the window moving up into it and an older one coming in at
    // the top when the window runs short at the end of the ledger. select: the row to select
    // afterwards, -1 when none changed.
    EntryChange Delete(CLedgerApp& app, int row, int& select);
    // A modification: the ledger replaces old (ReplaceEntry, the collects and repays of a lend
    // or borrow following it or going, as links says) and the replacement takes old's row, if
    // it has one; the collects and repays going that are not shown go first, the shown ones
    // leave their rows as above, the relinked ones stay. A refused replacement leaves the
    // window as it was. select as for Delete.
    EntryChange Replace(CLedgerApp& app, EntryNode old, const DatRecord& entry, LoanLinks links,
                        int& select);

private:
    // Before the ledger removes these entries (ledger order): each shown one leaves its row.
    int Removing(const std::vector<EntryNode>& going);
    // Before the ledger replaces an entry (which keeps its row for the replacement) and removes
    // the collects and repays that go with it.
    int Replacing(const std::vector<EntryNode>& settlements);
    // The entry shown in row was replaced by the one at stored.
    void Replaced(int row, EntryNode stored);
    // The ledger's neighbours, passing over the entries on their way out.
    EntryNode Next(EntryNode it) const;
    EntryNode Prev(EntryNode it) const;
    EntryNode First() const;
    bool Gone(EntryNode it) const;
    // A shown entry leaves its row. The row to select afterwards.
    int RemoveShown(int row);
    void InsertRow(int row, EntryNode node);
    void RemoveRow(int row);
    void ClearRows();

    EntryList* entries_;
    EntryNode top_;
    std::vector<EntryNode> rows_;
    std::vector<RowChange> changes_;
    std::vector<EntryNode> gone_;  // while Removing or Replacing runs
};

}  // namespace kov
