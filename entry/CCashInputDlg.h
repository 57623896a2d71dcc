#pragma once
// The cash entry page (131, tab 현금): income, expense, or a settlement that brings the wallet
// in line with the cash on hand.
#include "entry/CEntryPage.h"
#include "ui_dialog131.h"

namespace kov {

class CCashInputDlg : public CEntryFormPage<Ui::Dialog131> {
    Q_OBJECT
public:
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
