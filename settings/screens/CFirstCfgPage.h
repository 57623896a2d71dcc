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
