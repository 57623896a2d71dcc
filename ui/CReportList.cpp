#include "ui/CReportList.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>

#include "platform/Text.h"
#include "ui/Resources.h"

namespace kov::ui {

namespace {

constexpr int kDefaultRowHeight = 18;  // a 16 px icon and a line of the screen font
constexpr int kHeaderHeight = 18;
constexpr int kHoldMs = 500;  // press-and-hold opens the row menu, as a right click does
constexpr int kAlignRole = Qt::UserRole + 1;  // a column's alignment, kept on its header item
// The screens' column widths leave room for a scroll bar this wide, the device's.
constexpr int kScrollBarExtent = 12;

class SlimScrollBars : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_ScrollBarExtent) return kScrollBarExtent;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// The list view drew the whole row as selected and no focus box around a single cell; the
// per-cell colours come through the item's background and foreground roles, and the selected
// row shows the selection colours over them so that the user always sees which row is picked.
class RowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->state &= ~QStyle::State_HasFocus;
        // Text wider than its cell (a large amount) is drawn smaller, whole, not cut short.
        if (option->text.isEmpty() || option->rect.isEmpty()) return;
        const QWidget* widget = option->widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        const int margins =
            2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1);
        const int room =
            style->subElementRect(QStyle::SE_ItemViewItemText, option, widget).width() - margins;
        if (QFontMetrics(option->font).horizontalAdvance(option->text) <= room) return;
        option->font = FittedFont(option->font, option->text, room);
        option->fontMetrics = QFontMetrics(option->font);
    }
};

// Tap bookkeeping on the viewport: the row selected before a press (a tap on the row that is
// already selected changes no selection but is still a tap), and the press-and-hold timer.
class TapWatcher : public QObject {
public:
    explicit TapWatcher(CReportList* list) : QObject(list), list_(list) {
        hold_.setSingleShot(true);
        hold_.setInterval(kHoldMs);
        connect(&hold_, &QTimer::timeout, this, [this] {
            const int row = list_->rowAt(pressPos_.y());
            if (row >= 0)
                emit list_->rowMenuRequested(row, list_->viewport()->mapToGlobal(pressPos_));
        });
        list->viewport()->installEventFilter(this);
    }
    int rowBeforePress() const { return rowBeforePress_; }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress: {
                auto* mouse = static_cast<QMouseEvent*>(event);
                rowBeforePress_ = list_->SelectedRow();
                if (mouse->button() == Qt::LeftButton) {
                    pressPos_ = mouse->position().toPoint();
                    hold_.start();
                }
                break;
            }
            case QEvent::MouseMove: {
                const QPoint moved =
                    static_cast<QMouseEvent*>(event)->position().toPoint() - pressPos_;
                if (moved.manhattanLength() > QApplication::startDragDistance()) hold_.stop();
                break;
            }
            case QEvent::MouseButtonRelease:
            case QEvent::Leave:
            case QEvent::Hide:
                hold_.stop();
                break;
            default:
                break;
        }
        return false;
    }

private:
    CReportList* list_;
    QTimer hold_;
    QPoint pressPos_;
    int rowBeforePress_ = -1;
};

Qt::Alignment WithVerticalCentre(Qt::Alignment align) {
    return (align & Qt::AlignVertical_Mask) ? align : (align | Qt::AlignVCenter);
}

}  // namespace

CReportList::CReportList(QWidget* parent) : QTableWidget(parent) {
    setEditTriggers(NoEditTriggers);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setTabKeyNavigation(false);  // Tab leaves the list, as it leaves every control
    setWordWrap(false);
    setShowGrid(false);
    setIconSize(QSize(16, 16));
    setHorizontalScrollMode(ScrollPerPixel);
    setItemDelegate(new RowDelegate(this));
    auto* bars = new SlimScrollBars;
    bars->setParent(this);
    verticalScrollBar()->setStyle(bars);
    horizontalScrollBar()->setStyle(bars);

    horizontalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setFixedHeight(kHeaderHeight);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    SetRowHeight(kDefaultRowHeight);

    auto* taps = new TapWatcher(this);
    connect(this, &QTableWidget::itemSelectionChanged, this,
            [this] { emit rowChanged(SelectedRow()); });
    connect(this, &QTableWidget::cellClicked, this, [this, taps](int row, int) {
        if (row == taps->rowBeforePress()) emit rowChanged(row);
    });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const int row = rowAt(pos.y());
        if (row >= 0) emit rowMenuRequested(row, viewport()->mapToGlobal(pos));
    });
}

