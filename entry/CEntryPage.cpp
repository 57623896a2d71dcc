#include "entry/CEntryPage.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringList>
#include <algorithm>

#include "entry/EntryHost.h"
#include "fields/CDateEdit.h"
#include "model/EntryForms.h"
#include "ui/CMessageBox.h"

namespace kov {

CEntryPage::CEntryPage(int dialogId, EntryKind kind, EntryHost& host, QWidget* parent)
    : CDialog(dialogId, parent), host_(host), record_(MakeDatRecord()), kind_(kind) {
    // A borderless child of the tab control, white like the screen around it.
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
}

void CEntryPage::watchDateField() {
    watchedDate_ = dateField();
    watchedDate_->installEventFilter(this);
}

bool CEntryPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watchedDate_ && event->type() == QEvent::FocusIn) dateFocused();
    return CDialog::eventFilter(watched, event);
}

void CEntryPage::dateFocused() {
    if (host_.modifyMode && host_.modifyEntry.kind == kind_) loadEntry(host_.modifyEntry);
}

void CEntryPage::focusDateField() {
    dateField()->setEnabled(true);
    dateField()->setFocus(Qt::OtherFocusReason);
}

bool CEntryPage::accept(int code) const {
    if (code == 0) return true;
    ui::CMessageBox::Show(QString::fromStdU16String(std::u16string(EntryFormMessage(kind_, code))));
    return false;
}

std::vector<EntryNode> CEntryPage::entryReplacing(const DatRecord&, EntryNode) { return {}; }

void CEntryPage::registerEntry() {
    if (!accept(buildRecord())) return;
    CLedgerApp& app = TheApp();
    if (!host_.modifyMode) {
        // A refused duplicate has had its message; the form stays as it is. (A collect or
        // repay passes its state to its loan first, kept also when refused.)
        if (app.RegisterEntry(record_) != 0) return;
        const EntryNode node = app.lastTouched;
        host_.applyToTotals(record_, false);
        host_.showAddedEntry(record_);
        entryAdded(node);
        resetPage();
        focusDateField();
        return;
    }
    // A collect or repay passes its state to its loan first; when the replacement is then
    // refused, that change is still written at closing.
    const bool loanChanged = app.SettleLoanOf(record_);
    if (app.AddEntry(record_, host_.modifyNode) != 0) {
        if (loanChanged) ++host_.changeCount;
    } else {
        const EntryNode node = app.lastTouched;
        const DatRecord old = *host_.modifyNode;
        // The old entry's effects go while it is still in the ledger (the wallet may be
        // replayed without it), then the entry itself.
        host_.applyToTotals(old, true);
        app.entries.erase(host_.modifyNode);
        host_.modifyNode = node;  // never left pointing at the erased entry
        const std::vector<EntryNode> toDelete = entryReplacing(old, node);
        ++host_.changeCount;
        host_.applyToTotals(*node, false);
        host_.replaceRow(host_.modifyRow, *node);
        // Each is found again: a deletion can shift the rows (the window takes in the entry
        // before it when it runs short at the end of the ledger). They stay in the window.
        for (const EntryNode victim : toDelete) host_.deleteRow(host_.rowOf(victim));
        entryReplaced(old, node);
        resetPage();
    }
    host_.endModify();
    focusDateField();
}

bool CEntryPage::PreTranslateKey(QKeyEvent* event) {
    QWidget* focus = focusWidget();
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (focus == nullptr || focus != Item(registerButtonId())) break;
            registerEntry();
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
            // Elsewhere the control's own (a combo's list).
            if (focus != dateField()) return false;
            dateField()->moveDays(event->key() == Qt::Key_Up ? 1 : -1);
            return true;
        default:
            break;
    }
    // Enter elsewhere and Right to the next control, Left back, Escape swallowed.
    return HandleFormKeys(event);
}

void CEntryPage::FillCombo(QComboBox* combo, const std::vector<std::u16string>& items) {
    QStringList texts;
    texts.reserve(qsizetype(items.size()));
    for (const std::u16string& item : items) texts.push_back(QString::fromStdU16String(item));
    combo->clear();
    combo->addItems(texts);  // one insertion of many rows, not one per row
}

void CEntryPage::FillSorted(QComboBox* combo, const std::list<std::u16string>& items) {
    // A history list is in descending order already: read backwards, it needs no sort.
    std::vector<std::u16string> sorted(items.rbegin(), items.rend());
    if (!std::is_sorted(sorted.begin(), sorted.end())) std::sort(sorted.begin(), sorted.end());
    const QString typed = combo->isEditable() ? combo->currentText() : QString();
    FillCombo(combo, sorted);
    if (combo->isEditable()) combo->setEditText(typed);
}

void CEntryPage::LimitText(QComboBox* combo, int characters) {
    if (QLineEdit* edit = combo->lineEdit()) edit->setMaxLength(characters);
}

void CEntryPage::KeepTypedTexts() {
    for (QComboBox* combo : findChildren<QComboBox*>())
        if (combo->isEditable()) combo->setCompleter(nullptr);
}

void CEntryPage::FillMemos(QComboBox* combo, const std::u16string& category) {
    FillSorted(combo, TheApp().MemoHistoryOf(category));
}

std::u16string CEntryPage::ComboText(const QComboBox* combo) {
    return combo->currentText().toStdU16String();
}

void CEntryPage::SetComboText(QComboBox* combo, const std::u16string& text) {
    combo->setEditText(QString::fromStdU16String(text));
}

}  // namespace kov
