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
    explicit CCardRegPage(CLedgerApp& app);

    // The names the list shows, in row order.
    const std::vector<std::u16string>& rowNames() const { return rowNames_; }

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
