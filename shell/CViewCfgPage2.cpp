/*
 * Loads the graph scales, settlement start day and two display switches into controls, and passes
 * the choices to the settings store when the sheet closes. Scales are kept as list positions, not
 * amounts, while the start day is kept as a number one above its position.
 */
#include "shell/CViewCfgPage2.h"

#include "core/CLedgerApp.h"
#include "settings/SettingNames.h"

namespace kov {

namespace {

constexpr int kSettleDays = 29;  // "1일" .. "29일", then "말일" (30)

// Adds the scales in array order, so a combo position is also the index into that array.
template <std::size_t N>
void FillScales(QComboBox* combo, const std::array<std::int64_t, N>& scales) {
    for (const std::int64_t value : scales) combo->addItem(ScaleText(value));
}

}  // namespace

// Division drops the remainder, so only whole multiples of a unit read exactly: 200000 gives 2십만,
// but 250000 does too. The 만 test comes before the last return, which is left with 100000 to
// 999999.
QString ScaleText(std::int64_t value) {
    if (value >= 10000000) return QStringLiteral("%1천만").arg(value / 10000000);
    if (value >= 1000000) return QStringLiteral("%1백만").arg(value / 1000000);
    if (value < 100000) return QStringLiteral("%1만").arg(value / 10000);
    return QStringLiteral("%1십만").arg(value / 100000);
}

CViewCfgPage2::CViewCfgPage2(CLedgerApp& app)
    : CSettingsPage(423, QStringLiteral("보기2"), QStringLiteral("표/그래프 보기 설정")),
      app_(app) {}

void CViewCfgPage2::OnInitDialog() {
    const Settings& settings = app_.settings;
    Control<QCheckBox>(kShowIcons)->setChecked(settings.viewIcon != 0);
    Control<QCheckBox>(kColourExpenses)->setChecked(settings.viewColorExpense != 0);
    auto* monthScale = Control<QComboBox>(kMonthScale);
    auto* yearScale = Control<QComboBox>(kYearScale);
    auto* settleDay = Control<QComboBox>(kSettleStartDay);
    FillScales(monthScale, kMonthScales);
    FillScales(yearScale, kYearScales);
    for (int day = 1; day <= kSettleDays; ++day)
        settleDay->addItem(QStringLiteral("%1일").arg(day));
    // Lands at position 29, after the numbered days at 0 to 28, and so stands for the stored value
    // 30.
    settleDay->addItem(QStringLiteral("말일"));
    monthScale->setCurrentIndex(settings.viewMonthLevel);
    yearScale->setCurrentIndex(settings.viewYearLevel);
    // Day 1 selects position 0, and 30 selects the last entry.
    settleDay->setCurrentIndex(settings.viewSettleStartDay - 1);
}

void CViewCfgPage2::OnSheetClosing() {
    Settings& settings = app_.settings;
    SettingsStore& store = app_.settingsStore();
    store.WriteNumber(setting::kViewMonthLevel,
                      ChosenIndex(Control<QComboBox>(kMonthScale), settings.viewMonthLevel),
                      settings.viewMonthLevel);
    store.WriteNumber(setting::kViewYearLevel,
                      ChosenIndex(Control<QComboBox>(kYearScale), settings.viewYearLevel),
                      settings.viewYearLevel);
    // The current day is lowered to a position before it goes to ChosenIndex, so the closing + 1
    // turns either result back into a day: position 4 is written as 5.
    store.WriteNumber(
        setting::kViewSettleStartDay,
        ChosenIndex(Control<QComboBox>(kSettleStartDay), settings.viewSettleStartDay - 1) + 1,
        settings.viewSettleStartDay);
    store.WriteNumber(setting::kViewIcon, Control<QCheckBox>(kShowIcons)->isChecked() ? 1 : 0,
                      settings.viewIcon);
    store.WriteNumber(setting::kViewColorExpense,
                      Control<QCheckBox>(kColourExpenses)->isChecked() ? 1 : 0,
                      settings.viewColorExpense);
}

}  // namespace kov
