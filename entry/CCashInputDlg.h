#pragma once
// The cash entry page (131, tab 현금): income, expense, or a settlement that brings the wallet
// in line with the cash on hand.
#include "entry/CEntryPage.h"
#include "ui_dialog131.h"

namespace kov {

class CCashInputDlg : public CEntryFormPage<Ui::Dialog131> {
    Q_OBJECT
public:
    // Control ids of the dialog resource; the tests reach the controls by these.
    static constexpr int kMemoList = 1010;
    static constexpr int kDateField = 1024;
    static constexpr int kKindList = 1030;
    static constexpr int kCategoryList = 1031;
    static constexpr int kPlaceList = 1032;
    static constexpr int kAmountField = 1033;
    static constexpr int kRegisterButton = 1034;

    static constexpr int kDialogId = 131;

    CCashInputDlg(EntryHost& host, CLedgerApp& app, QWidget* parent);

    void resetPage() override;
    int buildRecord() override;
    void loadEntry(const DatRecord& record) override;
    CDateEdit* dateField() const override;
    int registerButtonId() const override;

protected:
    void OnCommand(int id) override;
    void OnSelChange(int id) override;

private:
    void kindChanged();
    void categoryChanged();

    CLedgerApp& app_;
};

}  // namespace kov
