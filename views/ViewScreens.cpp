/*
 * Fills and reads the period combos, routes keys, and loads, colours and sizes the report list for
 * the table views. The dialog's combos hold the period themselves: FillPeriodCombos writes a
 * MonthSpan into them and ReadPeriodCombos turns their current texts back into one. A list needs
 * its columns from SetColumns before FillColourRows, which writes cells only for the columns it
 * finds. PlaceList sets the rectangle first and then the widths, so the layout is worked out for
 * the new size.
 */
#include "views/ViewScreens.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>

#include "ui/CDialog.h"
#include "ui/CMessageBox.h"
#include "ui/CReportList.h"

namespace kov::views {

namespace {

// The whole text must match, so month 1 finds "1" and not "10". In an empty combo index 0 selects
// nothing.
void Select(QComboBox* combo, int value) {
    const int index = combo->findText(QString::number(value));
    combo->setCurrentIndex(index < 0 ? 0 : index);
}

// Gives 0 when the combo has no current entry, as when the list of years was empty.
int Number(const QComboBox* combo) { return combo->currentText().toInt(); }

}  // namespace

void FillPeriodCombos(const ui::CDialog& dialog, const std::vector<int>& years,
                      const MonthSpan& span) {
    for (const int id : {kFromYear, kToYear}) {
        auto* combo = dialog.Control<QComboBox>(id);
        combo->clear();
        for (const int year : years) combo->addItem(QString::number(year));
    }
    for (const int id : {kFromMonth, kToMonth}) {
        auto* combo = dialog.Control<QComboBox>(id);
        combo->clear();
        for (int month = 1; month <= 12; ++month) combo->addItem(QString::number(month));
    }
    Select(dialog.Control<QComboBox>(kFromYear), span.fromYear);
    Select(dialog.Control<QComboBox>(kFromMonth), span.fromMonth);
    Select(dialog.Control<QComboBox>(kToYear), span.toYear);
    Select(dialog.Control<QComboBox>(kToMonth), span.toMonth);
}

MonthSpan ReadPeriodCombos(const ui::CDialog& dialog) {
    return {
        Number(dialog.Control<QComboBox>(kFromYear)), Number(dialog.Control<QComboBox>(kFromMonth)),
        Number(dialog.Control<QComboBox>(kToYear)), Number(dialog.Control<QComboBox>(kToMonth))};
}

bool ViewKeys(ui::CDialog& dialog, QKeyEvent* event, int queryButton,
              const std::function<void()>& query) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        QWidget* focus = QApplication::focusWidget();
        // The focus can be null or lie in another window; the id is compared only for a widget
        // inside this dialog, since ids need not differ between dialogs.
        if (focus && dialog.isAncestorOf(focus) && ui::CDialog::IdOf(focus) == queryButton) {
            query();
            return true;
        }
    }
    return dialog.HandleFormKeys(event);
}

void PrepareList(ui::CReportList* list) {
    constexpr int kRowHeight = 16;
    list->ShowHeaders(true);
    list->SetRowHeight(kRowHeight);
}

void SetColumns(ui::CReportList* list, const std::vector<Column>& columns,
                const std::vector<int>& widths) {
    list->DeleteAllItems();
    list->setColumnCount(0);
    // A column without a width of its own gets 0. Each header must end in a null character, as no
    // length is passed.
    for (std::size_t i = 0; i < columns.size(); ++i)
        list->InsertColumn(int(i), QString::fromUtf16(columns[i].header),
                           i < widths.size() ? widths[i] : 0, columns[i].align);
}

void ApplyWidths(ui::CReportList* list, const std::vector<int>& widths) {
    for (std::size_t i = 0; i < widths.size(); ++i) list->SetColumnWidth(int(i), widths[i]);
    // The list view puts its scroll bars right for the new widths only on its next resize:
    // lay it out now, and its scroll bars after (the detailed view scrolls sideways).
    list->doItemsLayout();
    list->setHorizontalScrollBarPolicy(list->horizontalScrollBarPolicy());
}

void FillColourRows(ui::CReportList* list, const std::vector<ColourRow>& rows,
                    const std::function<Rgb(std::size_t, int)>& background,
                    const std::function<Rgb(std::size_t, int)>& text) {
    // Painting is held back until every row is in, so a long list is not redrawn cell by cell.
    list->setUpdatesEnabled(false);
    list->DeleteAllItems();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const int row = list->InsertItem(-1, QString());
        for (int c = 0; c < list->columnCount(); ++c) {
            const auto& cells = rows[r].cells;
            // A row may have fewer cells than the list has columns: the rest stay without text but
            // still get their colours.
            if (std::size_t(c) < cells.size())
                list->SetItemText(row, c, QString::fromStdU16String(cells[std::size_t(c)]));
            list->SetCellColors(row, c, ToQColor(background(r, c)), ToQColor(text(r, c)));
        }
    }
    list->setUpdatesEnabled(true);
    if (!rows.empty()) list->scrollToBottom();
}

void ShowBadPeriod() {
    ui::CMessageBox::Show(
        QString::fromUtf16(kBadPeriodMessage.data(), qsizetype(kBadPeriodMessage.size())));
}

void PlaceList(ui::CReportList* list, const QRect& layout, bool enlarged,
               const std::vector<int>& widths) {
    list->setGeometry(ListRect(layout, enlarged));
    // Its frame leaves a device pixel row unpainted when the window is scaled: filled, the list
    // hides the controls it covers to the last pixel.
    list->setAutoFillBackground(true);
    list->raise();
    ApplyWidths(list, widths);
}

QRect ListRect(const QRect& layout, bool enlarged) {
    // Only the top edge moves, so the height grows by the same amount: top 100 and height 200
    // become top 40 and height 260.
    return enlarged ? layout.adjusted(0, -kEnlargeRise, 0, 0) : layout;
}

}  // namespace kov::views
