#pragma once
// What the new-entry screen offers the entry pages and the card payment dialog that run inside
// it: the running totals and the recent list. The screen implements it; tests use a recorder.
#include "core/CLedgerApp.h"

namespace kov {

class EntryHost {
public:
    virtual ~EntryHost() = default;
    // Adds (remove false) or removes one entry's effect on the running totals.
    virtual void applyToTotals(const DatRecord& record, bool remove) = 0;
    // Shows an entry that AddEntry has just placed in the ledger.
    virtual void showAddedEntry(const DatRecord& record) = 0;
    // Replaces list row `row` by the entry AddEntry put in the old one's place.
    virtual void replaceRow(int row, const DatRecord& record) = 0;
    // Removes the entry of a list row from the ledger and from the list.
    virtual void deleteRow(int row) = 0;
    // The list row that shows node, -1 when none does.
    virtual int rowOf(EntryNode node) const {
        (void)node;
        return -1;
    }
    virtual void endModify() = 0;
    virtual void recomputeCardAmounts() = 0;
    // Cash on hand as the running totals stand.
    virtual std::int64_t walletBalance() const = 0;
    // The loan lists changed: the screen paints its loan lines again.
    virtual void repaintScreen() {}

    // An entry of the list being modified: a copy, where it is, its row.
    bool modifyMode = false;
    DatRecord modifyEntry{};
    EntryNode modifyNode{};
    int modifyRow = 0;
    // Changes not yet saved; the pages add 1, the screen rewrites the ledger once at closing.
    int changeCount = 0;
};

}  // namespace kov
