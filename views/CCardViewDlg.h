#pragma once
// The card history: by purchase date (two rows per purchase with its first payment date) or
// by payment date (per payment month and credit card the statement with its total), as
// model/CardView computes it.
#include "core/CLedgerApp.h"
#include "model/CardView.h"
#include "ui_dialog185.h"
#include "views/CListViewDlg.h"

namespace kov {

class CCardViewDlg : public CListViewDlg<Ui::Dialog185, CardView> {
    Q_OBJECT
public:
    // Control ids of the dialog resource; the tests reach the controls by these.
    static constexpr int kModeCombo = 1009;
    static constexpr int kQueryButton = 1058;
    static constexpr int kList = 1048;

    explicit CCardViewDlg(CLedgerApp& app, QWidget* parent = nullptr);

protected:
    void OnInitDialog() override;
    void query() override;

private:
    void setColumns(int listMode);

    CLedgerApp& app_;
};

}  // namespace kov
