/*
 * Lists ledger entries for a period in one of two modes, basic or by category, using a single main
 * list whose columns are swapped by applyMode(). query() passes the period, the mode and the
 * four-bit kind filter to view_, then fillList() copies the resulting rows and applyWidths() fits
 * the columns to them. Switching mode clears view_ and waits for the next query, and so does a
 * change of filter; the detail combo only changes widths. The totals list below belongs to the
 * basic mode and is covered in the other.
 */
#include "views/CBasicViewDlg.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>

#include "model/ViewRows.h"
#include "ui/CReportList.h"
#include "ui/Resources.h"
#include "views/ViewScreens.h"

namespace kov {

namespace {

// The category view's list also covers the totals list.
constexpr int kTotalsHeight = 34;
// The two rows take 32 of the 34 pixels of kTotalsHeight.
constexpr int kTotalsRowHeight = 16;

// The row icon list, by index: the resource number of each icon.
constexpr int kRowIcons[32] = {274, 272, 278, 276, 302, 301, 300, 313, 314, 310, 303,
                               304, 307, 308, 305, 306, 278, 396, 397, 398, 399, 400,
                               401, 402, 272, 403, 404, 405, 406, 407, 408, 409};

// A toolbar button that switches one kind of entry: onIcon is its face while its filter bit is
// set, offIcon while it is clear.
struct KindButton {
    int command;
    int onIcon;
    int offIcon;
};
// Bit k of the filter is button k.
constexpr KindButton kKindButtons[4] = {
    {CBasicViewDlg::kCashButton, 275, 274},
    {CBasicViewDlg::kCardButton, 273, 272},
    {CBasicViewDlg::kAccountButton, 279, 278},
    {CBasicViewDlg::kLoanButton, 277, 276},
};

const std::vector<views::Column> kBasicColumns = {
    {u"", Qt::AlignLeft},      {u"일자", Qt::AlignLeft}, {u"분류", Qt::AlignLeft},
    {u"장소", Qt::AlignLeft},  {u"내역", Qt::AlignLeft}, {u"수수료", Qt::AlignRight},
    {u"금액", Qt::AlignRight},
};
const std::vector<views::Column> kCategoryColumns = {
    {u"", Qt::AlignLeft}, {u"일자/내역", Qt::AlignLeft}, {u"금액", Qt::AlignRight}};

}  // namespace

// A viewMode other than kByCategory falls back to kBasic, so the rest of the class has just two
// modes to handle.
CBasicViewDlg::CBasicViewDlg(CLedgerApp& app, int viewMode, QWidget* parent)
    : CViewDlg(183, viewMode == BasicView::kByCategory ? kCmdCategoryView : kCmdBasicView,
               kToolbarKinds, parent),
      app_(app),
      viewMode_(viewMode == BasicView::kByCategory ? BasicView::kByCategory : BasicView::kBasic) {}

ui::CReportList* CBasicViewDlg::list() const { return Control<ui::CReportList>(kMainList); }
ui::CReportList* CBasicViewDlg::totals() const { return Control<ui::CReportList>(kTotalsList); }

bool CBasicViewDlg::detailed() const {
    return Control<QComboBox>(kDetailCombo)->currentIndex() == 1;
}

void CBasicViewDlg::OnInitDialog() {
    CViewDlg::OnInitDialog();
    // Loaded once here; icons_ shares its index with kRowIcons, and that index is what the rows'
    // icon numbers refer to in fillList().
    for (std::size_t i = 0; i < icons_.size(); ++i) icons_[i] = ui::Icon(kRowIcons[i]);
    for (int bit = 0; bit < 4; ++bit) setKindFace(bit);

    views::PrepareList(list());

    // The totals list never takes a selection or the focus: a tap on it is swallowed.
    ui::CReportList* sums = totals();
    sums->setSelectionMode(QAbstractItemView::NoSelection);
    sums->setFocusPolicy(Qt::NoFocus);
    sums->setAttribute(Qt::WA_TransparentForMouseEvents);
    sums->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sums->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sums->SetRowHeight(kTotalsRowHeight);
    const auto widths = BasicView::TotalsWidths(0);
    sums->setColumnCount(0);
    for (int c = 0; c < 4; ++c)
        sums->InsertColumn(c, QString(), widths[std::size_t(c)],
                           c == 2 ? Qt::AlignRight : Qt::AlignLeft);
    // Before a query only the label in cell 0 is used; the sums stay blank until query() writes
    // them.
    const auto labels = view_.TotalsRows();
    for (int r = 0; r < 2; ++r) {
        sums->InsertItem(-1, QString());
        sums->SetItemText(r, 1, QString::fromStdU16String(labels[std::size_t(r)][0]));
        for (int c = 0; c < 4; ++c) sums->SetCellColors(r, c, ToQColor(kTotal), Qt::black);
    }

    views::FillPeriodCombos(*this, BasicViewYears(app_.Today()), CurrentMonthSpan(app_.Today()));
    auto* detail = Control<QComboBox>(kDetailCombo);
    detail->addItems({QStringLiteral("간략히"), QStringLiteral("자세히")});
    detail->setCurrentIndex(0);

    // The main list's original rectangle, taken before applyMode() first moves the list.
    // placeList() starts from it each time, so repeated enlarging or mode changes do not add up.
    layout_ = list()->geometry();
    applyMode();
    Item(kQueryButton)->setFocus(Qt::OtherFocusReason);
}

void CBasicViewDlg::applyMode() {
    const bool category = viewMode_ == BasicView::kByCategory;
    CheckMode(category ? kCmdCategoryView : kCmdBasicView);
    SetCaption(category ? QStringLiteral("분류별 조회") : QStringLiteral("기본 조회"));
    view_.Clear();
    auto* detail = Control<QComboBox>(kDetailCombo);
    {
        // Without the blocker the reset could reach OnSelChange() and apply widths while the list
        // still has the other mode's columns.
        const QSignalBlocker quiet(detail);
        detail->setCurrentIndex(0);
    }
    detail->setEnabled(!category);
    const bool viewIcon = app_.settings.viewIcon != 0;
    views::SetColumns(list(), category ? kCategoryColumns : kBasicColumns,
                      BasicView::Widths(viewMode_, false, viewIcon, 0));
    // Wipes the sums of the last basic query but keeps the labels, so coming back to the basic
    // mode does not show old amounts.
    if (category)
        for (int r = 0; r < 2; ++r) totals()->SetItemText(r, 2, QString());
    placeList();
}

void CBasicViewDlg::placeList() {
    QRect rect = views::ListRect(layout_, listExpanded_);
    // Stretches the list down over the totals list, which raise() below then puts behind it.
    if (viewMode_ == BasicView::kByCategory) rect.setBottom(rect.bottom() + kTotalsHeight);
    list()->setGeometry(rect);
    list()->raise();
}

bool CBasicViewDlg::PreTranslateKey(QKeyEvent* event) {
    return views::ViewKeys(*this, event, kQueryButton, [this] { query(); });
}

void CBasicViewDlg::OnCommand(int id) {
    switch (id) {
        case kQueryButton:
            query();
            return;
        case kCmdBasicView:
        case kCmdCategoryView: {
            const int mode = id == kCmdCategoryView ? BasicView::kByCategory : BasicView::kBasic;
            // Choosing the current mode again must not clear the results on show.
            if (mode == viewMode_) return;
            viewMode_ = mode;
            applyMode();
            return;
        }
        case kEnlarge:
            listExpanded_ = !listExpanded_;
            placeList();
            return;
        default:
            break;
    }
    for (int bit = 0; bit < 4; ++bit) {
        if (kKindButtons[bit].command != id) continue;
        // Flips just this button's bit: a filter of 5 (0101) becomes 7 when bit 1 is pressed, and
        // 5 again on the next press.
        kindFilter_ ^= 1 << bit;  // the list waits for the next 조회
        setKindFace(bit);
        return;
    }
    CViewDlg::OnCommand(id);
}

void CBasicViewDlg::OnSelChange(int id) {
    if (id == kDetailCombo) applyWidths();
}

void CBasicViewDlg::setKindFace(int bit) {
    const KindButton& button = kKindButtons[bit];
    // Without a menu there is no face to change, but kindFilter_ still holds the choice.
    if (!menu()) return;
    if (QAction* action = menu()->Action(button.command))
        action->setIcon(ui::Icon((kindFilter_ >> bit) & 1 ? button.onIcon : button.offIcon));
}

void CBasicViewDlg::query() {
    const BasicView::Query request{views::ReadPeriodCombos(*this), viewMode_, kindFilter_};
    // A nonzero result is treated as a bad period; returning here leaves the rows already in the
    // list untouched.
    if (view_.Run(app_, request) != 0) {
        views::ShowBadPeriod();
        return;
    }
    // The order matters: applyWidths() uses the list's row count, so the list must be filled
    // first.
    fillList();
    applyWidths();
    if (viewMode_ == BasicView::kBasic) {
        // Cells 0 and 1 of each sum go to columns 1 and 2; columns 0 and 3 have no text.
        const auto sums = view_.TotalsRows();
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c)
                totals()->SetItemText(
                    r, c + 1, QString::fromStdU16String(sums[std::size_t(r)][std::size_t(c)]));
    }
}

