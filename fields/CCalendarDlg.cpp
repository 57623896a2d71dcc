#include "fields/CCalendarDlg.h"

#include <QCalendarWidget>
#include <QDate>
#include <QKeyEvent>
#include <QPainter>

#include "ui/CDeviceFrame.h"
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
    // The frame's shield takes every tap outside the top dialog; one on it leaves the pop-up.
    if (ui::CDeviceFrame* frame = ui::CDeviceFrame::Instance()) {
        shield_ = frame->findChild<QWidget*>(QStringLiteral("shield"), Qt::FindDirectChildrenOnly);
        if (shield_) shield_->installEventFilter(this);
    }
}

bool CCalendarDlg::PreTranslateKey(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape) return false;
    leave();
    return true;
}

bool CCalendarDlg::eventFilter(QObject* watched, QEvent* event) {
    if (shield_ && watched == shield_) {
        const QEvent::Type type = event->type();
        const bool tap = type == QEvent::MouseButtonPress || type == QEvent::TouchBegin ||
                         type == QEvent::TabletPress;
        const auto* frame = ui::CDeviceFrame::Instance();
        if (tap && running() && frame && frame->TopDialog() == this) {
            leave();
            return true;
        }
        return false;
    }
    return CFormDialog::eventFilter(watched, event);
}

void CCalendarDlg::paintEvent(QPaintEvent* event) {
    CFormDialog::paintEvent(event);
    // The calendar's own edge, so that the borderless pop-up reads apart from the page below.
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(Control<QCalendarWidget>(kCalendar)->geometry().adjusted(-1, -1, 0, 0));
}

void CCalendarDlg::OnDestroyDialog() {
    if (shield_) shield_->removeEventFilter(this);
}

void CCalendarDlg::leave() {
    ui::InputPanel::Instance().WaitDown();
    EndDialog(IDCANCEL);
}

void CCalendarDlg::dayChosen() {
    const QDate chosen = Control<QCalendarWidget>(kCalendar)->selectedDate();
    date_ = Date{chosen.year(), chosen.month(), chosen.day()};
    ui::InputPanel::Instance().WaitDown();
    EndDialog(IDOK);
}

}  // namespace kov
