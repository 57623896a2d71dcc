#pragma once
// The card page "카드" of the personal-information sheet: cards with their payment day,
// account, company and usage periods. The company table proposes the periods for a payment
// day. Each change is written when it is made.
#include <string>
#include <vector>

#include "core/Records.h"
#include "core/Registers.h"
#include "ui/CPropertySheet.h"
#include "ui_dialog186.h"

namespace kov {

class CLedgerApp;

class CCardRegPage : public ui::CFormPage<Ui::Dialog186> {
    Q_OBJECT
public:
    // Control ids of the dialog resource; the tests reach the controls by these.
    static constexpr int kCardType = 1007;
    static constexpr int kCompany = 1020;
    static constexpr int kGrade = 1039;
    static constexpr int kUseFrom = 1058;
    static constexpr int kPayDay = 1059;
    static constexpr int kCardList = 1060;
    static constexpr int kUseTo = 1061;
    static constexpr int kCardName = 1085;
    static constexpr int kAccountList = 1086;
    static constexpr int kCashFrom = 1087;
    static constexpr int kCashTo = 1088;
    static constexpr int kDeleteButton = 1089;
    static constexpr int kModifyButton = 1090;  // 수정: greyed, without a role
    static constexpr int kRegisterButton = 1091;

    explicit CCardRegPage(CLedgerApp& app);

    // The names the list shows, in row order.

protected:
    void OnInitDialog() override;
    void OnCommand(int id) override;
    void OnSelChange(int id) override;

private:
    void fillList();
    void rowChosen(int row);
    void kindChanged();
    void proposePeriods();
    void registerCard();
    void deleteCard();
    // The form as a card record (name aside, which the register rule takes as typed).
    CrdRecord readForm() const;
    void showPeriods(int useFrom, int useTo, int cashFrom, int cashTo);

    CLedgerApp& app_;
    std::vector<CardCompany> cardCompanies;
    std::vector<std::u16string> rowNames_;
};

}  // namespace kov
