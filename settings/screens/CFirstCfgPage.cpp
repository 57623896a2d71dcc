#include "settings/screens/CFirstCfgPage.h"

#include "core/CLedgerApp.h"
#include "settings/screens/CPasswordDlg.h"

namespace kov {

namespace {

constexpr int kSetPassword1 = 1145;
constexpr int kSetPassword2 = 1146;
constexpr int kRemoveRegistry = 1123;

const QString kHidden = QStringLiteral("********");

}  // namespace

CFirstCfgPage::CFirstCfgPage()
    : CSettingsPage(421, QStringLiteral("일반"), QStringLiteral("일반 설정")) {}

void CFirstCfgPage::OnInitDialog() {
    const Settings& settings = TheApp().settings;
    form.id1013->setChecked(settings.askPassword != 0);
    form.id1143->setChecked(settings.securityHigh != 0);
    form.id1144->setChecked(settings.securityHigh == 0);
    form.id1014->setChecked(settings.startNewEntry != 0);
    showPasswords();
}

void CFirstCfgPage::showPasswords() {
    // Only placeholders: the digests cannot be shown, and what is typed here is never read.
    form.id1147->setText(kHidden);
    form.id1148->setText(TheApp().settings.hasPassword2 == 1 ? kHidden : QString());
}

void CFirstCfgPage::OnCommand(int id) {
    switch (id) {
        case kSetPassword1:
            setPassword(CPasswordDlg::kSetPassword1);
            break;
        case kSetPassword2:
            setPassword(CPasswordDlg::kSetPassword2);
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
    CPasswordDlg dialog(TheApp(), mode);
    dialog.DoModal();
}

void CFirstCfgPage::removeRegistry() {
    CLedgerApp& app = TheApp();
    app.settingsStore().RemoveSettings(app.messages());
}

int CFirstCfgPage::ComposedStartUpMode() const {
    return (form.id1014->isChecked() ? 1 : 0) | (form.id1013->isChecked() ? 1 : 0) << 8 |
           (form.id1143->isChecked() ? 1 : 0) << 16;
}

void CFirstCfgPage::OnSheetClosing() {
    CLedgerApp& app = TheApp();
    app.settingsStore().WriteStartUpMode(ComposedStartUpMode(), app.settings);
}

}  // namespace kov
