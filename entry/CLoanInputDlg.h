#pragma once
// The loan entry page (145, tab 대차): money lent or borrowed, and the collects and repayments
// that settle a loan, tied to it by the loan's identity text.
#include <string>

#include "entry/CEntryPage.h"
#include "ui_dialog145.h"

namespace kov {

class CLoanInputDlg : public CEntryFormPage<Ui::Dialog145> {
    Q_OBJECT
public:
    static constexpr int kDialogId = 145;

    CLoanInputDlg(EntryHost& host, QWidget* parent);

    void resetPage() override;
    int buildRecord() override;
    void loadEntry(const DatRecord& record) override;
    CDateEdit* dateField() const override { return form.id1026; }
    int registerButtonId() const override { return 1009; }

    // The account and fee the strip gave (or the entry being modified carries).
    const std::u16string& account() const { return account_; }
    std::int32_t fee() const { return fee_; }

protected:
    void dateFocused() override;
    void entryAdded(EntryNode node) override;
    std::vector<EntryNode> entryReplacing(const DatRecord& old, EntryNode node) override;
    void entryReplaced(const DatRecord& old, EntryNode node) override;
    void OnCommand(int id) override;
    void OnSelChange(int id) override;

private:
    bool settling() const;  // 구분 회수 or 상환
    void kindChanged();
    // 구분 back at 대출, its layout shown.
    void backToLend();
    void showLayout(bool settle);
    void mediumChanged();
    void completionToggled();
    void openFeeStrip();

    std::u16string account_;
    std::int32_t fee_ = 0;
};

}  // namespace kov
