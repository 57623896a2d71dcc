#pragma once
// The card history: by purchase date (two rows per purchase with its first payment date) or
// by payment date (per payment month and credit card the statement with its total), as
// model/CardView computes it.
#include <QRect>

#include "core/CLedgerApp.h"
#include "model/CardView.h"
#include "ui_dialog185.h"
#include "views/CViewDlg.h"

namespace kov {

namespace ui {
class CReportList;
}

class CCardViewDlg : public CViewDlg<Ui::Dialog185> {
    Q_OBJECT
public:
    static constexpr int kEnlarge = 32854;

    explicit CCardViewDlg(CLedgerApp& app, QWidget* parent = nullptr);

    bool listExpanded() const { return listExpanded_; }
    const CardView& view() const { return view_; }

protected:
    void OnInitDialog() override;
    bool PreTranslateKey(QKeyEvent* event) override;
    void OnCommand(int id) override;

private:
    void query();
    void setColumns(int listMode);
    ui::CReportList* list() const;

    CLedgerApp& app_;
    bool listExpanded_ = false;
    QRect layout_;
    CardView view_;
};

}  // namespace kov
