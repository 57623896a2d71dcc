#pragma once
// The account page "계좌" of the personal-information sheet: accounts and their 잔액합산
// setting, and the settlement of an account to a stated balance (booked through AddEntry).
// Each change is written when it is made.
#include "ui/CPropertySheet.h"
#include "ui_dialog187.h"

namespace kov {

class CLedgerApp;

class CPBRegPage : public ui::CFormPage<Ui::Dialog187> {
    Q_OBJECT
public:
    // Control ids of the dialog resource; the tests reach the controls by these.
    static constexpr int kInTotalCheck = 1023;
    static constexpr int kSettleAmount = 1024;
    static constexpr int kSettleButton = 1063;
    static constexpr int kAccountList = 1064;
    static constexpr int kNameField = 1065;
    static constexpr int kDeleteButton = 1066;
    static constexpr int kRegisterButton = 1067;
    static constexpr int kSettleDate = 1068;
    static constexpr int kSettleKind = 1069;

    explicit CPBRegPage(CLedgerApp& app);

protected:
    void OnInitDialog() override;
    bool PreTranslateKey(QKeyEvent* event) override;
    void OnCommand(int id) override;
    void OnSetActive() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void fillList();
    void resetForm();
    void rowChosen(int row);
    void registerAccount();
    void deleteAccount();
    void settleAccount();

    CLedgerApp& app_;
    bool shown_ = false;
};

}  // namespace kov
