#pragma once
// The card entry page (134, tab 카드): a purchase with a registered card, lump sum or in
// instalments, registered with the card billing so that it shows in the unpaid amounts.
#include "entry/CEntryPage.h"
#include "ui_dialog134.h"

namespace kov {

class CCardInputDlg : public CEntryFormPage<Ui::Dialog134> {
    Q_OBJECT
public:
    static constexpr int kDialogId = 134;

    CCardInputDlg(EntryHost& host, CLedgerApp& app, QWidget* parent);

    void resetPage() override;
    int buildRecord() override;
    void loadEntry(const DatRecord& record) override;
    CDateEdit* dateField() const override;
    int registerButtonId() const override;

protected:
    void entryAdded(EntryNode node) override;
    void entryReplaced(const DatRecord& old, EntryNode node) override;
    void OnCommand(int id) override;
    void OnSelChange(int id) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void categoryChanged();

    CLedgerApp& app_;
};

}  // namespace kov
