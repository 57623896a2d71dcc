#pragma once
// The account and fee strip (248) of the loan entry page: an account to pay from and a fee,
// over the bottom of the screen, clear of the input panel.
#include <QPoint>
#include <cstdint>
#include <string>

#include "core/CLedgerApp.h"
#include "ui/CDialog.h"
#include "ui_dialog248.h"

namespace kov {

// Where the strip stands, in screen coordinates: lifted above the panel while it is shown and
// docked.
QPoint FeeStripPosition(bool panelShown, bool panelDocked, int panelHeight);

class CFeeDlg : public ui::CFormDialog<Ui::Dialog248> {
public:
    // Control ids of the dialog resource; the tests reach the controls by these.
    static constexpr int kAccountList = 1120;
    static constexpr int kFeeField = 1121;
    static constexpr int kConfirmButton = 1122;

    static constexpr int kDialogId = 248;

    CFeeDlg(CLedgerApp& app, std::u16string account, std::int32_t fee, QWidget* parent = nullptr);

    // After 확인: what the strip showed then. Otherwise what it was opened with.
    const std::u16string& account() const { return account_; }
    std::int32_t fee() const { return fee_; }

protected:
    void OnInitDialog() override;
    void OnCommand(int id) override;

private:
    void confirm();

    CLedgerApp& app_;
    std::u16string account_;
    std::int32_t fee_;
};

}  // namespace kov
