#pragma once
// The report-style list view: columns with widths and alignment, a small icon per row and per
// cell, full-row selection, grid lines, a colour per cell, optional headers.
#include <QColor>
#include <QIcon>
#include <QTableWidget>

namespace kov::ui {

class CReportList : public QTableWidget {
    Q_OBJECT
public:
    explicit CReportList(QWidget* parent = nullptr);

    int InsertColumn(int column, const QString& header, int width,
                     Qt::Alignment align = Qt::AlignLeft);
    void SetColumnWidth(int column, int width);
    int ColumnWidth(int column) const;
    void ShowHeaders(bool shown);
    void SetGridLines(bool on);
    void SetRowHeight(int pixels);

    // Rows: inserted at row (or appended with -1); returns the row.
    int InsertItem(int row, const QString& text, const QIcon& icon = {});
    void SetItemText(int row, int column, const QString& text);
    QString ItemText(int row, int column) const;
    void SetItemIcon(int row, int column, const QIcon& icon);
    void SetCellColors(int row, int column, const QColor& background, const QColor& text);
    QColor CellBackground(int row, int column) const;
    QColor CellTextColor(int row, int column) const;
    void DeleteItem(int row);
    void DeleteAllItems();
    int ItemCount() const { return rowCount(); }
    int SelectedRow() const;  // -1 when none
    void SelectRow(int row);

signals:
    // A row was tapped or its selection changed (the page's "row state changed" notice).
    void rowChanged(int row);
    // A long press or right click on a row (the context menu gesture).
    void rowMenuRequested(int row, const QPoint& globalPos);
};

}  // namespace kov::ui
