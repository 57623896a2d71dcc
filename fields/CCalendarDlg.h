#pragma once
// The month calendar (dialog 420) that a date field opens: one tap on a day chooses it and
// closes; Escape or a tap outside the pop-up closes it without choosing.
#include <QPointer>

#include "core/Format.h"
#include "ui/CDialog.h"
#include "ui_dialog420.h"

namespace kov {

class CCalendarDlg : public ui::CFormDialog<Ui::Dialog420> {
public:
    static constexpr int kDialogId = 420;
    static constexpr int kCalendar = 1131;

    explicit CCalendarDlg(const Date& date, QWidget* parent = nullptr);

    // The day chosen (IDOK), else (IDCANCEL: Escape, a tap outside) the date it opened with.
    Date date() const { return date_; }

protected:
    void OnInitDialog() override;
    bool PreTranslateKey(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void OnDestroyDialog() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void dayChosen();
    void leave();

    Date date_;
    QPointer<QWidget> shield_;  // the frame's cover under the pop-up, while it is up
};

}  // namespace kov
