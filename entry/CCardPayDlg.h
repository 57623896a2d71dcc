#pragma once
// The card payment dialog (424): one payable month of one credit card picked from the billing
// table, paid from the card's account, with the difference to what was charged as a card fee.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Billing.h"
#include "core/CLedgerApp.h"
#include "model/CardPayItems.h"
#include "ui/CDialog.h"
#include "ui_dialog424.h"

namespace kov {

class EntryHost;

class CCardPayDlg : public ui::CFormDialog<Ui::Dialog424> {
public:
    // Control ids of the dialog resource; the tests reach the controls by these.
    static constexpr int kPaymentList = 1006;
    static constexpr int kDateField = 1007;
    static constexpr int kChargedField = 1136;
    static constexpr int kFeeField = 1137;
    static constexpr int kRegisterButton = 1138;

    static constexpr int kDialogId = 424;

    CCardPayDlg(EntryHost& host, CLedgerApp& app, QWidget* parent = nullptr);

    const std::vector<CardPayItem>& items() const { return items_; }

protected:
    void OnInitDialog() override;
    bool PreTranslateKey(QKeyEvent* event) override;
    void OnCommand(int id) override;
    void OnSelChange(int id) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void itemChanged();
    void updateFee();
    void registerPayment();
    // AddEntry, then the host's totals and list; false when the ledger refused it.
    bool addEntry(const DatRecord& entry);

    EntryHost& host_;
    CLedgerApp& app_;
    std::vector<CardPayItem> items_;
};

}  // namespace kov