int CReportList::InsertColumn(int column, const QString& header, int width, Qt::Alignment align) {
    if (column < 0 || column > columnCount()) column = columnCount();
    insertColumn(column);
    auto* head = new QTableWidgetItem(header);
    head->setData(kAlignRole, int(align));
    head->setTextAlignment(WithVerticalCentre(align));
    setHorizontalHeaderItem(column, head);
    for (int row = 0; row < rowCount(); ++row) SetItemText(row, column, QString());
    SetColumnWidth(column, width);
    return column;
}

void CReportList::SetColumnWidth(int column, int width) {
    if (column < 0 || column >= columnCount()) return;
    setColumnWidth(column, qMax(0, width));
}

int CReportList::ColumnWidth(int column) const {
    if (column < 0 || column >= columnCount()) return 0;
    return columnWidth(column);
}

void CReportList::ShowHeaders(bool shown) { horizontalHeader()->setVisible(shown); }

void CReportList::SetGridLines(bool on) { setShowGrid(on); }

void CReportList::SetRowHeight(int pixels) {
    pixels = qMax(1, pixels);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(pixels);
    for (int row = 0; row < rowCount(); ++row) setRowHeight(row, pixels);
}

int CReportList::InsertItem(int row, const QString& text, const QIcon& icon) {
    if (row < 0 || row > rowCount()) row = rowCount();
    insertRow(row);
    for (int column = 0; column < columnCount(); ++column) SetItemText(row, column, QString());
    SetItemText(row, 0, text);
    if (!icon.isNull()) SetItemIcon(row, 0, icon);
    return row;
}

void CReportList::SetItemText(int row, int column, const QString& text) {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return;
    QTableWidgetItem* cell = item(row, column);
    if (!cell) {
        cell = new QTableWidgetItem;
        const QTableWidgetItem* head = horizontalHeaderItem(column);
        const auto align = Qt::Alignment(head ? head->data(kAlignRole).toInt() : 0);
        cell->setTextAlignment(WithVerticalCentre(align));
        setItem(row, column, cell);
    }
    // A cell is one line: a control character in a ledger's text shows as a blank.
    QString shown = text;
    for (QChar& c : shown) {
        if (platform::IsControlCharacter(c.unicode())) c = u' ';
    }
    cell->setText(shown);
}

QString CReportList::ItemText(int row, int column) const {
    const QTableWidgetItem* cell = item(row, column);
    return cell ? cell->text() : QString();
}

void CReportList::SetItemIcon(int row, int column, const QIcon& icon) {
    if (!item(row, column)) SetItemText(row, column, QString());
    if (QTableWidgetItem* cell = item(row, column)) cell->setIcon(icon);
}

void CReportList::SetCellColors(int row, int column, const QColor& background, const QColor& text) {
    if (!item(row, column)) SetItemText(row, column, QString());
    QTableWidgetItem* cell = item(row, column);
    if (!cell) return;
    // An invalid colour puts the cell back on the list's own colours.
    cell->setData(Qt::BackgroundRole,
                  background.isValid() ? QVariant(QBrush(background)) : QVariant());
    cell->setData(Qt::ForegroundRole, text.isValid() ? QVariant(QBrush(text)) : QVariant());
}

// The colours a cell is drawn with when its row is not selected: its own, or the list's.
QColor CReportList::CellBackground(int row, int column) const {
    const QTableWidgetItem* cell = item(row, column);
    if (!cell) return {};
    const QVariant brush = cell->data(Qt::BackgroundRole);
    return brush.isValid() ? brush.value<QBrush>().color() : palette().color(QPalette::Base);
}

QColor CReportList::CellTextColor(int row, int column) const {
    const QTableWidgetItem* cell = item(row, column);
    if (!cell) return {};
    const QVariant brush = cell->data(Qt::ForegroundRole);
    return brush.isValid() ? brush.value<QBrush>().color() : palette().color(QPalette::Text);
}

void CReportList::DeleteItem(int row) {
    if (row >= 0 && row < rowCount()) removeRow(row);
}

void CReportList::DeleteAllItems() { setRowCount(0); }

int CReportList::SelectedRow() const {
    const QModelIndexList rows = selectionModel()->selectedIndexes();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void CReportList::SelectRow(int row) {
    if (row < 0 || row >= rowCount()) {
        clearSelection();
        return;
    }
    selectionModel()->setCurrentIndex(
        model()->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(model()->index(row, 0));
}

}  // namespace kov::ui
