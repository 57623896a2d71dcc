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
    // Control ids of the dialog resource; the tests reach the controls by these.
    static constexpr int kDateField = 1026;
    static constexpr int kKindList = 1021;       // 구분
    static constexpr int kSecondCaption = 1092;  // "매체" or "내역"
    static constexpr int kLendMedium = 1006;
    static constexpr int kPersonCaption = 1095;
    static constexpr int kPerson = 1015;
    static constexpr int kOpenLoans = 1059;
    static constexpr int kThirdCaption = 1094;  // "내역" or "매체"
    static constexpr int kSettleMedium = 1007;
    static constexpr int kCompleted = 1023;  // 대차 완료
    static constexpr int kMemo = 1049;
    static constexpr int kAmount = 1016;
    static constexpr int kDetail = 1119;  // 상세: the account and fee strip
    static constexpr int kRegister = 1009;
    static constexpr int kUnusedCaption = 1093;  // under the third caption, without a role

    CLoanInputDlg(EntryHost& host, QWidget* parent);

    void resetPage() override;
    int buildRecord() override;
    // A collect or repay of more than is still open on its loan asks first.
    void registerEntry() override;
    void loadEntry(const DatRecord& record) override;
    CDateEdit* dateField() const override { return Control<CDateEdit>(kDateField); }
    int registerButtonId() const override { return kRegister; }

    // The account and fee the strip gave (or the entry being modified carries).
    const std::u16string& account() const { return account_; }
    std::int32_t fee() const { return fee_; }

protected:
    void dateFocused() override;
    void entryAdded(EntryNode node) override;
    // An edit of a lend or borrow that keeps its counterpart and amount takes its collects or
    // repays along; any other asks first, naming those it would remove.
    std::optional<LoanLinks> replaceLinks(const DatRecord& old) override;
    void entryReplaced(const DatRecord& old, EntryNode node) override;
    void OnCommand(int id) override;
    void OnSelChange(int id) override;

private:
    QComboBox* kindList() const { return Control<QComboBox>(kKindList); }
    QLabel* secondCaption() const { return Control<QLabel>(kSecondCaption); }
    QComboBox* lendMedium() const { return Control<QComboBox>(kLendMedium); }
    QLabel* personCaption() const { return Control<QLabel>(kPersonCaption); }
    QComboBox* person() const { return Control<QComboBox>(kPerson); }
    QComboBox* openLoans() const { return Control<QComboBox>(kOpenLoans); }
    QLabel* thirdCaption() const { return Control<QLabel>(kThirdCaption); }
    QComboBox* settleMedium() const { return Control<QComboBox>(kSettleMedium); }
    QCheckBox* completed() const { return Control<QCheckBox>(kCompleted); }
    QComboBox* memo() const { return Control<QComboBox>(kMemo); }
    CAmountEdit* amount() const { return Control<CAmountEdit>(kAmount); }
    QPushButton* detail() const { return Control<QPushButton>(kDetail); }
    QLabel* unusedCaption() const { return Control<QLabel>(kUnusedCaption); }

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
