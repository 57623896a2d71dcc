/*
 * Keeps a date beside the text shown and changes it by day steps or through the month calendar.
 */
#include "entry/CDateEdit.h"

#include <QMouseEvent>

#include "entry/CCalendarDlg.h"

namespace kov {

CDateEdit::CDateEdit(QWidget* parent) : QLineEdit(parent) {}

void CDateEdit::refresh() {
    setText(QString::fromStdU16String(DateText(date_)));
    end(false);
}

void CDateEdit::moveDays(int days) {
    // The day may leave its month: 2006/05/31 plus one day goes in as day 32 and becomes
    // 2006/06/01.
    date_ = NormalizeDate(date_.year, date_.month, date_.day + days);
    refresh();
}

void CDateEdit::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        openCalendar();
}

void CDateEdit::openCalendar() {
    CCalendarDlg calendar(date_);
    if (calendar.DoModal() == CCalendarDlg::IDOK) date_ = calendar.date();
    setFocus(Qt::OtherFocusReason);
    // Also after a cancelled calendar, so typed text gives way to the kept date.
    refresh();
}

}  // namespace kov
