/*
 * Shows the asset report for one date and period in three lists: balances, totals and forecast.
 * Opening the screen and pressing 조회 both end in showReport(), which rebuilds report_ and refills
 * the lists from it, so the lists and report() agree. OnInitDialog() has to create the columns
 * first, because showReport() only sets their texts, colours and widths.
 */
#include "views/CAssetReportDlg.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <array>

#include "core/CLedgerApp.h"
#include "fields/CDateEdit.h"
#include "ui/CMessageBox.h"
#include "ui/CReportList.h"
#include "views/ReportLook.h"

namespace kov {

namespace {

QString Q(const std::u16string& text) { return QString::fromStdU16String(text); }

// Replaces the whole content of a list. The first cell and its icon go in with the new row; the
// other two are set at the index InsertItem returned.
void FillAssetRows(ui::CReportList* list, const std::vector<AssetRow>& rows) {
    list->DeleteAllItems();
    for (const AssetRow& row : rows) {
        const int at = list->InsertItem(-1, Q(row.cells[0]),
                                        ReportIcon(CAssetReportDlg::kIcons, row.icons[0]));
        for (int column = 1; column < 3; ++column) {
            list->SetItemText(at, column, Q(row.cells[std::size_t(column)]));
            list->SetItemIcon(at, column,
                              ReportIcon(CAssetReportDlg::kIcons, row.icons[std::size_t(column)]));
        }
    }
}

}  // namespace

CAssetReportDlg::CAssetReportDlg(CLedgerApp& app, QWidget* parent)
    : CReportDlg(kDialogId, kQueryButton, kOwnCommand, parent), app_(app) {}

void CAssetReportDlg::OnInitDialog() {
    for (const int id : {kBalanceList, kTotalList}) {
        ui::CReportList* list = Control<ui::CReportList>(id);
        list->InsertColumn(0, QStringLiteral("분류"), 79);
        list->InsertColumn(1, QStringLiteral("예상금액"), 85, Qt::AlignRight);
        list->InsertColumn(2, QStringLiteral("금액"), 76, Qt::AlignRight);
        SwallowTaps(list);
    }
    ui::CReportList* forecast = Control<ui::CReportList>(kForecastList);
    // Column 0 stays without text and starts at zero width; the forecast's three cells go into
    // columns 1 to 3.
    forecast->InsertColumn(0, QString(), 0);
    forecast->InsertColumn(1, QString(), 94);
    forecast->InsertColumn(2, QString(), 70, Qt::AlignRight);
    forecast->InsertColumn(3, QString(), 76, Qt::AlignRight);
    SwallowTaps(forecast);

    auto* periods = Control<QComboBox>(kPeriodCombo);
    {
        // Filling the combo and choosing the opening entry would otherwise emit index changes
        // before the first report exists.
        const QSignalBlocker quiet(periods);
        for (const std::u16string_view word : kAssetPeriodWords)
            periods->addItem(QString::fromStdU16String(std::u16string(word)));
        // An entry's index is the AssetPeriod value itself, here and in query(), so
        // kAssetPeriodWords must keep the order of that enum.
        periods->setCurrentIndex(int(kAssetOpeningPeriod));
    }
    const Date today = app_.Today();
    auto* date = Control<CDateEdit>(kDateField);
    date->setDate(today);
    date->refresh();

    ShowMenu();
    // Today needs no parsing, so this goes straight to showReport() instead of through query().
    showReport(today, kAssetOpeningPeriod);
}

void CAssetReportDlg::query() {
    auto* field = Control<CDateEdit>(kDateField);
    Date date = field->date();
    // On a negative result the method returns before showReport(), so the lists keep the previous
    // report.
    if (app_.ParseDate(field->text().toStdU16String(), date) < 0) {
        ui::CMessageBox::Show(QStringLiteral("일자 입력이 잘못되었습니다"));
        field->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Writes the parsed date back, so the field shows the date the report is made for.
    field->setDate(date);
    field->refresh();
    showReport(date, AssetPeriod(Control<QComboBox>(kPeriodCombo)->currentIndex()));
}

void CAssetReportDlg::showReport(const Date& date, AssetPeriod period) {
    report_ = BuildAssetReport(app_, date, period);

    ui::CReportList* balances = Control<ui::CReportList>(kBalanceList);
    ui::CReportList* totals = Control<ui::CReportList>(kTotalList);
    FillAssetRows(balances, report_.balances);
    FillAssetRows(totals, report_.totals);
    // Widths come with each report, so they are set again after every fill; the two lists share
    // one set, which keeps their columns in line.
    for (ui::CReportList* list : {balances, totals}) {
        for (int column = 0; column < 3; ++column)
            list->SetColumnWidth(column, report_.listWidths[std::size_t(column)]);
    }

    ui::CReportList* forecast = Control<ui::CReportList>(kForecastList);
    forecast->DeleteAllItems();
    const QColor background = ToQColor(kForecastBackground);
    const QColor text = ToQColor(kForecastText);
    for (const ForecastRow& row : report_.forecast) {
        const int at = forecast->InsertItem(-1, QString());
        // Shifted by one because column 0 is the blank one: cell 0 goes to column 1, cell 2 to
        // column 3.
        for (int column = 1; column < 4; ++column)
            forecast->SetItemText(at, column, Q(row.cells[std::size_t(column - 1)]));
        for (int column = 0; column < 4; ++column)
            forecast->SetCellColors(at, column, background, text);
    }
    for (int column = 0; column < 4; ++column)
        forecast->SetColumnWidth(column, report_.forecastWidths[std::size_t(column)]);
}

}  // namespace kov
