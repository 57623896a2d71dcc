#pragma once
// The general settings page "일반": password protection and its level, going straight to the
// new-entry screen, setting the two passwords, removing the registry key.
#include "core/CLedgerApp.h"
#include "settings/screens/CSettingsPage.h"
#include "ui_dialog421.h"

namespace kov {

class CFirstCfgPage : public CSettingsPage<Ui::Dialog421> {
    Q_OBJECT
public:
    // Control ids of the dialog resource; the tests reach the controls by these.
    static constexpr int kAskPassword = 1013;
    static constexpr int kStartNewEntry = 1014;
    static constexpr int kSecurityHigh = 1143;
    static constexpr int kSecurityLow = 1144;
    static constexpr int kPassword1Field = 1147;
    static constexpr int kPassword2Field = 1148;
    static constexpr int kSetPassword1 = 1145;
    static constexpr int kSetPassword2 = 1146;
    static constexpr int kRemoveRegistry = 1123;

    explicit CFirstCfgPage(CLedgerApp& app);

    // What the three controls say, as a StartUpMode value.
    int ComposedStartUpMode() const;

protected:
    void OnInitDialog() override;
    void OnCommand(int id) override;
    void OnSheetClosing() override;

private:
    void showPasswords();
    void setPassword(int mode);
    void removeRegistry();

    CLedgerApp& app_;
};

}  // namespace kov
