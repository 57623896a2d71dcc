#pragma once
// The button page "버튼": shows the fixed functions of the four application buttons in the
// new-entry screen. Everything on it is disabled; it stores nothing.
#include "settings/screens/CSettingsPage.h"
#include "ui_dialog251.h"

namespace kov {

class CBtCfgPage : public CSettingsPage<Ui::Dialog251> {
    Q_OBJECT
public:
    // Control ids of the dialog resource; the tests reach the controls by these.
    static constexpr int kButtonList = 1059;

    CBtCfgPage();

protected:
    void OnInitDialog() override;
};

}  // namespace kov
