#pragma once
// What the four entry pages of the new-entry screen share: the keys, the add and the modify
// flow of 등록, the record buffer, and loading the entry being modified when the date field
// gets the focus. Each page supplies its form, its record builder and its loading.
#include <optional>

#include <QString>
#include <string>
#include <vector>

#include "core/CLedgerApp.h"
#include "core/Records.h"
#include "ui/CDialog.h"

class QComboBox;

namespace kov {

class CDateEdit;
class EntryHost;

class CEntryPage : public ui::CDialog {
    Q_OBJECT
public:
    CEntryPage(int dialogId, EntryKind kind, EntryHost& host, QWidget* parent);

    // Every control in the state for a fresh entry.
    virtual void resetPage() = 0;
    // Fills the record buffer from the controls: 0, or a negative code of EntryForms.
    virtual int buildRecord() = 0;
    // 등록: builds, then adds the entry (or replaces the one being modified).
    virtual void registerEntry();
    // Shows an existing entry of this page's kind for modification.
    virtual void loadEntry(const DatRecord& record) = 0;

    virtual CDateEdit* dateField() const = 0;
    virtual int registerButtonId() const = 0;
    const DatRecord& record() const { return record_; }

    // The date field enabled and focused, as after a registration.
    void focusDateField();

protected:
    // After a new entry is in the ledger and shown: node is where AddEntry placed it.
    virtual void entryAdded(EntryNode node) { (void)node; }
    // Before a modified entry replaces old: what becomes of a loan's collects and repays, or
    // nullopt when the user would rather keep the entry as it is (nothing is changed then).
    virtual std::optional<LoanLinks> replaceLinks(const DatRecord& old) {
        (void)old;
        return LoanLinks::Relink;
    }
    // A modified entry replaced old (out of the ledger with what went with it, its effects
    // undone) by node; after the host's totals and rows followed.
    virtual void entryReplaced(const DatRecord& old, EntryNode node) {
        (void)old;
        (void)node;
    }
    // The date field got the focus: the entry being modified is loaded when it is this page's.
    virtual void dateFocused();
    // Code to message box; true when code was 0.
    bool accept(int code) const;

    bool PreTranslateKey(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Installs the focus watch on the date field; the pages call it after building the form.
    void watchDateField();

    // Combo helpers shared by the forms.
    static void FillCombo(QComboBox* combo, const std::vector<std::u16string>& items);
    // A sorted combo's list: ascending, whatever order the history keeps; the text typed into
    // an editable one stays.
    static void FillSorted(QComboBox* combo, const std::list<std::u16string>& items);
    // An editable combo takes no more characters than its record field holds.
    static void LimitText(QComboBox* combo, int characters);
    // The editable combos keep what was typed: no completion from their lists, which would
    // store "식당" for a typed "식" or two instalments for a typed "무".
    void KeepTypedTexts();
    // The memos of the first memo history entry named category (sorted).
    void FillMemos(QComboBox* combo, const std::u16string& category) const;
    static std::u16string ComboText(const QComboBox* combo);
    static void SetComboText(QComboBox* combo, const std::u16string& text);

    EntryHost& host_;
    CLedgerApp& app_;
    DatRecord record_;

private:
    EntryKind kind_;
    QObject* watchedDate_ = nullptr;  // set once the form is built
};

// A page whose layout is the Designer form Form.
template <class Form>
class CEntryFormPage : public CEntryPage {
public:
    CEntryFormPage(int dialogId, EntryKind kind, EntryHost& host, QWidget* parent)
        : CEntryPage(dialogId, kind, host, parent) {
        form.setupUi(this);
        AttachControls();
        KeepTypedTexts();
    }

protected:
    Form form;
};

}  // namespace kov
