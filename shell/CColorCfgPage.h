#pragma once
// The colour page "색상": a page without controls. The settings sheet builds it with the
// others but never adds it, so it is never shown.
#include "settings/screens/CSettingsPage.h"
#include "ui_dialog422.h"

namespace kov {

class CColorCfgPage : public CSettingsPage<Ui::Dialog422> {
    Q_OBJECT
public:
    CColorCfgPage();
};

}  // namespace kov
