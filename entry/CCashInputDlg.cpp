#include "entry/CCashInputDlg.h"

#include "core/BuiltinData.h"
#include "entry/EntryHost.h"
#include "fields/CAmountEdit.h"
#include "fields/CDateEdit.h"
#include "model/EntryForms.h"

namespace kov {

namespace {

constexpr int kIncome = 0;
constexpr int kExpense = 1;
constexpr int kSettle = 2;
constexpr int kGeneral = 1;  // 일반정산

}  // namespace

CCashInputDlg::CCashInputDlg(EntryHost& host, QWidget* parent)
    : CEntryFormPage(kDialogId, kCash, host, parent) {
    LimitText(form.id1032, 15);
    LimitText(form.id1010, 32);
    watchDateField();
}

void CCashInputDlg::resetPage() {
    CLedgerApp& app = TheApp();
    form.id1024->setEnabled(true);
    form.id1024->setDate(app.Today());
    form.id1024->refresh();
    {
        const QSignalBlocker block(form.id1030);
        FillCombo(form.id1030, std::vector<std::u16string>{u"수입", u"지출", u"정산"});
        form.id1030->setCurrentIndex(kExpense);
    }
    kindChanged();
    form.id1031->setCurrentIndex(0);
    form.id1032->setEditText({});
    form.id1010->setEditText({});
    form.id1033->setValue(0);
    form.id1033->clear();
    FillSorted(form.id1032, app.PlaceHistory());
    // The memos of the category were filled by kindChanged, and neither changed since.
}

void CCashInputDlg::kindChanged() {
    CLedgerApp& app = TheApp();
    const QSignalBlocker block(form.id1031);
    switch (form.id1030->currentIndex()) {
        case kIncome:
        case kExpense:
            FillCombo(form.id1031, form.id1030->currentIndex() == kIncome
                                       ? app.incomeCategories.names
                                       : app.expenseCategories.names);
            form.id1031->setCurrentIndex(0);
            form.id1010->setEnabled(true);
            form.id1032->setEnabled(true);
            break;
        case kSettle:
            FillCombo(form.id1031, std::vector<std::u16string>{std::u16string(kInitialSettle),
                                                               std::u16string(kGeneralSettle)});
            form.id1031->setCurrentIndex(kGeneral);
            form.id1010->setEnabled(false);
            SetComboText(form.id1032, std::u16string(kMyWallet));
            form.id1032->setEnabled(false);
            break;
        default:
            break;
    }
    categoryChanged();
}

void CCashInputDlg::categoryChanged() { FillMemos(form.id1010, ComboText(form.id1031)); }

int CCashInputDlg::buildRecord() {
    CashForm cash;
    cash.dateText = form.id1024->text().toStdU16String();
    cash.kindIndex = form.id1030->currentIndex();
    cash.categoryIndex = form.id1031->currentIndex();
    cash.category = ComboText(form.id1031);
    cash.place = ComboText(form.id1032);
    cash.memo = ComboText(form.id1010);
    cash.amount = form.id1033->value();
    if (!host_.modifyMode) record_ = MakeDatRecord();
    return BuildCashRecord(TheApp(), cash, host_.walletBalance(), record_);
}

void CCashInputDlg::loadEntry(const DatRecord& record) {
    CLedgerApp& app = TheApp();
    form.id1024->setDate(EntryDate(record));
    form.id1024->refresh();
    {
        const QSignalBlocker kinds(form.id1030);
        form.id1030->setCurrentIndex(record.subKind);
    }
    {
        const QSignalBlocker categories(form.id1031);
        FillCombo(form.id1031,
                  record.subKind == 0 ? app.incomeCategories.names : app.expenseCategories.names);
        const QString category = QString::fromStdU16String(GetText(record.category));
        int selected = 0;
        for (int i = 0; i < form.id1031->count(); ++i)
            if (form.id1031->itemText(i) == category) selected = i;
        form.id1031->setCurrentIndex(selected);
    }
    form.id1010->setEnabled(true);
    form.id1032->setEnabled(true);
    categoryChanged();
    SetComboText(form.id1032, GetText(record.place));
    SetComboText(form.id1010, GetText(record.memo));
    form.id1033->setValue(record.amount);
    form.id1033->refresh();
    record_ = record;
    form.id1030->setFocus(Qt::OtherFocusReason);
    form.id1024->setEnabled(false);
}

void CCashInputDlg::OnCommand(int id) {
    if (id == 1034)
        registerEntry();
    else
        CEntryFormPage::OnCommand(id);
}

void CCashInputDlg::OnSelChange(int id) {
    if (id == 1030)
        kindChanged();
    else if (id == 1031)
        categoryChanged();
}

}  // namespace kov
