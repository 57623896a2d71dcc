#pragma once
// The month calendar (dialog 420) that a date field opens: one tap on a day chooses it and
// closes.
#include "core/Format.h"
#include "ui/CDialog.h"
#include "ui_dialog420.h"

namespace kov {

class CCalendarDlg : public ui::CFormDialog<Ui::Dialog420> {
public:
    static constexpr int kDialogId = 420;
    static constexpr int kCalendar = 1131;

    explicit CCalendarDlg(const Date& date, QWidget* parent = nullptr);

    // The day chosen (IDOK), else the date it opened with.
    Date date() const { return date_; }

protected:
    void OnInitDialog() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void dayChosen();

    Date date_;
};

}  // namespace kov
