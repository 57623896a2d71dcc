#pragma once
// What the new-entry screen offers the entry pages and the card payment dialog that run inside
// it: the ledger, the running totals and the recent list. The screen implements it; tests use
// a recorder.
#include "core/CLedgerApp.h"

namespace kov {

class EntryHost {
public:
    virtual ~EntryHost() = default;
    // The ledger the pages add to and modify.
    virtual CLedgerApp& ledger() const = 0;
    // Adds (remove false) or removes one entry's effect on the running totals; removing also
    // undoes its account effects, so it is for an entry the ledger has not removed itself.
    virtual void applyToTotals(const DatRecord& record, bool remove) = 0;
    // Shows an entry that AddEntry has just stored at node.
    virtual void showAddedEntry(EntryNode node) = 0;
    // Replaces the entry being modified (modifyNode) by record through the ledger's
    // ReplaceEntry, which writes it; modifyNode then names the replacement. The screen's list
    // and totals follow what it reports; a host without them has only the ledger's part.
    virtual EntryChange replaceModified(const DatRecord& record, LoanLinks links) {
        const EntryChange change = ledger().ReplaceEntry(modifyNode, record, links);
        if (change == 0) modifyNode = change.stored;
        return change;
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
};

}  // namespace kov
