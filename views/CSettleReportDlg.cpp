/*
 * Shows the settlement report of one month as a four-column list. Opening the screen and pressing
 * the query button both end in showReport(), which builds the report into report_ and refreshes
 * the period text and the rows from it. The opening month comes from the ledger, later ones from
 * the two combos.
 */
#include "views/CSettleReportDlg.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <array>

#include "core/CLedgerApp.h"
#include "model/ViewRows.h"
#include "ui/CReportList.h"
#include "views/ReportLook.h"

namespace kov {

namespace {

// The list's image list: increase, decrease.
constexpr std::array<int, 2> kIcons = {427, 428};

QString Q(const std::u16string& text) { return QString::fromStdU16String(text); }

}  // namespace

CSettleReportDlg::CSettleReportDlg(CLedgerApp& app, QWidget* parent)
    : CReportDlg(kDialogId, kQueryButton, kOwnCommand, parent), app_(app) {}

void CSettleReportDlg::OnInitDialog() {
    ui::CReportList* list = Control<ui::CReportList>(kRowList);
    // Column 0 is zero wide and gets no text of its own; the visible cells are columns 1 to 3.
    list->InsertColumn(0, QStringLiteral("분류"), 0);
    list->InsertColumn(1, QStringLiteral("분류"), 79);
    list->InsertColumn(2, QStringLiteral("예상금액"), 85, Qt::AlignRight);
    list->InsertColumn(3, QStringLiteral("금액"), 76, Qt::AlignRight);
    SwallowTaps(list);

    const SettleMonth opening = OpeningSettleMonth(app_);
    auto* years = Control<QComboBox>(kYearCombo);
    auto* months = Control<QComboBox>(kMonthCombo);
    {
        // Keeps the combos quiet while they are filled and set to the opening month.
        const QSignalBlocker quietYears(years), quietMonths(months);
        for (const int year : BasicViewYears(app_.Today())) years->addItem(QString::number(year));
        for (int month = 1; month <= 12; ++month) months->addItem(QString::number(month));
        // The opening month is today's or the one before, so its year is always listed.
        years->setCurrentIndex(years->findText(QString::number(opening.year)));
        // The index is one less than the month, December being 11; query() adds the one back.
        months->setCurrentIndex(opening.month - 1);
    }

    // Stands in for the base class's OnInitDialog, which this override does not call by name.
    ShowMenu();
    showReport(opening);
}

void CSettleReportDlg::query() {
    const int year = Control<QComboBox>(kYearCombo)->currentText().toInt();
    const int month = Control<QComboBox>(kMonthCombo)->currentIndex() + 1;
    showReport(SettleMonth{year, month});
}

void CSettleReportDlg::showReport(const SettleMonth& month) {
    // The start day is read from the settings for each report, so a changed setting counts from
    // the next one.
    report_ = BuildSettleReport(app_, month, SettleStartDay(app_.settings.viewSettleStartDay));
    Control<QLabel>(kPeriodText)->setText(Q(report_.periodText));

    ui::CReportList* list = Control<ui::CReportList>(kRowList);
    list->DeleteAllItems();
    const QColor white = ToQColor(kWhite);
    for (const SettleRow& row : report_.rows) {
        const int at = list->InsertItem(-1, QString());
        list->SetItemText(at, 1, Q(row.label));
        list->SetItemText(at, 2, Q(row.change));
        // Index 0 gives the increase icon and 1 the decrease; any other index leaves the cell
        // without one.
        list->SetItemIcon(at, 2, ReportIcon(kIcons, row.icon));
        list->SetItemText(at, 3, Q(row.figure));
        const QColor text = ToQColor(row.text);
        // The first three cells are white; only the figure in column 3 takes the row's own
        // background. The text colour is the same across the row.
        for (int column = 0; column < 3; ++column) list->SetCellColors(at, column, white, text);
        list->SetCellColors(at, 3, ToQColor(row.background), text);
    }
}

}  // namespace kov
