/*
 * Fills the page's controls from app_.settings when it opens and packs three of them into one
 * number that is written when the sheet closes. The password and registry buttons act at once,
 * through CPasswordDlg and the settings store, and do not wait for the sheet to close.
 */
#include "settings/screens/CFirstCfgPage.h"

#include "core/CLedgerApp.h"
#include "settings/screens/CPasswordDlg.h"

namespace kov {

namespace {

const QString kHidden = QStringLiteral("********");

}  // namespace

CFirstCfgPage::CFirstCfgPage(CLedgerApp& app)
    : CSettingsPage(421, QStringLiteral("일반"), QStringLiteral("일반 설정")), app_(app) {}

void CFirstCfgPage::OnInitDialog() {
    const Settings& settings = app_.settings;
    Control<QCheckBox>(kAskPassword)->setChecked(settings.askPassword != 0);
    Control<QRadioButton>(kSecurityHigh)->setChecked(settings.securityHigh != 0);
    Control<QRadioButton>(kSecurityLow)->setChecked(settings.securityHigh == 0);
    Control<QCheckBox>(kStartNewEntry)->setChecked(settings.startNewEntry != 0);
    showPasswords();
}

void CFirstCfgPage::showPasswords() {
    // Only placeholders: the digests cannot be shown, and what is typed here is never read.
    Control<QLineEdit>(kPassword1Field)->setText(kHidden);
    Control<QLineEdit>(kPassword2Field)->setText(app_.settings.hasPassword2 ? kHidden : QString());
}

void CFirstCfgPage::OnCommand(int id) {
    switch (id) {
        case kSetPassword1:
            setPassword(CPasswordDlg::kSetPassword1);
            break;
        case kSetPassword2:
            setPassword(CPasswordDlg::kSetPassword2);
            // Setting password 2 can also remove it, so its field may have to change between the
            // placeholder and empty. The field of password 1 shows the placeholder either way.
            showPasswords();
            break;
        case kRemoveRegistry:
            removeRegistry();
            break;
        default:
            CSettingsPage::OnCommand(id);
    }
}

void CFirstCfgPage::setPassword(int mode) {
    CPasswordDlg dialog(app_, mode);
    dialog.DoModal();
}

void CFirstCfgPage::removeRegistry() { app_.settingsStore().RemoveSettings(app_.messages()); }

int CFirstCfgPage::ComposedStartUpMode() const {
    // The shifts bind tighter than the ors, so each flag lands in its own byte: new entry in bit
    // 0, asking for the password in bit 8, high security in bit 16. All three on give 1 + 256 +
    // 65536 = 65793.
    return (Control<QCheckBox>(kStartNewEntry)->isChecked() ? 1 : 0) |
           (Control<QCheckBox>(kAskPassword)->isChecked() ? 1 : 0) << 8 |
           (Control<QRadioButton>(kSecurityHigh)->isChecked() ? 1 : 0) << 16;
}

void CFirstCfgPage::OnSheetClosing() {
    app_.settingsStore().WriteStartUpMode(ComposedStartUpMode(), app_.settings);
}

}  // namespace kov
