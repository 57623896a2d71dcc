#pragma once
// The card entry page (134, tab 카드): a purchase with a registered card, lump sum or in
// instalments, registered with the card billing so that it shows in the unpaid amounts.
#include "entry/CEntryPage.h"
#include "ui_dialog134.h"

namespace kov {

class CCardInputDlg : public CEntryFormPage<Ui::Dialog134> {
    Q_OBJECT
public:
    // Control ids of the dialog resource; the tests reach the controls by these.
    static constexpr int kCategoryList = 1007;
    static constexpr int kMemoList = 1011;
    static constexpr int kRegisterButton = 1012;
    static constexpr int kAmountField = 1018;
    static constexpr int kDateField = 1025;
    static constexpr int kCardList = 1035;
    static constexpr int kPlaceList = 1036;
    static constexpr int kInstalmentList = 1037;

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