void CBasicViewDlg::fillList() {
    ui::CReportList* rows = list();
    // Holds back repainting while the rows are built; it must be turned on again below, or the
    // list would stay frozen.
    rows->setUpdatesEnabled(false);
    rows->DeleteAllItems();
    for (const BasicViewRow& source : view_.rows()) {
        const int row = rows->InsertItem(-1, QString());
        if (source.icon >= 0 && source.icon < int(icons_.size()))
            rows->SetItemIcon(row, 0, icons_[std::size_t(source.icon)]);
        // Runs over the list's columns rather than the row's cells, so a row with fewer cells
        // still gets its background across the full width.
        for (int c = 0; c < rows->columnCount(); ++c) {
            if (std::size_t(c) < source.cells.size())
                rows->SetItemText(row, c, QString::fromStdU16String(source.cells[std::size_t(c)]));
            rows->SetCellColors(row, c, ToQColor(BasicView::Background(source.style.look, c)),
                                ToQColor(BasicView::TextColour(source.style, c)));
        }
        // Here 0 means no icon, although it is a valid index for the row icon above. Column 4 is
        // 내역, which exists only among the basic columns.
        if (viewMode_ == BasicView::kBasic && source.textIcon > 0 &&
            source.textIcon < int(icons_.size()))
            rows->SetItemIcon(row, 4, icons_[std::size_t(source.textIcon)]);
    }
    rows->setUpdatesEnabled(true);
    // Brings the last row into view.
    if (rows->ItemCount() > 0) rows->scrollToBottom();
}

// Both lists take their widths from the same row count, so the totals columns follow the main list
// when it gets longer or shorter.
void CBasicViewDlg::applyWidths() {
    const std::size_t count = std::size_t(list()->ItemCount());
    views::ApplyWidths(
        list(), BasicView::Widths(viewMode_, detailed(), app_.settings.viewIcon != 0, count));
    if (viewMode_ == BasicView::kBasic) {
        const auto widths = BasicView::TotalsWidths(count);
        for (int c = 0; c < int(widths.size()); ++c)
            totals()->SetColumnWidth(c, widths[std::size_t(c)]);
    }
}

}  // namespace kov
