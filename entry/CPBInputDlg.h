#pragma once
// The account entry page (144, tab 계좌): a deposit, a withdrawal or a transfer between two
// accounts, with an optional bank fee; 결제 opens the card payment dialog.
#include "entry/CEntryPage.h"
#include "ui_dialog144.h"

namespace kov {

class CPBInputDlg : public CEntryFormPage<Ui::Dialog144> {
    Q_OBJECT
public:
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
