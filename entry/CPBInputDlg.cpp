/*
 * Fills, reads back and reloads the form of one account entry. resetPage puts it in the state of a
 * fresh withdrawal, loadEntry shows a stored entry, and buildRecord turns what the controls hold
 * into record_. The kind decides the categories and which controls are visible, and the category
 * decides the memo suggestions, so a change runs from kindChanged to categoryChanged. Code that
 * fills the kind or category list itself blocks that combo's signals and makes the follow-up call
 * by hand.
 */
#include "entry/CPBInputDlg.h"

#include "entry/CCardPayDlg.h"
#include "entry/EntryHost.h"
#include "entry/PageFields.h"
#include "fields/CAmountEdit.h"
#include "fields/CDateEdit.h"
#include "model/EntryForms.h"
#include "model/NewEntryTotals.h"

namespace kov {

namespace {

// Scans to the end without stopping at a match, so of equal texts the last one wins: in A, B, A
// the text A gives 2. Without a match the result is -1, which callers must clamp before selecting.
int LastIndexOf(const QComboBox* combo, const std::u16string& text) {
    const QString wanted = QString::fromStdU16String(text);
    int found = -1;
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i) == wanted) found = i;
    return found;
}

}  // namespace

CPBInputDlg::CPBInputDlg(EntryHost& host, CLedgerApp& app, QWidget* parent)
    : CEntryFormPage(kDialogId, kAccount, host, parent), app_(app) {
    // The fee's keypad opens on the left, clear of the field.
    Control<CAmountEdit>(kFeeField)->keypadSide = 1;
    LimitText(Control<QComboBox>(kMemoList), 32);
    watchDateField();
    Control<QComboBox>(kMemoList)->clear();
}

// Refers to the ledger's own list, not a copy. An index of -1, a combo without a selection,
// matches neither case and gets the withdrawal categories.
const std::vector<std::u16string>& CPBInputDlg::categories(int kindIndex) const {
    // 구분 lists the subKinds 입금, 출금, 이체 in their order.
    switch (kindIndex) {
        case account::kDeposit:
            return app_.depositCategories;
        case account::kTransfer:
            return app_.transferCategories;
        default:
            return app_.withdrawCategories;
    }
}

CDateEdit* CPBInputDlg::dateField() const { return Control<CDateEdit>(kDateField); }

int CPBInputDlg::registerButtonId() const { return kRegisterButton; }

void CPBInputDlg::resetPage() {
    ResetDateField(dateField(), app_);
    {
        QComboBox* kinds = Control<QComboBox>(kKindList);
        // Refilling moves the selection. With the signals blocked, kindChanged cannot run in the
        // middle of the reset.
        const QSignalBlocker block(kinds);
        FillCombo(kinds, std::vector<std::u16string>{u"입금", u"출금", u"이체"});
        kinds->setCurrentIndex(account::kWithdrawal);
    }
    {
        QComboBox* list = Control<QComboBox>(kCategoryList);
        const QSignalBlocker block(list);
        FillCombo(list, app_.withdrawCategories);
        list->setCurrentIndex(0);
    }
    // Both lists follow the order of app_.accounts. With no accounts they are left without a
    // selection and disabled.
    for (const int id : {kToAccountList, kAccountList}) {
        QComboBox* accounts = Control<QComboBox>(id);
        accounts->clear();
        for (const PbkRecord& a : app_.accounts)
            accounts->addItem(QString::fromStdU16String(GetText(a.name)));
        accounts->setCurrentIndex(app_.accounts.empty() ? -1 : 0);
        accounts->setEnabled(!app_.accounts.empty());
    }
    for (const int id : {kFeeField, kAmountField}) ResetAmountField(Control<CAmountEdit>(id));
    QComboBox* memos = Control<QComboBox>(kMemoList);
    memos->setEditText({});
    QLabel* accountLabel = Control<QLabel>(kAccountLabel);
    accountLabel->setText(QStringLiteral("출금"));
    accountLabel->show();
    Control<QLabel>(kMemoLabel)->show();
    memos->show();
    Control<QLabel>(kArrowLabel)->hide();
    Control<QLabel>(kToAccountLabel)->hide();
    Control<QComboBox>(kToAccountList)->hide();
    // The category list was filled with its signals blocked, so the memos have to be brought in
    // line here.
    categoryChanged();
}

