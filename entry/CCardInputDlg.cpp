/*
 * Runs the form for a card purchase. resetPage fills the lists for a fresh entry and buildRecord
 * turns the controls into record_. The base page's registerEntry hands that record to the ledger
 * and then calls entryAdded or entryReplaced, where the stored entry goes to the card billing.
 * While an entry is being modified, focus on the date field or on the page itself leads to
 * loadEntry, which shows the entry and copies it into record_.
 */
#include "entry/CCardInputDlg.h"

#include <QEvent>
#include <QLineEdit>

#include "entry/EntryHost.h"
#include "entry/PageFields.h"
#include "fields/CAmountEdit.h"
#include "fields/CDateEdit.h"
#include "model/EntryForms.h"

namespace kov {

namespace {

constexpr int kMaxListedMonths = 12;
// Flag in the instalment byte of a record; the other bits are the number of months, so 0x83 is 무3.
constexpr std::uint8_t kInterestFree = 0x80;

// 1, 2, 무2, 3, 무3, ... 12, 무12.
std::vector<std::u16string> InstalmentItems() {
    std::vector<std::u16string> items;
    for (int n = 1; n <= kMaxListedMonths; ++n) {
        const QString months = QString::number(n);
        items.push_back(months.toStdU16String());
        // This order puts the plain count n at row 2n - 3 and its 무 twin right after it: 3 at row
        // 3, 무3 at row 4. loadEntry computes its row from it.
        if (n >= 2) items.push_back((QStringLiteral("무") + months).toStdU16String());
    }
    return items;
}

}  // namespace

CCardInputDlg::CCardInputDlg(EntryHost& host, CLedgerApp& app, QWidget* parent)
    : CEntryFormPage(kDialogId, kCard, host, parent), app_(app) {
    LimitText(Control<QComboBox>(kPlaceList), 15);
    LimitText(Control<QComboBox>(kMemoList), 32);
    watchDateField();
    // watchDateField watches the date field alone, so the page has to filter its own events as
    // well.
    installEventFilter(this);
}

CDateEdit* CCardInputDlg::dateField() const { return Control<CDateEdit>(kDateField); }

int CCardInputDlg::registerButtonId() const { return kRegisterButton; }

void CCardInputDlg::resetPage() {
    ResetDateField(dateField(), app_);
    QComboBox* cards = Control<QComboBox>(kCardList);
    cards->clear();
    for (const CrdRecord& card : app_.cards)
        cards->addItem(QString::fromStdU16String(GetText(card.name)));
    cards->setCurrentIndex(app_.cards.empty() ? -1 : 0);
    cards->setEnabled(!app_.cards.empty());
    {
        QComboBox* categories = Control<QComboBox>(kCategoryList);
        // Held back while the rows change, so that the memos are filled once, by the call at the
        // end, and not for passing selections.
        const QSignalBlocker block(categories);
        FillCombo(categories, app_.cardCategories);
        categories->setCurrentIndex(0);
    }
    QComboBox* instalments = Control<QComboBox>(kInstalmentList);
    FillCombo(instalments, InstalmentItems());
    instalments->setCurrentIndex(0);
    // FillSorted puts back the text it finds in an editable combo, so the place and memo of the
    // last entry have to be emptied here.
    Control<QComboBox>(kPlaceList)->setEditText({});
    Control<QComboBox>(kMemoList)->setEditText({});
    ResetAmountField(Control<CAmountEdit>(kAmountField));
    FillSorted(Control<QComboBox>(kPlaceList), app_.PlaceHistory());
    categoryChanged();
}

void CCardInputDlg::categoryChanged() {
    FillMemos(Control<QComboBox>(kMemoList), ComboText(Control<QComboBox>(kCategoryList)));
}

// Returns the builder's code, 0 when the form was accepted. In modify mode record_ must already be
// the copy made by loadEntry.
int CCardInputDlg::buildRecord() {
    CardForm card;
    card.dateText = Control<CDateEdit>(kDateField)->text().toStdU16String();
    card.cardName = ComboText(Control<QComboBox>(kCardList));
    card.category = ComboText(Control<QComboBox>(kCategoryList));
    card.place = ComboText(Control<QComboBox>(kPlaceList));
    card.memo = ComboText(Control<QComboBox>(kMemoList));
    card.amount = Control<CAmountEdit>(kAmountField)->value();
    card.instalment = ComboText(Control<QComboBox>(kInstalmentList));
    // A new purchase starts active and unshifted; a modified one keeps what it had.
    if (!host_.modifyMode) record_ = MakeDatRecord();
    const int code = BuildCardRecord(app_, card, record_);
    if (code == 0 && !host_.modifyMode) {
        // It carries the payment date its billing gives it before AddEntry saves it, so that
        // the saved record is the one entryAdded bills.
        DatRecord probe = record_;
        // The copy goes into the billing with 0 and out again with 1; left in, the purchase would
        // count twice once entryAdded bills the stored entry. If the first call fails, record_
        // stays as the builder made it.
        if (app_.BillEntry(probe, 0) == 0) {
            app_.BillEntry(probe, 1);
            record_ = probe;
        }
    }
    return code;
}

// Runs after the ledger, the totals and the list have the entry. If the billing refuses it, the
// entry stays registered and the card amounts are not recomputed.
void CCardInputDlg::entryAdded(EntryNode node) {
    // The stored entry is billed, so that it keeps its payment date and can be taken out of
    // the billing again later.
    if (app_.BillEntry(*node, 0) == 0) host_.recomputeCardAmounts();
}

void CCardInputDlg::entryReplaced(const DatRecord&, EntryNode node) {
    // ReplaceEntry took the old purchase out of the billing.
    if (app_.BillEntry(*node, 0) == 0) host_.recomputeCardAmounts();
}

void CCardInputDlg::loadEntry(const DatRecord& record) {
    CDateEdit* date = dateField();
    QComboBox* cards = Control<QComboBox>(kCardList);
    date->setDate(EntryDate(record));
    date->refresh();
    const int card = cards->findText(QString::fromStdU16String(GetText(record.cardName)));
    if (card >= 0) cards->setCurrentIndex(card);
    {
        QComboBox* categories = Control<QComboBox>(kCategoryList);
        // The explicit categoryChanged below also covers a selection that did not change, which
        // would send no signal.
        const QSignalBlocker block(categories);
        const int category =
            categories->findText(QString::fromStdU16String(GetText(record.category)));
        if (category >= 0) categories->setCurrentIndex(category);
    }
    categoryChanged();
    SetComboText(Control<QComboBox>(kPlaceList), GetText(record.place));
    SetComboText(Control<QComboBox>(kMemoList), GetText(record.memo));
    QComboBox* instalments = Control<QComboBox>(kInstalmentList);
    const int months = record.instalment;
    // Flagged values are 0x80 or more and take the other branch. 0 and 1 both mean row 0, 3 gives
    // row 3 and 12 gives row 21.
    if (months <= kMaxListedMonths) {
        instalments->setCurrentIndex(months <= 1 ? 0 : 2 * months - 3);
    } else {
        // Selecting no row empties the edit text, so the text is set afterwards: 24 shows as 24,
        // 0x83 as 무3.
        instalments->setCurrentIndex(-1);
        const QString text = QString::number(months & ~kInterestFree);
        instalments->setEditText((months & kInterestFree) ? QStringLiteral("무") + text : text);
    }
    CAmountEdit* amount = Control<CAmountEdit>(kAmountField);
    amount->setValue(record.amount);
    amount->refresh();
    // The focus moves first, since Qt would pass it on by itself from a control being disabled.
    // The disabled date field cannot take the focus and load the entry again over the edits;
    // focusDateField enables it after registration.
    cards->setFocus(Qt::OtherFocusReason);
    date->setEnabled(false);
    record_ = record;
}

bool CCardInputDlg::eventFilter(QObject* watched, QEvent* event) {
    // The page itself taking the focus loads the entry to modify, as its date field does.
    if (watched == this && event->type() == QEvent::FocusIn) dateFocused();
    return CEntryFormPage::eventFilter(watched, event);
}

void CCardInputDlg::OnCommand(int id) {
    if (id == kRegisterButton)
        registerEntry();
    else
        CEntryFormPage::OnCommand(id);
}

void CCardInputDlg::OnSelChange(int id) {
    if (id == kCategoryList) categoryChanged();
}

}  // namespace kov
