/*
 * Lists the movements of one account in a chosen period. Setup fills the account combo from the
 * ledger, sets up period and list, and keeps the list's place for the enlarge button. A query
 * hands the account name and the period to view_, then copies its rows, colours and widths into
 * the list. The paint handler adds a rule that depends on whether the list is enlarged.
 */
#include "views/CPBViewDlg.h"

#include <QComboBox>
#include <QPainter>

#include "model/ViewRows.h"
#include "ui/CReportList.h"
#include "views/ViewScreens.h"

namespace kov {

namespace {

constexpr int kRuleY = 60;  // the line under the period controls

const std::vector<views::Column> kColumns = {{u"", Qt::AlignLeft},
                                             {u"일자", Qt::AlignLeft},
                                             {u"내역", Qt::AlignLeft},
                                             {u"금액", Qt::AlignRight}};

}  // namespace

CPBViewDlg::CPBViewDlg(CLedgerApp& app, QWidget* parent)
    : CListViewDlg(249, kCmdAccountView, kToolbarEnlarge, kQueryButton, kList, parent), app_(app) {
    SetCaption(QStringLiteral("계좌 내역 조회"));
}

void CPBViewDlg::OnInitDialog() {
    CListViewDlg::OnInitDialog();
    auto* accounts = Control<QComboBox>(kAccountCombo);
    // The combo holds just the names, and query() passes the chosen name on to find the account.
    for (const PbkRecord& account : app_.accounts)
        accounts->addItem(QString::fromStdU16String(GetText(account.name)));
    accounts->setCurrentIndex(0);
    // Without an account there is no passbook to show: nothing to choose and nothing to query.
    const bool any = accounts->count() > 0;
    accounts->setEnabled(any);
    Item(kQueryButton)->setEnabled(any);

    views::FillPeriodCombos(*this, BasicViewYears(app_.Today()), CurrentMonthSpan(app_.Today()));
    views::PrepareList(list());
    views::SetColumns(list(), kColumns, PassbookView::WidthsFor(0));
    KeepListLayout();
    // A disabled button cannot take the focus, so without an account it goes to the first year
    // combo.
    Item(any ? kQueryButton : views::kFromYear)->setFocus(Qt::OtherFocusReason);
}

void CPBViewDlg::query() {
    const QString account = Control<QComboBox>(kAccountCombo)->currentText();
    const int result = view_.Run(app_, account.toStdU16String(), views::ReadPeriodCombos(*this));
    // A bad period is reported and the list keeps the rows of the last query.
    if (result == kBadPeriod) {
        views::ShowBadPeriod();
        return;
    }
    if (result != 0) return;  // no such account: the button is disabled then
    const auto& rows = view_.rows();
    // The background belongs to the whole row here, while the text colour is asked for cell by
    // cell.
    views::FillColourRows(
        list(), rows, [&rows](std::size_t row, int) { return rows[row].background; },
        [this](std::size_t row, int column) { return view_.TextColour(row, column); });
    views::ApplyWidths(list(), view_.Widths(false));
}

void CPBViewDlg::paintEvent(QPaintEvent* event) {
    // The base class paints first, so that the rule lies on top.
    CListViewDlg::paintEvent(event);
    if (listExpanded_) return;  // the list covers the period and its rule
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.drawLine(0, kRuleY, width() - 1, kRuleY);
}

}  // namespace kov
