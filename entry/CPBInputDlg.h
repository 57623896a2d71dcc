#pragma once
// The account entry page (144, tab 계좌): a deposit, a withdrawal or a transfer between two
// accounts, with an optional bank fee; 결제 opens the card payment dialog.
#include "entry/CEntryPage.h"
#include "ui_dialog144.h"

namespace kov {

class CPBInputDlg : public CEntryFormPage<Ui::Dialog144> {
    Q_OBJECT
public:
    // Control ids of the dialog resource; the tests reach the controls by these.
    static constexpr int kDateField = 1004;
    static constexpr int kFeeField = 1017;
    static constexpr int kToAccountList = 1019;
    static constexpr int kAccountList = 1020;
    static constexpr int kKindList = 1038;
    static constexpr int kCategoryList = 1039;
    static constexpr int kAmountField = 1040;
    static constexpr int kRegisterButton = 1041;
    static constexpr int kAccountLabel = 1042;
    static constexpr int kMemoLabel = 1043;
    static constexpr int kArrowLabel = 1044;
    static constexpr int kMemoList = 1045;
    static constexpr int kToAccountLabel = 1051;
    static constexpr int kPayCardsButton = 1135;

    static constexpr int kDialogId = 144;

    CPBInputDlg(EntryHost& host, CLedgerApp& app, QWidget* parent);

    void resetPage() override;
    int buildRecord() override;
    void loadEntry(const DatRecord& record) override;
    CDateEdit* dateField() const override;
    int registerButtonId() const override;

protected:
    void OnCommand(int id) override;
    void OnSelChange(int id) override;

private:
    const std::vector<std::u16string>& categories(int kindIndex) const;
    void kindChanged();
    void categoryChanged();
    void payCards();

    CLedgerApp& app_;
};

}  // namespace kov