void CPBInputDlg::kindChanged() {
    const int kind = Control<QComboBox>(kKindList)->currentIndex();
    const bool transfer = kind == account::kTransfer;
    Control<QLabel>(kAccountLabel)
        ->setText(kind == account::kDeposit ? QStringLiteral("입금") : QStringLiteral("출금"));
    Control<QLabel>(kMemoLabel)->setVisible(!transfer);
    QComboBox* memos = Control<QComboBox>(kMemoList);
    // buildRecord reads the memo even while its list is hidden, so text typed for another kind
    // must not stay behind in a transfer.
    if (transfer) memos->setEditText({});
    memos->setVisible(!transfer);
    Control<QLabel>(kArrowLabel)->setVisible(transfer);
    Control<QLabel>(kToAccountLabel)->setVisible(transfer);
    Control<QComboBox>(kToAccountList)->setVisible(transfer);
    {
        QComboBox* list = Control<QComboBox>(kCategoryList);
        const QSignalBlocker block(list);
        FillCombo(list, categories(kind));
        list->setCurrentIndex(0);
    }
    categoryChanged();
}

void CPBInputDlg::categoryChanged() {
    FillMemos(Control<QComboBox>(kMemoList), ComboText(Control<QComboBox>(kCategoryList)));
}

// The result is the code BuildAccountRecord returns; the record itself is left in record_.
int CPBInputDlg::buildRecord() {
    AccountForm account;
    account.dateText = Control<CDateEdit>(kDateField)->text().toStdU16String();
    account.kindIndex = Control<QComboBox>(kKindList)->currentIndex();
    account.categoryIndex = Control<QComboBox>(kCategoryList)->currentIndex();
    account.category = ComboText(Control<QComboBox>(kCategoryList));
    account.account = ComboText(Control<QComboBox>(kAccountList));
    account.toAccount = ComboText(Control<QComboBox>(kToAccountList));
    account.memo = ComboText(Control<QComboBox>(kMemoList));
    account.fee = Control<CAmountEdit>(kFeeField)->value();
    account.amount = Control<CAmountEdit>(kAmountField)->value();
    // While modifying, record_ still holds the copy loadEntry took, so the form's values go on top
    // of the stored entry. A new entry starts from a blank record.
    if (!host_.modifyMode) record_ = MakeDatRecord();
    return BuildAccountRecord(app_, account, record_);
}

void CPBInputDlg::loadEntry(const DatRecord& record) {
    CDateEdit* date = dateField();
    QComboBox* kinds = Control<QComboBox>(kKindList);
    date->setDate(EntryDate(record));
    date->refresh();
    {
        const QSignalBlocker block(kinds);
        kinds->setCurrentIndex(record.subKind);
    }
    // Must come before the category is looked up: it fills the list with the categories of this
    // kind, and the stored name is searched among those.
    kindChanged();
    // Only deposits, withdrawals and transfers have a form to show.
    if (record.subKind > account::kTransfer) return;
    {
        QComboBox* list = Control<QComboBox>(kCategoryList);
        const QSignalBlocker block(list);
        // A name that is not in the list gives -1, which becomes 0, the first category. The
        // account lists below are handled the same way.
        list->setCurrentIndex(std::max(0, LastIndexOf(list, GetText(record.category))));
    }
    categoryChanged();
    QComboBox* from = Control<QComboBox>(kAccountList);
    from->setCurrentIndex(std::max(0, LastIndexOf(from, GetText(record.account))));
    QComboBox* to = Control<QComboBox>(kToAccountList);
    to->setCurrentIndex(std::max(0, LastIndexOf(to, GetText(record.toAccount))));
    // Set after kindChanged and categoryChanged, because the first empties the memo text for a
    // transfer and the second refills the list.
    SetComboText(Control<QComboBox>(kMemoList), GetText(record.memo));
    CAmountEdit* fee = Control<CAmountEdit>(kFeeField);
    fee->setValue(record.fee);
    fee->refresh();
    CAmountEdit* amount = Control<CAmountEdit>(kAmountField);
    amount->setValue(record.amount);
    amount->refresh();
    record_ = record;
    kinds->setFocus(Qt::OtherFocusReason);
    // The date cannot be edited while a stored entry is shown. It stays disabled until resetPage
    // enables it through ResetDateField.
    date->setEnabled(false);
}

void CPBInputDlg::payCards() {
    // Paying cards shows what is owed: not before the password when one is asked.
    if (!NewEntryTotals::Hidden(app_)) {
        CCardPayDlg dialog(host_, app_);
        dialog.DoModal();
    }
    Control<QPushButton>(kPayCardsButton)->setFocus(Qt::OtherFocusReason);
}

void CPBInputDlg::OnCommand(int id) {
    if (id == kRegisterButton)
        registerEntry();
    else if (id == kPayCardsButton)
        payCards();
    else
        CEntryFormPage::OnCommand(id);
}

// Only these two lists have others depending on them; the account and memo lists are simply read
// by buildRecord.
void CPBInputDlg::OnSelChange(int id) {
    if (id == kKindList)
        kindChanged();
    else if (id == kCategoryList)
        categoryChanged();
}

}  // namespace kov
