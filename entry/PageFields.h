#pragma once
// How the entry pages put their date and amount fields in the state of a fresh entry.
#include "core/CLedgerApp.h"
#include "fields/CAmountEdit.h"
#include "fields/CDateEdit.h"

namespace kov {

// Enabled, showing today.
inline void ResetDateField(CDateEdit* field, const CLedgerApp& app) {
    field->setEnabled(true);
    field->setDate(app.Today());
    field->refresh();
}

// Holding 0, shown as an empty field.
inline void ResetAmountField(CAmountEdit* field) {
    field->setValue(0);
    field->clear();
}

}  // namespace kov
