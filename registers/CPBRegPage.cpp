#include "registers/CPBRegPage.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <limits>

#include "core/CLedgerApp.h"
#include "core/Registers.h"
#include "registers/PageSupport.h"
#include "ui/CMessageBox.h"
#include "ui/Resources.h"

namespace kov {

namespace {

constexpr int kAccountIcons[] = {278, 396, 397, 398, 399, 400, 401, 402};
constexpr int kGeneral = 1;  // index of "일반정산" in 분류

// The settlement panel and its rules.
constexpr int kPanelLeft = 101;
constexpr int kPanelTop = 124;
constexpr int kPanelBottom = 240;
const QColor kPanelColour(255, 235, 177);

const PbkRecord* FindAccount(const CLedgerApp& app, std::u16string_view name) {
    for (const PbkRecord& account : app.accounts)
        if (GetText(account.name) == name) return &account;
    return nullptr;
}

}  // namespace

CPBRegPage::CPBRegPage(CLedgerApp& app)
    : CFormPage(187, QStringLiteral("계좌"), QStringLiteral("계좌 정보")), app_(app) {}

void CPBRegPage::OnInitDialog() {
    ui::CReportList* list = Control<ui::CReportList>(kAccountList);
    list->InsertColumn(0, QStringLiteral("계좌"), 75, Qt::AlignLeft);
    list->InsertColumn(1, QStringLiteral("잔고"), 98, Qt::AlignRight);
    list->InsertColumn(2, QString(), 65, Qt::AlignRight);
    list->ShowHeaders(true);
    // A size smaller than the form's, so that a name of four syllables fits beside its icon
    // in the 75 pixels of the first column.
    list->setFont(ui::ScreenFont(11));
    connect(list, &ui::CReportList::rowChanged, this, [this](int row) { rowChosen(row); });
    Control<QComboBox>(kSettleKind)
        ->addItems({QStringLiteral("초기잔고"), QStringLiteral("일반정산")});
    // A balance, not one entry's amount: it may need more than eight digits.
    Control<CAmountEdit>(kSettleAmount)->limit = std::numeric_limits<std::int32_t>::max();

    fillList();
    resetForm();
}

// The page opens with the focus on 등록 (the sheet focuses the first control on showing).
void CPBRegPage::OnSetActive() {
    if (shown_) return;
    shown_ = true;
    Control<QPushButton>(kRegisterButton)->setFocus(Qt::OtherFocusReason);
}

void CPBRegPage::fillList() {
    ui::CReportList* list = Control<ui::CReportList>(kAccountList);
    list->DeleteAllItems();
    int row = 0;
    for (const PbkRecord& account : app_.accounts) {
        list->InsertItem(row, QStringLiteral(" ") + ToQString(GetText(account.name)),
                         ui::Icon(kAccountIcons[row % 8]));
        list->SetItemText(row, 1, ToQString(FormatAmount(account.balance)));
        list->SetItemText(row, 2, account.inTotal ? QStringLiteral("잔액합산") : QString());
        ++row;
    }
    list->SetColumnWidth(1, list->ItemCount() < 5 ? 98 : 86);
}

void CPBRegPage::resetForm() {
    CDateEdit* date = Control<CDateEdit>(kSettleDate);
    date->setDate(app_.Today());
    date->refresh();
    CAmountEdit* amount = Control<CAmountEdit>(kSettleAmount);
    amount->setValue(0);  // 0, shown as an empty field
    amount->clear();
    Control<QComboBox>(kSettleKind)->setCurrentIndex(0);
    Control<QLineEdit>(kNameField)->clear();
    Control<QCheckBox>(kInTotalCheck)->setChecked(false);
}

void CPBRegPage::rowChosen(int row) {
    // The rows are the accounts in order; a cell's text may not read back as the name.
    if (row < 0 || std::size_t(row) >= app_.accounts.size()) return;
    const PbkRecord& account = *std::next(app_.accounts.begin(), row);
    Control<QLineEdit>(kNameField)->setText(ToQString(GetText(account.name)));
    Control<QCheckBox>(kInTotalCheck)->setChecked(account.inTotal != 0);
}

void CPBRegPage::registerAccount() {
    const int result = RegisterAccount(app_, ToU16(Control<QLineEdit>(kNameField)->text()),
                                       Control<QCheckBox>(kInTotalCheck)->isChecked());
    if (ShowRegisterFailure(result, ToU16(QString::number(kAccountNameMax)))) return;
    fillList();
    resetForm();
}

void CPBRegPage::deleteAccount() {
    const QString name = Control<QLineEdit>(kNameField)->text();
    if (name.isEmpty()) {
        ShowRegisterFailure(kAccountNotChosen);
        return;
    }
    if (!ui::CMessageBox::Ask(QStringLiteral("계좌(%1)를 삭제하시겠습니까?").arg(name))) return;
    const int result = DeleteAccount(app_, ToU16(name));
    if (result == kRegisterReadOnly) return;  // nothing changed, and the ledger said why
    fillList();
    resetForm();
    ShowRegisterFailure(result, ToU16(name));
}

void CPBRegPage::settleAccount() {
    const std::u16string name = ToU16(Control<QLineEdit>(kNameField)->text());
    const std::int32_t target = Control<CAmountEdit>(kSettleAmount)->value();
    if (name.empty()) {
        ShowRegisterFailure(kSettleNameEmpty);
        return;
    }
    // The field may hold typed text: the entry is dated as the field reads.
    CDateEdit* dateField = Control<CDateEdit>(kSettleDate);
    Date date = dateField->date();
    if (app_.ParseDate(ToU16(dateField->text()), date) < 0) {
        ui::CMessageBox::Show(QStringLiteral("일자 입력이 잘못되었습니다"));
        return;
    }
    dateField->setDate(date);
    const SettleKind kind = Control<QComboBox>(kSettleKind)->currentIndex() == kGeneral
                                ? SettleKind::General
                                : SettleKind::Initial;
    if (kind == SettleKind::Initial &&
        !ui::CMessageBox::Ask(QStringLiteral("계좌(%1)를 %2원으로 초기화하겠습니까?")
                                  .arg(ToQString(name), ToQString(FormatAmount(target))))) {
        return;
    }
    const PbkRecord* account = FindAccount(app_, name);
    // Settling to the balance it already has books nothing and keeps the form as typed.
    if (kind == SettleKind::General && account && account->balance == target) return;

    if (ShowRegisterFailure(SettleAccount(app_, name, kind, target, date))) return;
    fillList();
    resetForm();
}

bool CPBRegPage::PreTranslateKey(QKeyEvent* event) {
    const int key = event->key();
    CDateEdit* date = Control<CDateEdit>(kSettleDate);
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && date->hasFocus()) {
        date->moveDays(key == Qt::Key_Up ? 1 : -1);
        return true;
    }
    return CFormPage::PreTranslateKey(event);
}

void CPBRegPage::OnCommand(int id) {
    switch (id) {
        case kRegisterButton:
            registerAccount();
            break;
        case kDeleteButton:
            deleteAccount();
            break;
        case kSettleButton:
            settleAccount();
            break;
        default:
            CFormPage::OnCommand(id);
    }
}

// The settlement controls sit on a panel of their own colour; the page draws its labels
// itself, so that they lie on the panel without a box of their own.
void CPBRegPage::paintEvent(QPaintEvent* event) {
    CFormPage::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(QRect(QPoint(kPanelLeft, kPanelTop), QPoint(width() - 1, kPanelBottom)),
                     kPanelColour);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(0, kPanelTop, width() - 1, kPanelTop);
    painter.drawLine(0, kPanelBottom, width() - 1, kPanelBottom);

    painter.setFont(font());
    for (const QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        painter.drawText(label->geometry(), int(label->alignment()) | Qt::TextWordWrap,
                         label->text());
    }
}

}  // namespace kov
