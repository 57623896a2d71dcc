#pragma once
// The category page "분류" of the personal-information sheet: every income and expense
// category in one colour-coded grid (income blue, expense pink), with adding, deleting and
// restoring the defaults. Each change is written when it is made.
#include "ui/CPropertySheet.h"
#include "ui_dialog188.h"

namespace kov {

class CLedgerApp;

class CGroupRegPage : public ui::CFormPage<Ui::Dialog188> {
    Q_OBJECT
public:
    // Control ids of the dialog resource; the tests reach the controls by these.
    static constexpr int kGroupList = 1006;
    static constexpr int kNameField = 1080;
    static constexpr int kDeleteButton = 1081;
    static constexpr int kRegisterButton = 1082;
    static constexpr int kRestoreButton = 1083;
    static constexpr int kCategoryGrid = 1105;

    explicit CGroupRegPage(CLedgerApp& app);

    // Where category number n stands in the grid: row n mod 10, visible column n div 10 + 1.
    static int RowOf(int number) { return number % 10; }
    static int ColumnOf(int number) { return number / 10 + 1; }
    // The number of the cell at row, column (-1 for the hidden column).
    static int NumberAt(int row, int column) { return column < 1 ? -1 : (column - 1) * 10 + row; }

protected:
    void OnInitDialog() override;
    bool PreTranslateKey(QKeyEvent* event) override;
    void OnCommand(int id) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillGrid();
    // A pen-down on the grid: false when it lands outside the numbered cells (ignored).
    bool cellTapped(const QPoint& pos);
    void registerCategory();
    void deleteCategory();
    void restoreDefaults();

    CLedgerApp& app_;
    int incomeCount_ = 0;              // I at the last fill
    int count_ = 0;                    // N at the last fill
    QWidget* gridViewport_ = nullptr;  // the grid's, once the page is made
    bool ignoringTap_ = false;
};

}  // namespace kov
