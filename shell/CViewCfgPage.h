#pragma once
// The view page "보기1": the two summary lines of the new-entry screen, the billing months of
// the unpaid total, and whether past months' card payments are listed.
#include "core/CLedgerApp.h"
#include "settings/screens/CSettingsPage.h"
#include "ui_dialog250.h"

namespace kov {

class CViewCfgPage : public CSettingsPage<Ui::Dialog250> {
    Q_OBJECT
public:
    // Control ids of the dialog resource; the tests reach the controls by these.
    static constexpr int kPastCardPayments = 1023;
    static constexpr int kFirstLine = 1128;
    static constexpr int kSecondLine = 1129;
    static constexpr int kUnpaidTo = 1130;
    static constexpr int kUnpaidFrom = 1132;

    explicit CViewCfgPage(CLedgerApp& app);

protected:
    void OnInitDialog() override;
    void OnSelChange(int id) override;
    void OnSheetClosing() override;

private:
    void unpaidFromChanged();
    void unpaidToChanged();

    CLedgerApp& app_;
};

}  // namespace kov
