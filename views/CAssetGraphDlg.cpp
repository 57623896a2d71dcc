/*
 * Lets the user pick a period and the lines to draw, then shows them as a graph. query() checks
 * both dates, hands them to ComputeAssetGraph with the ticks collected by Choice(), and keeps the
 * result in graph_; redraw() turns graph_ into a drawing for the surface. The scale commands
 * change graph_ directly and redraw without computing again. Ticking a box alone changes nothing
 * on the graph until the next query.
 */
#include "views/CAssetGraphDlg.h"

#include <QCheckBox>
#include <QScrollBar>

#include "fields/CDateEdit.h"
#include "ui/CMessageBox.h"
#include "ui/CReportList.h"
#include "views/GraphSurface.h"
#include "views/ViewScreens.h"

namespace kov {

namespace {

constexpr int kToolbarScale = 280;

constexpr int kRowHeight = 18;
constexpr int kNameWidth = 75;
// This column holds no text: its cell background shows the colour of the account's line.
constexpr int kColourWidth = 3;

}  // namespace

CAssetGraphDlg::CAssetGraphDlg(CLedgerApp& app, QWidget* parent)
    : CViewDlg(427, kCmdAssetGraph, kToolbarScale, parent), app_(app) {}

QWidget* CAssetGraphDlg::surface() const { return surface_; }

void CAssetGraphDlg::OnInitDialog() {
    CViewDlg::OnInitDialog();
    SetCaption(QStringLiteral("자산 그래프"));
    surface_ = new CGraphSurface(this);

    const Date today = app_.Today();
    Date start = today;
    AddMonths(start, -2, today.day);
    // No query runs on opening, so the first redraw() has only these two dates from here: two
    // months back up to today.
    graph_.startDate = start;
    graph_.endDate = today;
    for (const auto& [id, date] : {std::pair{kFromDate, start}, std::pair{kToDate, today}}) {
        auto* field = Control<CDateEdit>(id);
        field->setDate(date);
        field->refresh();
    }
    Control<QCheckBox>(kWalletBox)->setChecked(false);
    Control<QCheckBox>(kAccountsBox)->setChecked(false);
    Control<QCheckBox>(kTotalBalanceBox)->setChecked(true);
    Control<QCheckBox>(kTotalAssetsBox)->setChecked(true);
    fillAccounts();
    Item(kAccountList)->hide();
    redraw();
    Item(kQueryButton)->setFocus(Qt::OtherFocusReason);
}

// Rows keep the order of AssetAccountRows, and Choice() reports ticks by row position, so sorting
// or filtering this list would tick the wrong accounts.
void CAssetGraphDlg::fillAccounts() {
    auto* list = Control<ui::CReportList>(kAccountList);
    list->ShowHeaders(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->SetRowHeight(kRowHeight);
    list->InsertColumn(0, QString(), kNameWidth);
    list->InsertColumn(1, QString(), kColourWidth);
    const std::vector<std::u16string> rows = AssetAccountRows(app_);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const int row = list->InsertItem(-1, QString::fromStdU16String(rows[r]));
        QTableWidgetItem* name = list->item(row, 0);
        name->setFlags(name->flags() | Qt::ItemIsUserCheckable);
        name->setCheckState(Qt::Unchecked);
        // The last row is the sum and has its own colour; the others cycle through eight. With ten
        // rows, row 8 takes colour 0 again and row 9 the sum colour.
        const Rgb colour = r + 1 == rows.size() ? kAccountSumColour : kAccountColours[r % 8];
        list->SetCellColors(row, 0, Qt::white, Qt::black);
        list->SetCellColors(row, 1, ToQColor(colour), Qt::black);
    }
    // The list grows upward from its bottom edge, one row height per row, as far as the top of
    // the screen; more rows than fit there scroll (wheel, arrow keys, the scroll bar, which
    // widens the list so that the colour column stays in sight).
    QRect rect = list->geometry();
    // QRect::bottom() is the last pixel inside, so one more gives the full height from the
    // parent's top edge to the list's bottom edge.
    const int room = rect.bottom() + 1;
    int height = kRowHeight * int(rows.size()) + 2;
    if (height > room) {
        // Rounds down to whole rows so that none is cut: a room of 210 gives 208 / 18 = 11 rows,
        // and 11 * 18 + 2 = 200 pixels.
        height = (room - 2) / kRowHeight * kRowHeight + 2;
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        rect.setWidth(rect.width() + list->verticalScrollBar()->sizeHint().width());
    } else {
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    // setTop() moves only the top edge, so the bottom edge stays where the dialog's layout put it.
    rect.setTop(rect.bottom() + 1 - height);
    list->setGeometry(rect);
    list->raise();
}

AssetChoice CAssetGraphDlg::Choice() const {
    AssetChoice choice;
    choice.wallet = Control<QCheckBox>(kWalletBox)->isChecked();
    choice.totalBalance = Control<QCheckBox>(kTotalBalanceBox)->isChecked();
    choice.totalAssets = Control<QCheckBox>(kTotalAssetsBox)->isChecked();
    const auto* list = Control<ui::CReportList>(kAccountList);
    // One entry per row, unticked ones and the closing sum row included, so an entry's index is
    // its row.
    for (int row = 0; row < list->ItemCount(); ++row)
        choice.accountRows.push_back(list->item(row, 0)->checkState() == Qt::Checked);
    return choice;
}

// The box opens and closes the list rather than being a plain tick, so its state is set here each
// time: ticked while the list is open, and after closing only if some row is ticked.
void CAssetGraphDlg::toggleAccounts() {
    auto* box = Control<QCheckBox>(kAccountsBox);
    listShown_ = !listShown_;
    Item(kAccountList)->setVisible(listShown_);
    if (listShown_) {
        box->setChecked(true);
    } else {
        const AssetChoice choice = Choice();
        box->setChecked(std::find(choice.accountRows.begin(), choice.accountRows.end(), true) !=
                        choice.accountRows.end());
    }
}

void CAssetGraphDlg::query() {
    Date dates[2];
    const int ids[2] = {kFromDate, kToDate};
    for (int i = 0; i < 2; ++i) {
        auto* field = Control<CDateEdit>(ids[i]);
        dates[i] = field->date();
        // A negative result means the text is no date: the focus goes back to that field and
        // graph_ stays as it was.
        if (app_.ParseDate(field->text().toStdU16String(), dates[i]) < 0) {
            ui::CMessageBox::Show(QStringLiteral("일자 입력이 잘못되었습니다"));
            field->setFocus(Qt::OtherFocusReason);
            return;
        }
        field->setDate(dates[i]);
        field->refresh();
    }
    AssetGraph next = ComputeAssetGraph(app_, dates[0], dates[1], Choice());
    if (!next.message.empty()) {
        // Refused: no lines, and the scale shown stays.
        ui::CMessageBox::Show(QString::fromStdU16String(next.message));
        graph_.dataShown = false;
    } else {
        graph_ = std::move(next);
    }
    redraw();
}

void CAssetGraphDlg::redraw() {
    // surface_ is null until OnInitDialog() creates it.
    if (surface_) surface_->Show(DrawAssetGraph(graph_));
}

bool CAssetGraphDlg::PreTranslateKey(QKeyEvent* event) {
    return views::ViewKeys(*this, event, kQueryButton, [this] { query(); });
}

void CAssetGraphDlg::OnCommand(int id) {
    switch (id) {
        case kQueryButton:
            query();
            return;
        case kAccountsBox:
            toggleAccounts();
            return;
        case kScaleSmaller:
        case kScaleLarger:
            // Redraws only when the scale call returns true.
            if (id == kScaleSmaller ? graph_.ScaleSmaller() : graph_.ScaleLarger()) redraw();
            return;
        default:
            CViewDlg::OnCommand(id);
    }
}

}  // namespace kov
