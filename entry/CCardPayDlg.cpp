/*
 * Books the payment of one card bill. OnInitDialog takes the payable items from the billing and
 * lists them in the order of items_, so the selected row is also the index into items_. The
 * charged amount starts as the bill, and the fee field shows how far the user's figure departs
 * from it. registerPayment checks the form, then adds a withdrawal for the bill and a second one
 * for a fee other than 0, and closes the dialog.
 */
#include "entry/CCardPayDlg.h"

#include <QEvent>
#include <QKeyEvent>
#include <algorithm>

#include "core/CLedgerApp.h"
#include "core/Records.h"
#include "entry/EntryHost.h"
#include "ui/CMessageBox.h"

namespace kov {

namespace {}  // namespace

CCardPayDlg::CCardPayDlg(EntryHost& host, CLedgerApp& app, QWidget* parent)
    : CFormDialog(kDialogId, parent), host_(host), app_(app) {
    SetCaption(QStringLiteral("카드 결제"));
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(200, 200, 200));
    setPalette(grey);
}

void CCardPayDlg::OnInitDialog() {
    items_ = CardPayItems(app_.billing);
    QComboBox* payments = Control<QComboBox>(kPaymentList);
    for (const CardPayItem& item : items_) payments->addItem(QString::fromStdU16String(item.text));
    if (items_.empty()) {
        payments->setPlaceholderText(QStringLiteral("결제 내역이 없습니다"));
        payments->setCurrentIndex(-1);
        payments->setEnabled(false);
    } else {
        payments->setCurrentIndex(0);
    }
    CDateEdit* date = Control<CDateEdit>(kDateField);
    date->setDate(app_.Today());
    date->refresh();
    // Called directly, so that the amounts are also set when no selection change was signalled, as
    // with an empty list.
    itemChanged();
}

// Puts the charged amount back to the selected bill, dropping what was typed for another one. With
// no row selected both fields become 0.
void CCardPayDlg::itemChanged() {
    const int index = Control<QComboBox>(kPaymentList)->currentIndex();
    CAmountEdit* charged = Control<CAmountEdit>(kChargedField);
    charged->setValue(index >= 0 ? items_[static_cast<std::size_t>(index)].amount : 0);
    charged->refresh();
    CAmountEdit* fee = Control<CAmountEdit>(kFeeField);
    fee->setValue(0);
    fee->refresh();
}

// The fee is charged minus billed and may be negative: a bill of 50,000 charged as 50,700 gives
// 700, charged as 49,000 it gives -1,000.
void CCardPayDlg::updateFee() {
    const int index = Control<QComboBox>(kPaymentList)->currentIndex();
    const std::int32_t computed = index >= 0 ? items_[static_cast<std::size_t>(index)].amount : 0;
    CAmountEdit* fee = Control<CAmountEdit>(kFeeField);
    fee->setValue(Control<CAmountEdit>(kChargedField)->value() - computed);
    fee->refresh();
}

bool CCardPayDlg::addEntry(const DatRecord& entry) {
    const AddedEntry added = app_.AddEntry(entry);
    if (added != 0) return false;
    // The totals and the list follow only once the ledger has accepted the entry, so they do not
    // count a refused one.
    host_.applyToTotals(entry, false);
    host_.showAddedEntry(added.node);
    return true;
}

// Every check comes before the first addEntry, so a form rejected here leaves the ledger
// untouched.
void CCardPayDlg::registerPayment() {
    const CLedgerApp& app = app_;
    QComboBox* payments = Control<QComboBox>(kPaymentList);
    if (payments->count() == 0) {
        ui::CMessageBox::Show(QStringLiteral("카드 결제할 내역이 없습니다"));
        return;
    }
    CDateEdit* dateField = Control<CDateEdit>(kDateField);
    Date date = dateField->date();
    // Typing does not change the field's date, so the text itself is parsed here.
    if (app.ParseDate(dateField->text().toStdU16String(), date) < 0) {
        ui::CMessageBox::Show(QStringLiteral("일자 입력이 잘못되었습니다"));
        return;
    }
    const CardPayItem& item = items_[static_cast<std::size_t>(payments->currentIndex())];
    // The billing item carries only the card's name here; the account to draw on comes from the
    // registered card of that name.
    const auto card = std::find_if(app.cards.begin(), app.cards.end(), [&](const CrdRecord& c) {
        return GetText(c.name) == item.card;
    });
    if (card == app.cards.end()) {
        ui::CMessageBox::Show(QStringLiteral("카드 결제 통장이 잘못되었습니다"));
        return;
    }
    // The fee as the charged amount now stands, also when 등록 is reached without leaving it.
    updateFee();

    DatRecord entry = MakeDatRecord();
    entry.year = date.year;
    entry.month = date.month;
    entry.day = date.day;
    entry.kind = kAccount;
    entry.subKind = account::kWithdrawal;
    SetText(entry.account, GetText(card->account));
    SetText(entry.category, u"카드결제");
    SetText(entry.memo, item.card + u" 결제");
    entry.fee = 0;
    // The bill as computed; what more or less was charged is the card fee entry, so that the
    // account loses what was charged and no more.
    entry.amount = item.amount;
    // When the bill is refused no fee entry is made, and the dialog stays open.
    if (!addEntry(entry)) return;

    // The same record is used again, so date, account and withdrawal kind carry over. A bill of
    // 50,000 charged as 50,700 gives entries of 50,000 and 700.
    if (const std::int32_t fee = Control<CAmountEdit>(kFeeField)->value(); fee != 0) {
        SetText(entry.category, u"카드수수료");
        SetText(entry.memo, item.card + u" 수수료");
        entry.amount = fee;
        if (!addEntry(entry)) return;
    }
    EndDialog(IDOK);
}

bool CCardPayDlg::PreTranslateKey(QKeyEvent* event) { return HandleFormKeys(event); }

void CCardPayDlg::OnCommand(int id) {
    if (id == kRegisterButton)
        registerPayment();
    else
        CFormDialog::OnCommand(id);
}

void CCardPayDlg::OnSelChange(int id) {
    if (id == kPaymentList) itemChanged();
}

bool CCardPayDlg::eventFilter(QObject* watched, QEvent* event) {
    // The fee is brought up to date when the focus enters or leaves the charged field, not at each
    // digit.
    if ((event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) &&
        watched == Item(kChargedField))
        updateFee();
    return CFormDialog::eventFilter(watched, event);
}

}  // namespace kov
