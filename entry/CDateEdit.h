#pragma once
// The date field: shows its date as 2006/05/17, can be typed into, and opens the month
// calendar when tapped. The value changes only through the calendar, SetDate, or a page that
// parses the typed text at registration.
#include <QLineEdit>

#include "core/Format.h"

namespace kov {

class CDateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CDateEdit(QWidget* parent = nullptr);

    Date date() const { return date_; }
    void setDate(const Date& date);
    // Shows the value as "%d/%d%d/%d%d".
    void refresh();
    // One day later (+1) or earlier (-1), as the arrow keys of some pages do.
    void moveDays(int days);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Date date_;
};

}  // namespace kov
