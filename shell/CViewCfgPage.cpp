#include "shell/CViewCfgPage.h"

#include <QSignalBlocker>

#include "core/CLedgerApp.h"

namespace kov {

namespace {

constexpr int kUnpaidTo = 1130;
constexpr int kUnpaidFrom = 1132;

const QStringList kSummaryLines = {QStringLiteral("이번달 총수입"), QStringLiteral("이번달 총지출"),
                                   QStringLiteral("현재 총잔액"), QStringLiteral("현재 총자산"),
                                   QStringLiteral("월말 예상잔액")};
const QStringList kBillingMonths = {QStringLiteral("금월"), QStringLiteral("익월"),
                                    QStringLiteral("익익월")};

}  // namespace

CViewCfgPage::CViewCfgPage()
    : CSettingsPage(250, QStringLiteral("보기1"), QStringLiteral("새로 기입 보기 설정")) {}

void CViewCfgPage::OnInitDialog() {
    const Settings& settings = TheApp().settings;
    // Filled quietly: the from/to rule must not see the half-filled pair.
    const QSignalBlocker from(form.id1132), to(form.id1130);
    form.id1128->addItems(kSummaryLines);
    form.id1129->addItems(kSummaryLines);
    form.id1132->addItems(kBillingMonths);
    form.id1130->addItems(kBillingMonths);
    form.id1128->setCurrentIndex(settings.viewNewLine1);
    form.id1129->setCurrentIndex(settings.viewNewLine2);
    form.id1132->setCurrentIndex(settings.viewUnpaid1);
    form.id1130->setCurrentIndex(settings.viewUnpaid2);
    form.id1023->setChecked(settings.viewLastMonthCard != 0);
}

void CViewCfgPage::OnSelChange(int id) {
    if (id == kUnpaidFrom) unpaidFromChanged();
    if (id == kUnpaidTo) unpaidToChanged();
}

// The period always runs from its first month to a month not before it.
void CViewCfgPage::unpaidFromChanged() {
    const int to = form.id1130->currentIndex();
    if (to >= 0 && form.id1132->currentIndex() > to) form.id1132->setCurrentIndex(to);
}

void CViewCfgPage::unpaidToChanged() {
    const int from = form.id1132->currentIndex();
    if (form.id1130->currentIndex() < from) form.id1130->setCurrentIndex(from);
}

void CViewCfgPage::OnSheetClosing() {
    CLedgerApp& app = TheApp();
    Settings& settings = app.settings;
    SettingsStore& store = app.settingsStore();
    store.WriteNumber(u"ViewNewLine1", ChosenIndex(form.id1128, settings.viewNewLine1),
                      settings.viewNewLine1);
    store.WriteNumber(u"ViewNewLine2", ChosenIndex(form.id1129, settings.viewNewLine2),
                      settings.viewNewLine2);
    store.WriteNumber(u"ViewUnpaid1", ChosenIndex(form.id1132, settings.viewUnpaid1),
                      settings.viewUnpaid1);
    store.WriteNumber(u"ViewUnpaid2", ChosenIndex(form.id1130, settings.viewUnpaid2),
                      settings.viewUnpaid2);
    store.WriteNumber(u"ViewLastMonthCard", form.id1023->isChecked() ? 1 : 0,
                      settings.viewLastMonthCard);
}

}  // namespace kov
