#pragma once
// The view page "보기2": icons and expense colours of the basic view, the default Y scales of
// the monthly and yearly graphs, and the first day of the settlement report's month.
#include <QString>
#include <array>
#include <cstdint>

#include "core/CLedgerApp.h"
#include "model/PeriodGraph.h"
#include "settings/screens/CSettingsPage.h"
#include "ui_dialog423.h"

namespace kov {

// The scales are the graphs' own (kMonthScales, kYearScales in model/PeriodGraph.h).
// A scale value in Korean units: 1만, 2십만, 5백만, 2천만.
QString ScaleText(std::int64_t value);

class CViewCfgPage2 : public CSettingsPage<Ui::Dialog423> {
    Q_OBJECT
public:
    // Control ids of the dialog resource; the tests reach the controls by these.
    static constexpr int kMonthScale = 1125;
    static constexpr int kYearScale = 1126;
    static constexpr int kShowIcons = 1127;
    static constexpr int kSettleStartDay = 1128;
    static constexpr int kColourExpenses = 1131;

    explicit CViewCfgPage2(CLedgerApp& app);

protected:
    void OnInitDialog() override;
    void OnSheetClosing() override;

private:
    CLedgerApp& app_;
};

}  // namespace kov
