#pragma once
// The passbook of one account: its movements in a period with their signed effect and the
// running balance replayed from the first entry of the ledger, as model/PassbookView computes
// it. With no account registered the account combo and 조회 are disabled.
#include <QRect>

#include "core/CLedgerApp.h"
#include "model/PassbookView.h"
#include "ui_dialog249.h"
#include "views/CViewDlg.h"

namespace kov {

namespace ui {
class CReportList;
}

class CPBViewDlg : public CViewDlg<Ui::Dialog249> {
    Q_OBJECT
public:
    static constexpr int kEnlarge = 32854;

    explicit CPBViewDlg(CLedgerApp& app, QWidget* parent = nullptr);

    bool listExpanded() const { return listExpanded_; }
    const PassbookView& view() const { return view_; }

protected:
    void OnInitDialog() override;
    bool PreTranslateKey(QKeyEvent* event) override;
    void OnCommand(int id) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void query();
    ui::CReportList* list() const;

    CLedgerApp& app_;
    bool listExpanded_ = false;
    QRect layout_;
    PassbookView view_;
};

}  // namespace kov
