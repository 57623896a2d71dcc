#include "entry/CCardInputDlg.h"

#include <QEvent>
#include <QLineEdit>

#include "entry/EntryHost.h"
#include "fields/CAmountEdit.h"
#include "fields/CDateEdit.h"
#include "model/EntryForms.h"

namespace kov {

namespace {

constexpr int kMaxListedMonths = 12;
constexpr std::uint8_t kInterestFree = 0x80;

// 1, 2, 무2, 3, 무3, ... 12, 무12.
std::vector<std::u16string> InstalmentItems() {
    std::vector<std::u16string> items;
    for (int n = 1; n <= kMaxListedMonths; ++n) {
        const QString months = QString::number(n);
        items.push_back(months.toStdU16String());
        if (n >= 2) items.push_back((QStringLiteral("무") + months).toStdU16String());
    }
    return items;
}

}  // namespace

CCardInputDlg::CCardInputDlg(EntryHost& host, QWidget* parent)
    : CEntryFormPage(kDialogId, kCard, host, parent) {
    LimitText(form.id1036, 15);
    LimitText(form.id1011, 32);
    watchDateField();
    installEventFilter(this);
}

void CCardInputDlg::resetPage() {
    CLedgerApp& app = TheApp();
    form.id1025->setEnabled(true);
    form.id1025->setDate(app.Today());
    form.id1025->refresh();
    form.id1035->clear();
    for (const CrdRecord& card : app.cards)
        form.id1035->addItem(QString::fromStdU16String(GetText(card.name)));
    form.id1035->setCurrentIndex(app.cards.empty() ? -1 : 0);
    form.id1035->setEnabled(!app.cards.empty());
    {
        const QSignalBlocker block(form.id1007);
        FillCombo(form.id1007, app.cardCategories);
        form.id1007->setCurrentIndex(0);
    }
    FillCombo(form.id1037, InstalmentItems());
    form.id1037->setCurrentIndex(0);
    form.id1036->setEditText({});
    form.id1011->setEditText({});
    form.id1018->setValue(0);
    form.id1018->clear();
    FillSorted(form.id1036, app.PlaceHistory());
    categoryChanged();
}

void CCardInputDlg::categoryChanged() { FillMemos(form.id1011, ComboText(form.id1007)); }

int CCardInputDlg::buildRecord() {
    CardForm card;
    card.dateText = form.id1025->text().toStdU16String();
    card.cardName = ComboText(form.id1035);
    card.category = ComboText(form.id1007);
    card.place = ComboText(form.id1036);
    card.memo = ComboText(form.id1011);
    card.amount = form.id1018->value();
    card.instalment = ComboText(form.id1037);
    // A new purchase starts active and unshifted; a modified one keeps what it had.
    if (!host_.modifyMode) record_ = MakeDatRecord();
    CLedgerApp& app = TheApp();
    const int code = BuildCardRecord(app, card, record_);
    if (code == 0 && !host_.modifyMode) {
        // It carries the payment date its billing gives it before AddEntry saves it, so that
        // the saved record is the one entryAdded bills.
        DatRecord probe = record_;
        if (app.BillEntry(probe, 0) == 0) {
            app.BillEntry(probe, 1);
            record_ = probe;
        }
    }
    return code;
}

void CCardInputDlg::entryAdded(EntryNode node) {
    // The stored entry is billed, so that it keeps its payment date and can be taken out of
    // the billing again later.
    if (TheApp().BillEntry(*node, 0) == 0) host_.recomputeCardAmounts();
}

void CCardInputDlg::entryReplaced(const DatRecord& old, EntryNode node) {
    CLedgerApp& app = TheApp();
    if (app.BillEntry(*node, 0) == 0) {
        DatRecord billed = old;
        app.BillEntry(billed, 1);
        host_.recomputeCardAmounts();
    }
}

void CCardInputDlg::loadEntry(const DatRecord& record) {
    form.id1025->setDate(EntryDate(record));
    form.id1025->refresh();
    const int card = form.id1035->findText(QString::fromStdU16String(GetText(record.cardName)));
    if (card >= 0) form.id1035->setCurrentIndex(card);
    {
        const QSignalBlocker block(form.id1007);
        const int category =
            form.id1007->findText(QString::fromStdU16String(GetText(record.category)));
        if (category >= 0) form.id1007->setCurrentIndex(category);
    }
    categoryChanged();
    SetComboText(form.id1036, GetText(record.place));
    SetComboText(form.id1011, GetText(record.memo));
    const int months = record.instalment;
    if (months <= kMaxListedMonths) {
        form.id1037->setCurrentIndex(months <= 1 ? 0 : 2 * months - 3);
    } else {
        form.id1037->setCurrentIndex(-1);
        const QString text = QString::number(months & ~kInterestFree);
        form.id1037->setEditText((months & kInterestFree) ? QStringLiteral("무") + text : text);
    }
    form.id1018->setValue(record.amount);
    form.id1018->refresh();
    form.id1035->setFocus(Qt::OtherFocusReason);
    form.id1025->setEnabled(false);
    record_ = record;
}

bool CCardInputDlg::eventFilter(QObject* watched, QEvent* event) {
    // The page itself taking the focus loads the entry to modify, as its date field does.
    if (watched == this && event->type() == QEvent::FocusIn) dateFocused();
    return CEntryFormPage::eventFilter(watched, event);
}

void CCardInputDlg::OnCommand(int id) {
    if (id == 1012)
        registerEntry();
    else
        CEntryFormPage::OnCommand(id);
}

void CCardInputDlg::OnSelChange(int id) {
    if (id == 1007) categoryChanged();
}

}  // namespace kov
