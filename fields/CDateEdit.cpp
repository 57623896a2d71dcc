#include "fields/CDateEdit.h"

#include <QInputMethodEvent>
#include <QMouseEvent>

#include "fields/CCalendarDlg.h"

namespace kov {

CDateEdit::CDateEdit(QWidget* parent) : QLineEdit(parent) {
    // Typed, not composed: no input method writes into a date.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhPreferLatin);
}

void CDateEdit::inputMethodEvent(QInputMethodEvent* event) {
    // Sent to the field all the same (a commit on its way when the focus came here): only its
    // digits and slashes are typed, nothing is shown composing.
    QString kept;
    for (const QChar c : event->commitString())
        if ((c >= u'0' && c <= u'9') || c == u'/') kept += c;
    if (!kept.isEmpty()) insert(kept);
    event->accept();
}

void CDateEdit::refresh() {
    setText(QString::fromStdU16String(DateText(date_)));
    end(false);
}

void CDateEdit::moveDays(int days) {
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
    refresh();
}

}  // namespace kov
