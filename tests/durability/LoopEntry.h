#pragma once
// The entries the save loop writes: entry k is derived from k alone, so whoever reads the file
// afterwards can tell exactly what each record must hold.
#include <cstddef>
#include <iterator>
#include <list>
#include <string_view>

#include "core/Format.h"
#include "core/Records.h"

namespace kov::test {

inline constexpr std::u16string_view kLoopMemo = u"항목 ";

inline DatRecord MakeLoopEntry(int k) {
    DatRecord e = MakeDatRecord();
    e.year = 2024;
    e.month = 5;
    e.day = 17;
    e.kind = kCash;
    e.subKind = 1;
    SetText(e.category, u"식비");
    SetText(e.memo, std::u16string(kLoopMemo) + DecimalText(k));
    e.amount = 1000 + 7 * k;
    return e;
}

// The edit loop: step k first removes or changes an older entry, as the new-entry screen does,
// then adds MakeLoopEntry(k); each of the two is saved at once. A change alters the
// amount only, so every entry keeps the number it was added with in its memo.
struct EditStep {
    int k = 0;
    bool edits = false;  // false while the ledger holds fewer than two entries
    bool removes = false;
    std::size_t index = 0;  // the entry removed or changed; never the newest
    DatRecord changed{};    // what a change puts in that entry's place
    DatRecord added{};
};

// What the loop does next to a ledger of its own entries (all of one day, so that every added
// entry is the newest and goes to the end).
inline EditStep NextEditStep(const EntryList& entries) {
    EditStep step;
    if (!entries.empty()) {
        step.k = ReadDecimal(FieldText(entries.back().memo).substr(kLoopMemo.size())) + 1;
    }
    step.added = MakeLoopEntry(step.k);
    if (entries.size() < 2) return step;
    step.edits = true;
    step.removes = step.k % 2 == 0;
    step.index = (unsigned(step.k) * 2654435761u >> 8) % (entries.size() - 1);
    step.changed = *std::next(entries.begin(), std::ptrdiff_t(step.index));
    step.changed.amount += 1;
    return step;
}

// The step's removal or change done to a plain list: what the ledger holds once its save is
// done (nothing when the step edits nothing).
inline void ApplyEdit(EntryList& entries, const EditStep& step) {
    if (!step.edits) return;
    const auto at = std::next(entries.begin(), std::ptrdiff_t(step.index));
    if (step.removes) {
        entries.erase(at);
    } else {
        *at = step.changed;
    }
}

}  // namespace kov::test
