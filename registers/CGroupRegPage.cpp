/*
 * Shows income and expense categories as numbered cells of one grid and lets the user pick, add,
 * delete and restore them. Numbers run through the income names and then the expense names,
 * filling ten rows before the next column. Each fill records the two counts, and a tap is
 * translated back through them, so the grid has to be refilled whenever the categories change.
 * Adding and deleting use the group box and the name field, which a tap on a category fills in. An
 * event filter keeps taps that hit no category away from the grid.
 */
#include "registers/CGroupRegPage.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>

#include "core/CLedgerApp.h"
#include "core/Registers.h"
#include "registers/PageSupport.h"
#include "ui/CMessageBox.h"

namespace kov {

namespace {

// These limits must agree with the factor 10 in RowOf, ColumnOf and NumberAt: three columns of ten
// rows make 30 cells.
constexpr int kGridRows = 10;
constexpr int kGridCells = 30;  // three visible columns of ten
constexpr int kRowHeight = 15;
const QColor kIncomeColour(180, 180, 255);
const QColor kExpenseColour(255, 180, 180);

}  // namespace

CGroupRegPage::CGroupRegPage(CLedgerApp& app)
    : CFormPage(188, QStringLiteral("분류"), QStringLiteral("분류 정보")), app_(app) {}

void CGroupRegPage::OnInitDialog() {
    ui::CReportList* grid = Control<ui::CReportList>(kCategoryGrid);
    // Column 0 has no width and carries no category; ColumnOf therefore starts at 1.
    grid->InsertColumn(0, QString(), 0);
    grid->InsertColumn(1, QString(), 79);
    grid->InsertColumn(2, QString(), 80);
    grid->InsertColumn(3, QString(), 79);
    grid->ShowHeaders(false);
    grid->SetGridLines(true);
    grid->SetRowHeight(kRowHeight);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);  // a tap picks one category
    gridViewport_ = grid->viewport();
    // An item view receives its mouse events through its viewport, so a filter on the grid itself
    // would not see the taps.
    gridViewport_->installEventFilter(this);
    auto* groups = Control<QComboBox>(kGroupList);
    // The order matters: position 0 means income and 1 expense, both in cellTapped and in the
    // group index given to the register functions.
    groups->addItems({QStringLiteral("수입"), QStringLiteral("지출")});
    groups->setCurrentIndex(0);
    fillGrid();
}

void CGroupRegPage::fillGrid() {
    const auto& income = app_.incomeCategories.names;
    const auto& expense = app_.expenseCategories.names;
    incomeCount_ = int(income.size());
    count_ = incomeCount_ + int(expense.size());

    ui::CReportList* grid = Control<ui::CReportList>(kCategoryGrid);
    grid->DeleteAllItems();
    // Seven categories make seven rows; from ten on, the rows stay at ten and further names go
    // into the next columns.
    for (int row = 0; row < std::min(count_, kGridRows); ++row) grid->InsertItem(row, QString());
    // Categories numbered 30 and beyond have no cell.
    for (int n = 0; n < std::min(count_, kGridCells); ++n) {
        const std::u16string& name =
            n < incomeCount_ ? income[std::size_t(n)] : expense[std::size_t(n - incomeCount_)];
        // With 12 income names, number 12 is the first expense name and stands in row 2 of column
        // 2.
        grid->SetItemText(RowOf(n), ColumnOf(n), ToQString(name));
    }
    // Visits every visible cell, not only the filled ones, so those past the last category become
    // white: with 12 categories in all, row 5 of column 2 is number 15 and stays blank.
    for (int row = 0; row < grid->ItemCount(); ++row) {
        for (int column = 1; column <= 3; ++column) {
            const int n = NumberAt(row, column);
            const QColor background = n < incomeCount_ ? kIncomeColour
                                      : n < count_     ? kExpenseColour
                                                       : QColor(Qt::white);
            grid->SetCellColors(row, column, background, Qt::black);
        }
    }
}

