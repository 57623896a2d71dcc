/*
 * Runs a form in which cards are listed, loaded, registered and deleted. Setup fills the combo
 * boxes, and the list is rebuilt from the application's cards after each successful registration
 * or deletion. Choosing a row loads a card into the controls; registering reads the controls back
 * into a record. Combo positions stand for values, with days counted from 1 and positions from 0.
 * Selections made by the code block the combo's signals, so loading a card does not replace its
 * stored periods with proposed ones.
 */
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

// fillList picks an icon by row % 8, so the number of entries here and that 8 must change
// together.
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
    ui::CReportList* list = Control<ui::CReportList>(kCardList);
    list->InsertColumn(0, QStringLiteral("카드"), 102);
    list->ShowHeaders(true);
    list->SetGridLines(true);
    connect(list, &ui::CReportList::rowChanged, this, [this](int row) { rowChosen(row); });
    fillList();

    QStringList days;
    // "1" to "29" take positions 0 to 28 and "말" takes 29, so position + 1 stores the month end as
    // day 30.
    for (int day = 1; day < kDayCount; ++day) days << QString::number(day);
    days << QStringLiteral("말");
    for (const int id : {kPayDay, kCashFrom, kCashTo, kUseFrom, kUseTo}) {
        QComboBox* combo = Control<QComboBox>(id);
        // Qt selects the first entry when an empty combo box is filled, which would signal a
        // change. A proposal of periods at this point would find the company box still empty.
        const QSignalBlocker quiet(combo);
        combo->addItems(days);
    }
    {
        auto* accounts = Control<QComboBox>(kAccountList);
        const QSignalBlocker quiet(accounts);
        for (const PbkRecord& account : app_.accounts)
            accounts->addItem(ToQString(GetText(account.name)));
        accounts->setCurrentIndex(0);
    }
    {
        auto* types = Control<QComboBox>(kCardType);
        const QSignalBlocker quiet(types);
        types->addItems({QStringLiteral("신용"), QStringLiteral("체크")});
        types->setCurrentIndex(0);
    }

    cardCompanies = CardCompanies();
    // Setup needs at least one company in the table, and that company needs at least one period,
    // because front() has no result for an empty container.
    const CardCompany& first = cardCompanies.front();
    {
        auto* companies = Control<QComboBox>(kCompany);
        const QSignalBlocker quiet(companies);
        for (const CardCompany& company : cardCompanies)
            companies->addItem(ToQString(company.name));
        companies->setCurrentIndex(0);
    }
    {
        auto* grades = Control<QComboBox>(kGrade);
        const QSignalBlocker quiet(grades);
        for (std::u16string_view grade : first.grades) grades->addItem(ToQString(grade));
        grades->setCurrentIndex(0);
    }
    const CompanyPeriod& period = first.periods.front();
    Select(Control<QComboBox>(kPayDay), period.payDay - 1);
    showPeriods(period.useFrom, period.useTo, period.cashFrom, period.cashTo);
}

// rowNames_ translates a row back into a card name, so it is rebuilt together with the list. Only
// neighbouring equal names share a row: cards A, A, B give two rows, while A, B, A give three.
void CCardRegPage::fillList() {
    ui::CReportList* list = Control<ui::CReportList>(kCardList);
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
    // A row outside rowNames_, a negative one included, leaves the form as it stands.
    if (row < 0 || row >= int(rowNames_.size())) return;
    const CrdRecord* card = nullptr;
    for (const CrdRecord& c : app_.cards) {
        if (GetText(c.name) == rowNames_[std::size_t(row)]) card = &c;  // the last one counts
    }
    if (!card) return;

    Control<QLineEdit>(kCardName)->setText(ToQString(GetText(card->name)));
    Select(Control<QComboBox>(kPayDay), card->payDay - 1);
    Select(Control<QComboBox>(kCardType), card->cardType);
    auto* accounts = Control<QComboBox>(kAccountList);
    const int account = accounts->findText(ToQString(GetText(card->account)), Qt::MatchExactly);
    // findText gives -1 for an account that is not among the entries. The box then keeps its
    // selection, where selecting -1 would empty it.
    if (account >= 0) Select(accounts, account);

    const std::u16string companyName = GetText(card->company);
    const auto company = std::find_if(cardCompanies.begin(), cardCompanies.end(),
                                      [&](const CardCompany& c) { return c.name == companyName; });
    if (company != cardCompanies.end()) {
        Select(Control<QComboBox>(kCompany), int(company - cardCompanies.begin()));
        const std::u16string grade = GetText(card->grade);
        const auto& grades = company->grades;
        const auto found = std::find(grades.begin(), grades.end(), grade);
        if (found != grades.end()) Select(Control<QComboBox>(kGrade), int(found - grades.begin()));
    }
    showPeriods(card->useFrom, card->useTo, card->cashFrom, card->cashTo);
    // Select gave no notice of the new card type, so the controls that depend on it are enabled or
    // disabled here.
    kindChanged();
}

