#pragma once
// The settings sheet "환경 설정": general, backup, the two view pages and the button page.
#include "core/CLedgerApp.h"
#include "settings/screens/CFirstCfgPage.h"
#include "shell/CBtCfgPage.h"
#include "shell/CColorCfgPage.h"
#include "shell/CGnlCfgPage.h"
#include "shell/CViewCfgPage.h"
#include "shell/CViewCfgPage2.h"
#include "ui/CPropertySheet.h"

namespace kov {

class CSettingsSheet : public ui::CPropertySheet {
    Q_OBJECT
public:
    explicit CSettingsSheet(CLedgerApp& app, QWidget* parent = nullptr);

private:
    CFirstCfgPage firstPage_;
    CGnlCfgPage backupPage_;
    CViewCfgPage viewPage_;
    CViewCfgPage2 viewPage2_;
    CBtCfgPage buttonPage_;
    CColorCfgPage colorPage_;  // constructed, never added: the colour page is not shown
};

}  // namespace kov
