#pragma once
// The passbook of one account: its movements in a period with their signed effect and the
// running balance replayed from the first entry of the ledger, as model/PassbookView computes
// it. With no account registered the account combo and 조회 are disabled.
#include "core/CLedgerApp.h"
#include "model/PassbookView.h"
#include "ui_dialog249.h"
#include "views/CListViewDlg.h"

namespace kov {

class CPBViewDlg : public CListViewDlg<Ui::Dialog249, PassbookView> {
    Q_OBJECT
public:
    // Control ids of the dialog resource; the tests reach the controls by these.
    static constexpr int kAccountCombo = 1132;
    static constexpr int kQueryButton = 1139;
    static constexpr int kList = 1048;

    explicit CPBViewDlg(CLedgerApp& app, QWidget* parent = nullptr);

protected:
    void OnInitDialog() override;
    void query() override;
    void paintEvent(QPaintEvent* event) override;

private:
    CLedgerApp& app_;
};

}  // namespace kov
