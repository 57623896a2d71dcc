#pragma once
// The basic view (one row per entry of a period, the period's totals below) and the view by
// category (heading, entries and subtotal per category), switched in place; the kind buttons
// of toolbar 186 filter the next query. The rows come from model/BasicView.
#include <QIcon>
#include <QRect>
#include <array>

#include "core/CLedgerApp.h"
#include "model/BasicView.h"
#include "ui_dialog183.h"
#include "views/CViewDlg.h"

namespace kov {

namespace ui {
class CReportList;
}

class CBasicViewDlg : public CViewDlg<Ui::Dialog183> {
    Q_OBJECT
public:
    // Control ids of the dialog resource; the tests reach the controls by these.
    static constexpr int kDetailCombo = 1009;
    static constexpr int kQueryButton = 1058;
    static constexpr int kMainList = 1048;
    static constexpr int kTotalsList = 1054;

    // Toolbar 186: the four kinds (bit 0..3 of the filter) and enlarge.
    static constexpr int kCashButton = 32827;
    static constexpr int kCardButton = 32828;
    static constexpr int kAccountButton = 32829;
    static constexpr int kLoanButton = 32830;
    static constexpr int kEnlarge = 32846;

    // viewMode: BasicView::kBasic or kByCategory.
    CBasicViewDlg(CLedgerApp& app, int viewMode, QWidget* parent = nullptr);

    int viewMode() const { return viewMode_; }
    int kindFilter() const { return kindFilter_; }
    bool listExpanded() const { return listExpanded_; }
    const BasicView& view() const { return view_; }

protected:
    void OnInitDialog() override;
    bool PreTranslateKey(QKeyEvent* event) override;
    void OnCommand(int id) override;
    void OnSelChange(int id) override;

private:
    void applyMode();
    void placeList();
    void query();
    void fillList();
    void applyWidths();
    void setKindFace(int bit);
    bool detailed() const;
    ui::CReportList* list() const;
    ui::CReportList* totals() const;

    CLedgerApp& app_;
    int viewMode_;
    int kindFilter_ = BasicView::kAllKinds;
    bool listExpanded_ = false;
    QRect layout_;
    BasicView view_;
    std::array<QIcon, 32> icons_;
};

}  // namespace kov
