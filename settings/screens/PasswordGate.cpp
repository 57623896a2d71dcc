/*
 * Turns the dialog's result into a yes or no and keeps a yes in app.unlocked, so that later gates
 * pass without asking.
 */
#include "settings/screens/PasswordGate.h"

#include "core/CLedgerApp.h"
#include "settings/screens/CPasswordDlg.h"

namespace kov {

bool AskPassword(CLedgerApp& app) {
    CPasswordDlg dialog(app, CPasswordDlg::kCheck);
    dialog.DoModal();
    if (dialog.result != 0) return false;
    app.unlocked = true;
    return true;
}

bool PassPasswordGate(CLedgerApp& app) {
    if (app.unlocked || !app.settings.askPassword) return true;
    return AskPassword(app);
}

}  // namespace kov
