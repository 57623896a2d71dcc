#pragma once
// The button page "버튼": shows the fixed functions of the four application buttons in the
// new-entry screen. Everything on it is disabled; it stores nothing.
#include <array>

#include "settings/screens/CSettingsPage.h"
#include "ui_dialog251.h"

namespace kov {

class CBtCfgPage : public CSettingsPage<Ui::Dialog251> {
    Q_OBJECT
public:
    // Control ids of the dialog resource; the tests reach the controls by these.
    static constexpr int kButtonList = 1059;
    // The function of application buttons 1 to 4.
    static constexpr std::array<int, 4> kFunctionLists = {1006, 1007, 1008, 1009};
    // The page's four fields, empty and greyed.
    static constexpr std::array<int, 4> kEmptyFields = {1004, 1005, 1010, 1011};

    CBtCfgPage();

protected:
    void OnInitDialog() override;
};

}  // namespace kov
