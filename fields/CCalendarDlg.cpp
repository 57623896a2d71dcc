#include "fields/CCalendarDlg.h"

#include <QCalendarWidget>
#include <QDate>
#include <QPainter>

#include "ui/InputPanel.h"

namespace kov {

namespace {

constexpr QPoint kCalendarInPopup(3, 2);
constexpr int kPopupMargin = 8;          // the pop-up is this much wider and higher
constexpr QPoint kPopupOnScreen(4, 46);  // screen coordinates, those of the device frame

}  // namespace

CCalendarDlg::CCalendarDlg(const Date& date, QWidget* parent)
    : CFormDialog(kDialogId, parent), date_(date) {
    // A tap on a day (or Enter on it) chooses; moving through the months does not.
    QCalendarWidget* calendar = Control<QCalendarWidget>(kCalendar);
    connect(calendar, &QCalendarWidget::clicked, this, [this] { dayChosen(); });
    connect(calendar, &QCalendarWidget::activated, this, [this] { dayChosen(); });
}

void CCalendarDlg::OnInitDialog() {
    QCalendarWidget* calendar = Control<QCalendarWidget>(kCalendar);
    calendar->setSelectedDate(QDate(date_.year, date_.month, date_.day));
    const QSize least = calendar->minimumSizeHint();
    calendar->setGeometry(QRect(kCalendarInPopup, least));
    SetPlacement(QRect(kPopupOnScreen, least + QSize(kPopupMargin, kPopupMargin)));
    calendar->setFocus(Qt::OtherFocusReason);
}

void CCalendarDlg::paintEvent(QPaintEvent* event) {
    CFormDialog::paintEvent(event);
    // The calendar's own edge, so that the borderless pop-up reads apart from the page below.
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(Control<QCalendarWidget>(kCalendar)->geometry().adjusted(-1, -1, 0, 0));
}

void CCalendarDlg::dayChosen() {
    const QDate chosen = Control<QCalendarWidget>(kCalendar)->selectedDate();
    date_ = Date{chosen.year(), chosen.month(), chosen.day()};
    ui::InputPanel::Instance().WaitDown();
    EndDialog(IDOK);
}

}  // namespace kov
