/*
 * Lists the card history of a chosen period in one of two column layouts. Setup fills the combos,
 * prepares the list and keeps its place, which the base class needs when the enlarge button moves
 * the list. Each query reads mode and period, lets view_ compute the rows, then sets columns,
 * cells and widths from that result.
 */
#include "views/CCardViewDlg.h"

#include <QComboBox>

#include "model/ViewRows.h"
#include "ui/CReportList.h"
#include "views/ViewScreens.h"

namespace kov {

namespace {

const std::vector<views::Column> kPurchaseColumns = {{u"", Qt::AlignLeft},
                                                     {u"일자", Qt::AlignLeft},
                                                     {u"내역", Qt::AlignLeft},
                                                     {u"결제", Qt::AlignRight}};
const std::vector<views::Column> kPaymentColumns = {
    {u"", Qt::AlignLeft}, {u"일자/내역", Qt::AlignLeft}, {u"금액", Qt::AlignRight}};

}  // namespace

CCardViewDlg::CCardViewDlg(CLedgerApp& app, QWidget* parent)
    : CListViewDlg(185, kCmdCardView, kToolbarEnlarge, kQueryButton, kList, parent), app_(app) {
    SetCaption(QStringLiteral("카드 내역 조회"));
}

void CCardViewDlg::OnInitDialog() {
    CListViewDlg::OnInitDialog();
    views::PrepareList(list());
    views::FillPeriodCombos(*this, CardViewYears(app_.Today()), AroundMonthSpan(app_.Today()));
    auto* mode = Control<QComboBox>(kModeCombo);
    mode->addItems({QStringLiteral("기본"), QStringLiteral("결제일")});
    mode->setCurrentIndex(0);
    KeepListLayout();
    setColumns(CardView::kByPurchase);
    Item(kQueryButton)->setFocus(Qt::OtherFocusReason);
}

void CCardViewDlg::setColumns(int listMode) {
    // A mode other than kByPayment gets the four purchase columns.
    views::SetColumns(list(), listMode == CardView::kByPayment ? kPaymentColumns : kPurchaseColumns,
                      CardView::Widths(listMode, 0));
}

void CCardViewDlg::query() {
    // Only index 1 (결제일) means by payment; index 0, or -1 for no selection, falls back to by
    // purchase.
    const int mode = Control<QComboBox>(kModeCombo)->currentIndex() == 1 ? CardView::kByPayment
                                                                         : CardView::kByPurchase;
    // On a nonzero result the list keeps the columns and cells of the last query.
    if (view_.Run(app_, views::ReadPeriodCombos(*this), mode) != 0) {
        views::ShowBadPeriod();
        return;
    }
    // The layouts have four and three columns, so the columns must fit the mode before the rows go
    // in.
    setColumns(mode);
    const auto& rows = view_.rows();
    views::FillColourRows(
        list(), rows, [this](std::size_t row, int column) { return view_.Background(row, column); },
        [&rows](std::size_t row, int) { return rows[row].text; });
    // A query counts the rows the list shows unenlarged, whatever its size now.
    views::ApplyWidths(list(), view_.Widths(false));
}

}  // namespace kov
