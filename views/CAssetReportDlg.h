#pragma once
// The asset report (425): the wallet and every account at a date with its change over a week,
// a month or a quarter, the totals, and the card payments still due to the period's end. What
// it shows is computed by BuildAssetReport; the screen reads its date and period and draws the
// three lists.
#include <array>

#include "model/AssetReport.h"
#include "ui_dialog425.h"
#include "views/CReportDlg.h"

namespace kov {

class CLedgerApp;

class CAssetReportDlg : public CReportDlg<Ui::Dialog425> {
    Q_OBJECT
public:
    // Control ids of the dialog resource; the tests reach the controls by these.
    static constexpr int kDateField = 1141;
    static constexpr int kPeriodCombo = 1006;
    static constexpr int kQueryButton = 1140;
    static constexpr int kBalanceList = 1048;
    static constexpr int kTotalList = 1054;
    static constexpr int kForecastList = 1142;
    // The image list of the three lists: wallet, eight account icons, increase, decrease.
    static constexpr std::array<int, 11> kIcons = {285, 278, 396, 397, 398, 399,
                                                   400, 401, 402, 427, 428};

    static constexpr int kDialogId = 425;
    static constexpr int kOwnCommand = kCmdAssetReport;

    explicit CAssetReportDlg(CLedgerApp& app, QWidget* parent = nullptr);

    // The report the lists show.
    const AssetReport& report() const { return report_; }

protected:
    void OnInitDialog() override;
    // 조회: the report for the typed date and the chosen period.
    void query() override;

private:
    void showReport(const Date& date, AssetPeriod period);

    CLedgerApp& app_;
    AssetReport report_;
};

}  // namespace kov
