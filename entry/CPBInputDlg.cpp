#include "entry/CPBInputDlg.h"

#include "entry/CCardPayDlg.h"
#include "entry/EntryHost.h"
#include "fields/CAmountEdit.h"
#include "fields/CDateEdit.h"
#include "model/EntryForms.h"
#include "model/NewEntryTotals.h"

namespace kov {

namespace {

constexpr int kDeposit = 0;
constexpr int kWithdrawal = 1;
constexpr int kTransfer = 2;

int LastIndexOf(const QComboBox* combo, const std::u16string& text) {
    const QString wanted = QString::fromStdU16String(text);
    int found = -1;
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i) == wanted) found = i;
    return found;
}

}  // namespace

CPBInputDlg::CPBInputDlg(EntryHost& host, QWidget* parent)
    : CEntryFormPage(kDialogId, kAccount, host, parent) {
    // The fee's keypad opens on the left, clear of the field.
    form.id1017->keypadSide = 1;
    LimitText(form.id1045, 32);
    watchDateField();
    form.id1045->clear();
}

const std::vector<std::u16string>& CPBInputDlg::categories(int kindIndex) const {
    const CLedgerApp& app = TheApp();
    switch (kindIndex) {
        case kDeposit:
            return app.depositCategories;
        case kTransfer:
            return app.transferCategories;
        default:
            return app.withdrawCategories;
    }
}

void CPBInputDlg::resetPage() {
    CLedgerApp& app = TheApp();
    form.id1004->setEnabled(true);
    form.id1004->setDate(app.Today());
    form.id1004->refresh();
    {
        const QSignalBlocker block(form.id1038);
        FillCombo(form.id1038, std::vector<std::u16string>{u"입금", u"출금", u"이체"});
        form.id1038->setCurrentIndex(kWithdrawal);
    }
    {
        const QSignalBlocker block(form.id1039);
        FillCombo(form.id1039, app.withdrawCategories);
        form.id1039->setCurrentIndex(0);
    }
    for (QComboBox* accounts : {form.id1019, form.id1020}) {
        accounts->clear();
        for (const PbkRecord& a : app.accounts)
            accounts->addItem(QString::fromStdU16String(GetText(a.name)));
        accounts->setCurrentIndex(app.accounts.empty() ? -1 : 0);
        accounts->setEnabled(!app.accounts.empty());
    }
    form.id1017->setValue(0);
    form.id1017->clear();
    form.id1045->setEditText({});
    form.id1040->setValue(0);
    form.id1040->clear();
    form.id1042->setText(QStringLiteral("출금"));
    form.id1042->show();
    form.id1043->show();
    form.id1045->show();
    form.id1044->hide();
    form.id1051->hide();
    form.id1019->hide();
    categoryChanged();
}

void CPBInputDlg::kindChanged() {
    const int kind = form.id1038->currentIndex();
    const bool transfer = kind == kTransfer;
    form.id1042->setText(kind == kDeposit ? QStringLiteral("입금") : QStringLiteral("출금"));
    form.id1043->setVisible(!transfer);
    if (transfer) form.id1045->setEditText({});
    form.id1045->setVisible(!transfer);
    form.id1044->setVisible(transfer);
    form.id1051->setVisible(transfer);
    form.id1019->setVisible(transfer);
    {
        const QSignalBlocker block(form.id1039);
        FillCombo(form.id1039, categories(kind));
        form.id1039->setCurrentIndex(0);
    }
    categoryChanged();
}

void CPBInputDlg::categoryChanged() { FillMemos(form.id1045, ComboText(form.id1039)); }

int CPBInputDlg::buildRecord() {
    AccountForm account;
    account.dateText = form.id1004->text().toStdU16String();
    account.kindIndex = form.id1038->currentIndex();
    account.categoryIndex = form.id1039->currentIndex();
    account.category = ComboText(form.id1039);
    account.account = ComboText(form.id1020);
    account.toAccount = ComboText(form.id1019);
    account.memo = ComboText(form.id1045);
    account.fee = form.id1017->value();
    account.amount = form.id1040->value();
    if (!host_.modifyMode) record_ = MakeDatRecord();
    return BuildAccountRecord(TheApp(), account, record_);
}

void CPBInputDlg::loadEntry(const DatRecord& record) {
    form.id1004->setDate(EntryDate(record));
    form.id1004->refresh();
    {
        const QSignalBlocker block(form.id1038);
        form.id1038->setCurrentIndex(record.subKind);
    }
    kindChanged();
    // Only deposits, withdrawals and transfers have a form to show.
    if (record.subKind > kTransfer) return;
    {
        const QSignalBlocker block(form.id1039);
        form.id1039->setCurrentIndex(
            std::max(0, LastIndexOf(form.id1039, GetText(record.category))));
    }
    categoryChanged();
    form.id1020->setCurrentIndex(std::max(0, LastIndexOf(form.id1020, GetText(record.account))));
    form.id1019->setCurrentIndex(std::max(0, LastIndexOf(form.id1019, GetText(record.toAccount))));
    SetComboText(form.id1045, GetText(record.memo));
    form.id1017->setValue(record.fee);
    form.id1017->refresh();
    form.id1040->setValue(record.amount);
    form.id1040->refresh();
    record_ = record;
    form.id1038->setFocus(Qt::OtherFocusReason);
    form.id1004->setEnabled(false);
}

void CPBInputDlg::payCards() {
    const CLedgerApp& app = TheApp();
    // Paying cards shows what is owed: not before the password when one is asked.
    if (!NewEntryTotals::Hidden(app)) {
        CCardPayDlg dialog(host_);
        dialog.DoModal();
    }
    form.id1135->setFocus(Qt::OtherFocusReason);
}

void CPBInputDlg::OnCommand(int id) {
    if (id == 1041)
        registerEntry();
    else if (id == 1135)
        payCards();
    else
        CEntryFormPage::OnCommand(id);
}

void CPBInputDlg::OnSelChange(int id) {
    if (id == 1038)
        kindChanged();
    else if (id == 1039)
        categoryChanged();
}

}  // namespace kov