// A check card has no payment of its own: its payment day, company and periods do not apply.
void CCardRegPage::kindChanged() {
    // Disabling a box keeps its selection, and readForm reads it all the same, so a check card's
    // record still carries these values.
    const bool credit = Control<QComboBox>(kCardType)->currentIndex() != kCheckCard;
    for (const int id : {kPayDay, kCompany, kGrade, kUseFrom, kUseTo, kCashFrom, kCashTo})
        Control<QComboBox>(id)->setEnabled(credit);
}

// The proposal goes into a scratch record, of which only the four period days are shown; no card
// changes until the form is registered. After a failure the periods on the form stay as they were.
void CCardRegPage::proposePeriods() {
    CrdRecord proposed = MakeCrdRecord();
    const int result = ProposePeriods(ToU16(Control<QComboBox>(kCompany)->currentText()),
                                      Control<QComboBox>(kPayDay)->currentIndex() + 1, proposed);
    if (ShowRegisterFailure(result)) return;
    showPeriods(proposed.useFrom, proposed.useTo, proposed.cashFrom, proposed.cashTo);
}

// Turns days into positions, so day 30 selects position 29, "말". The days must lie within 1 to 30
// to match an entry.
void CCardRegPage::showPeriods(int useFrom, int useTo, int cashFrom, int cashTo) {
    Select(Control<QComboBox>(kUseFrom), useFrom - 1);
    Select(Control<QComboBox>(kUseTo), useTo - 1);
    Select(Control<QComboBox>(kCashFrom), cashFrom - 1);
    Select(Control<QComboBox>(kCashTo), cashTo - 1);
}

// The counterpart of rowChosen: positions become days again by adding 1. A box without a selection
// has position -1 and would give day 0.
CrdRecord CCardRegPage::readForm() const {
    CrdRecord card = MakeCrdRecord();
    card.cardType = Control<QComboBox>(kCardType)->currentIndex() == kCheckCard ? 1 : 0;
    card.payDay = std::uint8_t(Control<QComboBox>(kPayDay)->currentIndex() + 1);
    SetText(card.company, ToU16(Control<QComboBox>(kCompany)->currentText()));
    SetText(card.grade, ToU16(Control<QComboBox>(kGrade)->currentText()));
    SetText(card.account, ToU16(Control<QComboBox>(kAccountList)->currentText()));
    card.useFrom = std::uint8_t(Control<QComboBox>(kUseFrom)->currentIndex() + 1);
    card.useTo = std::uint8_t(Control<QComboBox>(kUseTo)->currentIndex() + 1);
    card.cashFrom = std::uint8_t(Control<QComboBox>(kCashFrom)->currentIndex() + 1);
    card.cashTo = std::uint8_t(Control<QComboBox>(kCashTo)->currentIndex() + 1);
    return card;
}

void CCardRegPage::registerCard() {
    const std::u16string name = ToU16(Control<QLineEdit>(kCardName)->text());
    const int result = RegisterCard(app_, name, readForm());
    // A failure returns before the refill, so the list and the typed values stay in place for
    // another try.
    if (ShowRegisterFailure(result, ToU16(QString::number(kCardNameMax)))) return;
    fillList();
}

// The card to delete is named by the text field, not by the selected row, so a typed name works as
// well. An empty name is reported before the question, so the user is not asked to confirm
// deleting nothing.
void CCardRegPage::deleteCard() {
    const QString name = Control<QLineEdit>(kCardName)->text();
    if (name.isEmpty()) {
        ShowRegisterFailure(kCardNameEmpty);
        return;
    }
    if (!ui::CMessageBox::Ask(QStringLiteral("카드(%1)를 삭제하시겠습니까?").arg(name))) return;
    if (ShowRegisterFailure(DeleteCard(app_, ToU16(name)))) return;
    fillList();
}

void CCardRegPage::OnCommand(int id) {
    switch (id) {
        case kRegisterButton:
            registerCard();
            break;
        case kDeleteButton:
            deleteCard();
            break;
        default:
            // Ids without a case here, kModifyButton among them, are left to the base class.
            CFormPage::OnCommand(id);
    }
}

void CCardRegPage::OnSelChange(int id) {
    if (id == kCardType) kindChanged();
    // A new company or payment day replaces all four period boxes, including values the user set
    // by hand. Changes to the period boxes themselves propose nothing, so the days can be adjusted
    // afterwards.
    if (id == kCompany || id == kPayDay) proposePeriods();
}

}  // namespace kov