bool CGroupRegPage::cellTapped(const QPoint& pos) {
    ui::CReportList* grid = Control<ui::CReportList>(kCategoryGrid);
    const int row = grid->rowAt(pos.y());
    // The row is tested first because NumberAt(-1, 2) would give 9, a valid number. A tap beside
    // the columns gives column -1, which NumberAt itself turns into -1.
    const int n = row < 0 ? -1 : NumberAt(row, grid->columnAt(pos.x()));
    if (n < 0 || n >= count_) return false;
    const bool income = n < incomeCount_;
    Control<QComboBox>(kGroupList)->setCurrentIndex(income ? 0 : 1);
    // The index fits only while the names match the counts of the last fill, which is why each
    // change is followed by fillGrid.
    const auto& names = income ? app_.incomeCategories.names : app_.expenseCategories.names;
    Control<QLineEdit>(kNameField)
        ->setText(ToQString(names[std::size_t(income ? n : n - incomeCount_)]));
    return true;
}

bool CGroupRegPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == gridViewport_ && gridViewport_) {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                // Qt sends the second press of a double click as its own event type, so both types
                // are judged alike. Returning true keeps an ignored press from the grid, while an
                // accepted one goes on so that the grid selects the cell.
                ignoringTap_ = !cellTapped(static_cast<QMouseEvent*>(event)->position().toPoint());
                if (ignoringTap_) return true;
                break;
            case QEvent::MouseMove:
            case QEvent::MouseButtonRelease:
                // The rest of an ignored tap is ignored too, so the selection stays as it was.
                if (ignoringTap_) {
                    // The release ends the ignored tap; the next press is judged afresh.
                    if (event->type() == QEvent::MouseButtonRelease) ignoringTap_ = false;
                    return true;
                }
                break;
            default:
                break;
        }
    }
    return CFormPage::eventFilter(watched, event);
}

void CGroupRegPage::registerCategory() {
    const int result = RegisterCategory(app_, Control<QComboBox>(kGroupList)->currentIndex(),
                                        ToU16(Control<QLineEdit>(kNameField)->text()));
    if (ShowRegisterFailure(result, ToU16(QString::number(kCategoryNameMax)))) return;
    // Reached only on success, so a refused name stays in the field to be corrected.
    Control<QLineEdit>(kNameField)->clear();
    fillGrid();
}

void CGroupRegPage::deleteCategory() {
    const QString name = Control<QLineEdit>(kNameField)->text();
    // Checked before the question, so no confirmation is asked for an empty name.
    if (name.isEmpty()) {
        ShowRegisterFailure(kCategoryNameEmpty);
        return;
    }
    if (!ui::CMessageBox::Ask(QStringLiteral("분류(%1)를 삭제하겠습니까?").arg(name))) return;
    if (ShowRegisterFailure(
            DeleteCategory(app_, Control<QComboBox>(kGroupList)->currentIndex(), ToU16(name))))
        return;
    Control<QLineEdit>(kNameField)->clear();
    fillGrid();
}

void CGroupRegPage::restoreDefaults() {
    if (!ui::CMessageBox::Ask(QStringLiteral("분류를 초기값으로 복원하겠습니까?"))) return;
    // A declined question or a failure leaves the grid as it was. The name field is not cleared in
    // either case, nor after success.
    if (ShowRegisterFailure(RestoreDefaultCategories(app_))) return;
    fillGrid();
}

bool CGroupRegPage::PreTranslateKey(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter presses the button that has the focus; elsewhere it moves on.
        QWidget* focus = focusWidget();
        for (const int id : {kRegisterButton, kDeleteButton, kRestoreButton}) {
            if (focus != nullptr && focus == Item(id)) {
                // The cast relies on all three ids belonging to push buttons. Returning true uses
                // up the key, so the base class does not handle the same Enter as well.
                static_cast<QPushButton*>(focus)->click();
                return true;
            }
        }
    }
    return CFormPage::PreTranslateKey(event);
}

void CGroupRegPage::OnCommand(int id) {
    switch (id) {
        case kRegisterButton:
            registerCategory();
            break;
        case kDeleteButton:
            deleteCategory();
            break;
        case kRestoreButton:
            restoreDefaults();
            break;
        default:
            CFormPage::OnCommand(id);
    }
}

}  // namespace kov
