#pragma once
// The date field: shows its date as 2006/05/17, can be typed into, and opens the month
// calendar when tapped. The value changes only through the calendar, setDate, moveDays, or a
// page that parses the typed text at registration.
#include <QLineEdit>

#include "core/Format.h"

namespace kov {

class CDateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CDateEdit(QWidget* parent = nullptr);

    Date date() const { return date_; }
    // Only the value: the text follows at refresh() (typed text stays until then).
    void setDate(const Date& date) { date_ = date; }
    // Shows the value as "%d/%d%d/%d%d".
    void refresh();
    // One day later (+1) or earlier (-1), as the arrow keys of the entry pages do; shown at once.
    void moveDays(int days);

protected:
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Opens the calendar on the value; the day chosen there becomes the value.
    void openCalendar();

    Date date_;
};

}  // namespace kov
