#include "registers/CCardRegPage.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <algorithm>
#include <initializer_list>

#include "core/CLedgerApp.h"
#include "registers/PageSupport.h"
#include "ui/CMessageBox.h"
#include "ui/Resources.h"

namespace kov {

namespace {

constexpr int kCardIcons[] = {272, 403, 404, 405, 406, 407, 408, 409};
constexpr int kDayCount = 30;  // "1" .. "29", then "말" for the month end
constexpr int kCheckCard = 1;  // index of "체크" in 유형

// Selects index without the notice a user's choice gives (no proposing of periods then).
void Select(QComboBox* combo, int index) {
    const QSignalBlocker quiet(combo);
    combo->setCurrentIndex(index);
}

}  // namespace

CCardRegPage::CCardRegPage(CLedgerApp& app)
    : CFormPage(186, QStringLiteral("카드"), QStringLiteral("카드 정보")), app_(app) {}

void CCardRegPage::OnInitDialog() {
    ui::CReportList* list = form.id1060;
    list->InsertColumn(0, QStringLiteral("카드"), 102);
    list->ShowHeaders(true);
    list->SetGridLines(true);
    connect(list, &ui::CReportList::rowChanged, this, [this](int row) { rowChosen(row); });
    fillList();

    QStringList days;
    for (int day = 1; day < kDayCount; ++day) days << QString::number(day);
    days << QStringLiteral("말");
    for (QComboBox* combo : {form.id1059, form.id1087, form.id1088, form.id1058, form.id1061}) {
        const QSignalBlocker quiet(combo);
        combo->addItems(days);
    }
    {
        const QSignalBlocker quiet(form.id1086);
        for (const PbkRecord& account : app_.accounts)
            form.id1086->addItem(ToQString(GetText(account.name)));
        form.id1086->setCurrentIndex(0);
    }
    {
        const QSignalBlocker quiet(form.id1007);
        form.id1007->addItems({QStringLiteral("신용"), QStringLiteral("체크")});
        form.id1007->setCurrentIndex(0);
    }

    cardCompanies = CardCompanies();
    const CardCompany& first = cardCompanies.front();
    {
        const QSignalBlocker quiet(form.id1020);
        for (const CardCompany& company : cardCompanies)
            form.id1020->addItem(ToQString(company.name));
        form.id1020->setCurrentIndex(0);
    }
    {
        const QSignalBlocker quiet(form.id1039);
        for (std::u16string_view grade : first.grades) form.id1039->addItem(ToQString(grade));
        form.id1039->setCurrentIndex(0);
    }
    const CompanyPeriod& period = first.periods.front();
    Select(form.id1059, period.payDay - 1);
    showPeriods(period.useFrom, period.useTo, period.cashFrom, period.cashTo);
}

void CCardRegPage::fillList() {
    ui::CReportList* list = form.id1060;
    rowNames_.clear();
    list->DeleteAllItems();
    for (const CrdRecord& card : app_.cards) {
        std::u16string name = GetText(card.name);
        if (!rowNames_.empty() && rowNames_.back() == name) continue;
        rowNames_.push_back(std::move(name));
    }
    for (std::size_t row = 0; row < rowNames_.size(); ++row) {
        list->InsertItem(int(row), QStringLiteral(" ") + ToQString(rowNames_[row]),
                         ui::Icon(kCardIcons[row % 8]));
    }
    list->SetColumnWidth(0, list->ItemCount() < 6 ? 102 : 90);
}

void CCardRegPage::rowChosen(int row) {
    if (row < 0 || row >= int(rowNames_.size())) return;
    const CrdRecord* card = nullptr;
    for (const CrdRecord& c : app_.cards) {
        if (GetText(c.name) == rowNames_[std::size_t(row)]) card = &c;  // the last one counts
    }
    if (!card) return;

    form.id1085->setText(ToQString(GetText(card->name)));
    Select(form.id1059, card->payDay - 1);
    Select(form.id1007, card->cardType);
    const int account = form.id1086->findText(ToQString(GetText(card->account)), Qt::MatchExactly);
    if (account >= 0) Select(form.id1086, account);

    const std::u16string companyName = GetText(card->company);
    const auto company = std::find_if(cardCompanies.begin(), cardCompanies.end(),
                                      [&](const CardCompany& c) { return c.name == companyName; });
    if (company != cardCompanies.end()) {
        Select(form.id1020, int(company - cardCompanies.begin()));
        const std::u16string grade = GetText(card->grade);
        const auto& grades = company->grades;
        const auto found = std::find(grades.begin(), grades.end(), grade);
        if (found != grades.end()) Select(form.id1039, int(found - grades.begin()));
    }
    showPeriods(card->useFrom, card->useTo, card->cashFrom, card->cashTo);
    kindChanged();
}

// A check card has no payment of its own: its payment day, company and periods do not apply.
void CCardRegPage::kindChanged() {
    const bool credit = form.id1007->currentIndex() != kCheckCard;
    for (QComboBox* combo : {form.id1059, form.id1020, form.id1039, form.id1058, form.id1061,
                             form.id1087, form.id1088}) {
        combo->setEnabled(credit);
    }
}

void CCardRegPage::proposePeriods() {
    CrdRecord proposed = MakeCrdRecord();
    const int result = ProposePeriods(ToU16(form.id1020->currentText()),
                                      form.id1059->currentIndex() + 1, proposed);
    if (ShowRegisterFailure(result)) return;
    showPeriods(proposed.useFrom, proposed.useTo, proposed.cashFrom, proposed.cashTo);
}

void CCardRegPage::showPeriods(int useFrom, int useTo, int cashFrom, int cashTo) {
    Select(form.id1058, useFrom - 1);
    Select(form.id1061, useTo - 1);
    Select(form.id1087, cashFrom - 1);
    Select(form.id1088, cashTo - 1);
}

CrdRecord CCardRegPage::readForm() const {
    CrdRecord card = MakeCrdRecord();
    card.cardType = form.id1007->currentIndex() == kCheckCard ? 1 : 0;
    card.payDay = std::uint8_t(form.id1059->currentIndex() + 1);
    SetText(card.company, ToU16(form.id1020->currentText()));
    SetText(card.grade, ToU16(form.id1039->currentText()));
    SetText(card.account, ToU16(form.id1086->currentText()));
    card.useFrom = std::uint8_t(form.id1058->currentIndex() + 1);
    card.useTo = std::uint8_t(form.id1061->currentIndex() + 1);
    card.cashFrom = std::uint8_t(form.id1087->currentIndex() + 1);
    card.cashTo = std::uint8_t(form.id1088->currentIndex() + 1);
    return card;
}

void CCardRegPage::registerCard() {
    const std::u16string name = ToU16(form.id1085->text());
    const int result = RegisterCard(app_, name, readForm());
    if (ShowRegisterFailure(result, ToU16(QString::number(kCardNameMax)))) return;
    fillList();
    modified = true;
}

void CCardRegPage::deleteCard() {
    const QString name = form.id1085->text();
    if (name.isEmpty()) {
        ShowRegisterFailure(kCardNameEmpty);
        return;
    }
    if (!ui::CMessageBox::Ask(QStringLiteral("카드(%1)를 삭제하시겠습니까?").arg(name))) return;
    DeleteCard(app_, ToU16(name));
    fillList();
    modified = true;  // also when no card had the name: the sheet rewrites the file all the same
}

void CCardRegPage::OnCommand(int id) {
    switch (id) {
        case 1091:
            registerCard();
            break;
        case 1089:
            deleteCard();
            break;
        default:
            CFormPage::OnCommand(id);
    }
}

void CCardRegPage::OnSelChange(int id) {
    if (id == 1007) kindChanged();
    if (id == 1020 || id == 1059) proposePeriods();
}

}  // namespace kov
