#pragma once
// The list start date dialog (dialog 247) of the new-entry screen: the day its recent list
// starts at, today unless 선택 picks another.
#include "core/CLedgerApp.h"
#include "core/Format.h"
#include "ui/CDialog.h"
#include "ui_dialog247.h"

namespace kov {

class CListDateDlg : public ui::CFormDialog<Ui::Dialog247> {
public:
    static constexpr int kDialogId = 247;
    static constexpr int kPicker = 1117;
    static constexpr int kChoose = 1118;

    explicit CListDateDlg(CLedgerApp& app, QWidget* parent = nullptr);

    // After the run: the picker's date when 선택 was used, today otherwise.
    Date date() const { return date_; }

protected:
    void OnInitDialog() override;
    void OnCommand(int id) override;
    void paintEvent(QPaintEvent* event) override;

private:
    CLedgerApp& app_;
    Date date_;
    QObject* typing_ = nullptr;  // the picker's typing rules, made once
};

}  // namespace kov
