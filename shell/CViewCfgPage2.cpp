#include "shell/CViewCfgPage2.h"

#include "core/CLedgerApp.h"

namespace kov {

namespace {

constexpr int kSettleDays = 29;  // "1일" .. "29일", then "말일" (30)

template <std::size_t N>
void FillScales(QComboBox* combo, const std::array<std::int32_t, N>& scales) {
    for (const std::int32_t value : scales) combo->addItem(ScaleText(value));
}

}  // namespace

QString ScaleText(std::int32_t value) {
    if (value >= 10000000) return QStringLiteral("%1천만").arg(value / 10000000);
    if (value >= 1000000) return QStringLiteral("%1백만").arg(value / 1000000);
    if (value < 100000) return QStringLiteral("%1만").arg(value / 10000);
    return QStringLiteral("%1십만").arg(value / 100000);
}

CViewCfgPage2::CViewCfgPage2()
    : CSettingsPage(423, QStringLiteral("보기2"), QStringLiteral("표/그래프 보기 설정")) {}

void CViewCfgPage2::OnInitDialog() {
    const Settings& settings = TheApp().settings;
    form.id1127->setChecked(settings.viewIcon != 0);
    form.id1131->setChecked(settings.viewColorExpense != 0);
    FillScales(form.id1125, kMonthScales);
    FillScales(form.id1126, kYearScales);
    for (int day = 1; day <= kSettleDays; ++day)
        form.id1128->addItem(QStringLiteral("%1일").arg(day));
    form.id1128->addItem(QStringLiteral("말일"));
    form.id1125->setCurrentIndex(settings.viewMonthLevel);
    form.id1126->setCurrentIndex(settings.viewYearLevel);
    form.id1128->setCurrentIndex(settings.viewSettleStartDay - 1);
}

void CViewCfgPage2::OnSheetClosing() {
    CLedgerApp& app = TheApp();
    Settings& settings = app.settings;
    SettingsStore& store = app.settingsStore();
    store.WriteNumber(u"ViewMonthLevel", ChosenIndex(form.id1125, settings.viewMonthLevel),
                      settings.viewMonthLevel);
    store.WriteNumber(u"ViewYearLevel", ChosenIndex(form.id1126, settings.viewYearLevel),
                      settings.viewYearLevel);
    store.WriteNumber(u"ViewSettleStartDay",
                      ChosenIndex(form.id1128, settings.viewSettleStartDay - 1) + 1,
                      settings.viewSettleStartDay);
    store.WriteNumber(u"ViewIcon", form.id1127->isChecked() ? 1 : 0, settings.viewIcon);
    store.WriteNumber(u"ViewColorExpense", form.id1131->isChecked() ? 1 : 0,
                      settings.viewColorExpense);
}

}  // namespace kov
