#pragma once
// The settlement report (428): a settlement month's income, expense and result, its largest
// categories and the reconciliation from the balance carried over to its closing balance,
// each beside its change against the month before. BuildSettleReport computes the eleven
// rows; the screen reads the year and month and draws them.
#include "model/SettleReport.h"
#include "ui_dialog428.h"
#include "views/CReportDlg.h"

namespace kov {

class CLedgerApp;

class CSettleReportDlg : public CReportDlg<Ui::Dialog428> {
    Q_OBJECT
public:
    // Control ids of the dialog resource; the tests reach the controls by these.
    static constexpr int kPeriodText = 1151;
    static constexpr int kYearCombo = 1152;
    static constexpr int kMonthCombo = 1153;
    static constexpr int kQueryButton = 1154;
    static constexpr int kRowList = 1048;

    static constexpr int kDialogId = 428;
    static constexpr int kOwnCommand = kCmdSettleReport;

    explicit CSettleReportDlg(CLedgerApp& app, QWidget* parent = nullptr);

    // The report the list shows.
    const SettleReport& report() const { return report_; }

protected:
    void OnInitDialog() override;
    // 조회: the report of the chosen year and month.
    void query() override;

private:
    void showReport(const SettleMonth& month);

    CLedgerApp& app_;
    SettleReport report_;
};

}  // namespace kov
