/*
 * Runs one form for wallet income, expense and settlement, where the chosen kind decides the
 * categories and whether place and memo can be edited. kindChanged refills the categories and ends
 * in categoryChanged, which refills the memos; resetPage takes the same path with expense
 * selected. buildRecord collects the controls into record_ for the base page's registerEntry.
 * loadEntry sets the controls itself, with the signals of kind and category held back, and keeps a
 * copy of the entry for the modify flow.
 */
#include "entry/CCashInputDlg.h"

#include "core/BuiltinData.h"
#include "entry/EntryHost.h"
#include "entry/PageFields.h"
#include "fields/CAmountEdit.h"
#include "fields/CDateEdit.h"
#include "model/EntryForms.h"

namespace kov {

namespace {

// 구분 lists the two subKinds, then the settlement.
constexpr int kSettle = 2;
// Row in the category list of a settlement, where row 0 is the initial settlement.
constexpr int kGeneral = 1;  // 일반정산

}  // namespace

CCashInputDlg::CCashInputDlg(EntryHost& host, CLedgerApp& app, QWidget* parent)
    : CEntryFormPage(kDialogId, kCash, host, parent), app_(app) {
    LimitText(Control<QComboBox>(kPlaceList), 15);
    LimitText(Control<QComboBox>(kMemoList), 32);
    watchDateField();
}

CDateEdit* CCashInputDlg::dateField() const { return Control<CDateEdit>(kDateField); }

int CCashInputDlg::registerButtonId() const { return kRegisterButton; }

void CCashInputDlg::resetPage() {
    ResetDateField(dateField(), app_);
    {
        QComboBox* kinds = Control<QComboBox>(kKindList);
        // Held back so that kindChanged runs once, by the call below, also when expense was
        // selected already.
        const QSignalBlocker block(kinds);
        // The rows must stay in subKind order: cash::kExpense here and record.subKind in loadEntry
        // serve as row numbers.
        FillCombo(kinds, std::vector<std::u16string>{u"수입", u"지출", u"정산"});
        kinds->setCurrentIndex(cash::kExpense);
    }
    kindChanged();
    Control<QComboBox>(kCategoryList)->setCurrentIndex(0);
    // A settlement leaves the wallet's name in the place field, and FillSorted would keep it, so
    // the text is emptied first.
    Control<QComboBox>(kPlaceList)->setEditText({});
    Control<QComboBox>(kMemoList)->setEditText({});
    ResetAmountField(Control<CAmountEdit>(kAmountField));
    FillSorted(Control<QComboBox>(kPlaceList), app_.PlaceHistory());
    // The memos of the category were filled by kindChanged, and neither changed since.
}

void CCashInputDlg::kindChanged() {
    QComboBox* categories = Control<QComboBox>(kCategoryList);
    QComboBox* memos = Control<QComboBox>(kMemoList);
    QComboBox* places = Control<QComboBox>(kPlaceList);
    // Refilling would otherwise signal selection changes and fill the memos for passing
    // categories; the call at the end does it once.
    const QSignalBlocker block(categories);
    const int kind = Control<QComboBox>(kKindList)->currentIndex();
    switch (kind) {
        case cash::kIncome:
        case cash::kExpense:
            FillCombo(categories, kind == cash::kIncome ? app_.incomeCategories.names
                                                        : app_.expenseCategories.names);
            categories->setCurrentIndex(0);
            // Undoes what a settlement disabled.
            memos->setEnabled(true);
            places->setEnabled(true);
            break;
        case kSettle:
            FillCombo(categories, std::vector<std::u16string>{std::u16string(kInitialSettle),
                                                              std::u16string(kGeneralSettle)});
            categories->setCurrentIndex(kGeneral);
            // A settlement concerns the wallet alone: the place is fixed to it and the memo is
            // closed to input.
            memos->setEnabled(false);
            SetComboText(places, std::u16string(kMyWallet));
            places->setEnabled(false);
            break;
        default:
            break;
    }
    categoryChanged();
}

void CCashInputDlg::categoryChanged() {
    FillMemos(Control<QComboBox>(kMemoList), ComboText(Control<QComboBox>(kCategoryList)));
}

// Returns the builder's code, 0 when the form was accepted. The wallet balance is passed in
// because the builder is not given the host. In modify mode record_ must already hold the entry
// from loadEntry.
int CCashInputDlg::buildRecord() {
    CashForm cash;
    cash.dateText = Control<CDateEdit>(kDateField)->text().toStdU16String();
    cash.kindIndex = Control<QComboBox>(kKindList)->currentIndex();
    cash.categoryIndex = Control<QComboBox>(kCategoryList)->currentIndex();
    cash.category = ComboText(Control<QComboBox>(kCategoryList));
    cash.place = ComboText(Control<QComboBox>(kPlaceList));
    cash.memo = ComboText(Control<QComboBox>(kMemoList));
    cash.amount = Control<CAmountEdit>(kAmountField)->value();
    if (!host_.modifyMode) record_ = MakeDatRecord();
    return BuildCashRecord(app_, cash, host_.walletBalance(), record_);
}

void CCashInputDlg::loadEntry(const DatRecord& record) {
    CDateEdit* date = dateField();
    QComboBox* kinds = Control<QComboBox>(kKindList);
    QComboBox* categories = Control<QComboBox>(kCategoryList);
    QComboBox* places = Control<QComboBox>(kPlaceList);
    QComboBox* memos = Control<QComboBox>(kMemoList);
    date->setDate(EntryDate(record));
    date->refresh();
    {
        // kindChanged would select the default category and could disable fields, so it must not
        // run here.
        const QSignalBlocker quiet(kinds);
        kinds->setCurrentIndex(record.subKind);
    }
    {
        const QSignalBlocker quiet(categories);
        // Any subKind other than income gets the expense categories.
        FillCombo(categories, record.subKind == cash::kIncome ? app_.incomeCategories.names
                                                              : app_.expenseCategories.names);
        const QString category = QString::fromStdU16String(GetText(record.category));
        // An unknown category falls back to row 0; if a name is listed twice, the later row wins.
        int selected = 0;
        for (int i = 0; i < categories->count(); ++i)
            if (categories->itemText(i) == category) selected = i;
        categories->setCurrentIndex(selected);
    }
    // The form may still stand on a settlement, which disables both.
    memos->setEnabled(true);
    places->setEnabled(true);
    // The category signal was held back, so its memos are filled here, before the record's own
    // place and memo are set.
    categoryChanged();
    SetComboText(places, GetText(record.place));
    SetComboText(memos, GetText(record.memo));
    CAmountEdit* amount = Control<CAmountEdit>(kAmountField);
    amount->setValue(record.amount);
    amount->refresh();
    record_ = record;
    // The focus leaves the date field before that is disabled, so Qt does not choose the next
    // control itself.
    kinds->setFocus(Qt::OtherFocusReason);
    date->setEnabled(false);
}

void CCashInputDlg::OnCommand(int id) {
    if (id == kRegisterButton)
        registerEntry();
    else
        CEntryFormPage::OnCommand(id);
}

void CCashInputDlg::OnSelChange(int id) {
    if (id == kKindList)
        kindChanged();
    else if (id == kCategoryList)
        categoryChanged();
}

}  // namespace kov
