/*
 * Edits five view settings through four combo boxes and a check box. Opening the page fills the
 * controls from the app's settings, and closing the sheet passes the choices to the settings
 * store. In between, a change to either end of the unpaid period pulls that same end back if the
 * two would cross.
 */
#include "shell/CViewCfgPage.h"

#include <QSignalBlocker>

#include "core/CLedgerApp.h"
#include "settings/SettingNames.h"

namespace kov {

namespace {

// A setting holds a position in this list, so reordering the entries would change what saved
// numbers mean.
const QStringList kSummaryLines = {QStringLiteral("이번달 총수입"), QStringLiteral("이번달 총지출"),
                                   QStringLiteral("현재 총잔액"), QStringLiteral("현재 총자산"),
                                   QStringLiteral("월말 예상잔액")};
// Kept in calendar order, because the from/to rule compares positions as if they were months.
const QStringList kBillingMonths = {QStringLiteral("금월"), QStringLiteral("익월"),
                                    QStringLiteral("익익월")};

}  // namespace

CViewCfgPage::CViewCfgPage(CLedgerApp& app)
    : CSettingsPage(250, QStringLiteral("보기1"), QStringLiteral("새로 기입 보기 설정")),
      app_(app) {}

void CViewCfgPage::OnInitDialog() {
    const Settings& settings = app_.settings;
    auto* first = Control<QComboBox>(kFirstLine);
    auto* second = Control<QComboBox>(kSecondLine);
    auto* unpaidFrom = Control<QComboBox>(kUnpaidFrom);
    auto* unpaidTo = Control<QComboBox>(kUnpaidTo);
    // Filled quietly: the from/to rule must not see the half-filled pair.
    const QSignalBlocker from(unpaidFrom), to(unpaidTo);
    first->addItems(kSummaryLines);
    second->addItems(kSummaryLines);
    unpaidFrom->addItems(kBillingMonths);
    unpaidTo->addItems(kBillingMonths);
    // Selected only after the items are in, since an empty combo box has no index to select.
    first->setCurrentIndex(settings.viewNewLine1);
    second->setCurrentIndex(settings.viewNewLine2);
    unpaidFrom->setCurrentIndex(settings.viewUnpaid1);
    unpaidTo->setCurrentIndex(settings.viewUnpaid2);
    Control<QCheckBox>(kPastCardPayments)->setChecked(settings.viewLastMonthCard != 0);
}

void CViewCfgPage::OnSelChange(int id) {
    if (id == kUnpaidFrom) unpaidFromChanged();
    if (id == kUnpaidTo) unpaidToChanged();
}

// The period always runs from its first month to a month not before it.
void CViewCfgPage::unpaidFromChanged() {
    const int to = Control<QComboBox>(kUnpaidTo)->currentIndex();
    auto* from = Control<QComboBox>(kUnpaidFrom);
    // The end just changed gives way: from 2 with to 1 becomes from 1. Without the check on to, an
    // empty choice there (-1) would clear from as well.
    if (to >= 0 && from->currentIndex() > to) from->setCurrentIndex(to);
}

void CViewCfgPage::unpaidToChanged() {
    const int from = Control<QComboBox>(kUnpaidFrom)->currentIndex();
    auto* to = Control<QComboBox>(kUnpaidTo);
    // No check for an empty from is needed here: the index of to is never below -1.
    if (to->currentIndex() < from) to->setCurrentIndex(from);
}

void CViewCfgPage::OnSheetClosing() {
    Settings& settings = app_.settings;
    SettingsStore& store = app_.settingsStore();
    store.WriteNumber(setting::kViewNewLine1,
                      ChosenIndex(Control<QComboBox>(kFirstLine), settings.viewNewLine1),
                      settings.viewNewLine1);
    store.WriteNumber(setting::kViewNewLine2,
                      ChosenIndex(Control<QComboBox>(kSecondLine), settings.viewNewLine2),
                      settings.viewNewLine2);
    // Both ends are written as they stand, relying on the change handlers to have kept them in
    // order.
    store.WriteNumber(setting::kViewUnpaid1,
                      ChosenIndex(Control<QComboBox>(kUnpaidFrom), settings.viewUnpaid1),
                      settings.viewUnpaid1);
    store.WriteNumber(setting::kViewUnpaid2,
                      ChosenIndex(Control<QComboBox>(kUnpaidTo), settings.viewUnpaid2),
                      settings.viewUnpaid2);
    store.WriteNumber(setting::kViewLastMonthCard,
                      Control<QCheckBox>(kPastCardPayments)->isChecked() ? 1 : 0,
                      settings.viewLastMonthCard);
}

}  // namespace kov
