#include "entry/CEntryPage.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringList>
#include <QStringListModel>
#include <algorithm>

#include "entry/EntryHost.h"
#include "fields/CDateEdit.h"
#include "model/EntryForms.h"
#include "ui/CMessageBox.h"

namespace kov {

CEntryPage::CEntryPage(int dialogId, EntryKind kind, EntryHost& host, QWidget* parent)
    : CDialog(dialogId, parent),
      host_(host),
      app_(host.ledger()),
      record_(MakeDatRecord()),
      kind_(kind) {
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

void CEntryPage::registerEntry() {
    if (!accept(buildRecord())) return;
    if (!host_.modifyMode) {
        // A refused duplicate has had its message; the form stays as it is. (A collect or
        // repay passes its state to its loan first, kept also when refused.)
        const AddedEntry added = app_.RegisterEntry(record_);
        if (added != 0) return;
        host_.applyToTotals(record_, false);
        host_.showAddedEntry(added.node);
        entryAdded(added.node);
        resetPage();
        focusDateField();
        return;
    }
    // The ledger replaces the entry with the loan rules and writes it; the host's list and
    // totals follow.
    const DatRecord old = *host_.modifyNode;
    const std::optional<LoanLinks> links = replaceLinks(old);
    if (!links) return;  // the user keeps the entry: the form stays as it is
    const EntryChange change = host_.replaceModified(record_, *links);
    if (change == 0) {
        entryReplaced(old, change.stored);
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
    QStringList texts;
    texts.reserve(qsizetype(items.size()));
    const auto take = [&texts](auto first, auto last) {
        for (; first != last; ++first) texts.push_back(QString::fromStdU16String(*first));
    };
    // A history list is in descending order already: read backwards, it needs no sort.
    if (std::is_sorted(items.rbegin(), items.rend())) {
        take(items.rbegin(), items.rend());
    } else {
        std::vector<std::u16string> sorted(items.begin(), items.end());
        std::sort(sorted.begin(), sorted.end());
        take(sorted.begin(), sorted.end());
    }
    const QString typed = combo->isEditable() ? combo->currentText() : QString();
    // A history may hold thousands of texts: one list of strings, not an item object per row.
    auto* model = qobject_cast<QStringListModel*>(combo->model());
    if (model == nullptr) {
        model = new QStringListModel(combo);
        combo->setModel(model);
    }
    model->setStringList(texts);
    if (combo->isEditable()) combo->setEditText(typed);
}

void CEntryPage::LimitText(QComboBox* combo, int characters) {
    if (QLineEdit* edit = combo->lineEdit()) edit->setMaxLength(characters);
}

void CEntryPage::KeepTypedTexts() {
    for (QComboBox* combo : findChildren<QComboBox*>())
        if (combo->isEditable()) combo->setCompleter(nullptr);
}

void CEntryPage::FillMemos(QComboBox* combo, const std::u16string& category) const {
    FillSorted(combo, app_.MemoHistoryOf(category));
}

std::u16string CEntryPage::ComboText(const QComboBox* combo) {
    return combo->currentText().toStdU16String();
}

void CEntryPage::SetComboText(QComboBox* combo, const std::u16string& text) {
    combo->setEditText(QString::fromStdU16String(text));
}

}  // namespace kov
