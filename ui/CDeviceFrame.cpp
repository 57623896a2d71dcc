#include "ui/CDeviceFrame.h"

#include <algorithm>
#include <map>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QTime>
#include <QTimer>

#include "platform/Clock.h"
#include "ui/CDialog.h"
#include "ui/CMenuBar.h"
#include "ui/ComboPopups.h"
#include "ui/Composition.h"
#include "ui/Resources.h"

namespace kov::ui {

namespace {

CDeviceFrame* g_instance = nullptr;

// Where the focus was in each dialog when another one covered it.
std::map<const CDialog*, QPointer<QWidget>> g_coveredFocus;

const QColor kTitleColor(0, 0, 139);
const QColor kMarkColor(192, 0, 0);
const QColor kMenuStripColor(232, 232, 232);
const QColor kMenuStripLine(160, 160, 160);
constexpr int kClockWidth = 44;

QRect TitleRect() { return QRect(0, 0, CDeviceFrame::kWidth, CDeviceFrame::kTitleHeight); }

int MsToNextMinute() {
    const QTime now = QTime::currentTime();
    return (60 - now.second()) * 1000 - now.msec() + 50;
}

bool Inside(const QWidget* area, const QWidget* widget) {
    return area && widget && (area == widget || area->isAncestorOf(widget));
}

bool CanHoldFocus(const CDialog* dialog, const QWidget* widget) {
    return widget && widget != dialog && dialog->isAncestorOf(widget) && widget->isEnabled() &&
           widget->isVisibleTo(dialog);
}

// Focus back into the top dialog: where it was in it, else its first control, else itself.
void FocusTop(CDialog* top, QWidget* preferred) {
    if (CanHoldFocus(top, preferred)) {
        preferred->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (CanHoldFocus(top, top->focusWidget())) {
        top->focusWidget()->setFocus(Qt::OtherFocusReason);
        return;
    }
    top->NextControl();
    if (!Inside(top, top->window()->focusWidget())) top->setFocus(Qt::OtherFocusReason);
}

// The top dialog over the shield, with its menu bar; the menus of the dialogs below hidden.
void Restack(CDeviceFrame& frame, const std::vector<CDialog*>& modal, QWidget* shield) {
    frame.update(TitleRect());
    if (modal.empty()) {
        shield->hide();
        return;
    }
    CDialog* top = modal.back();
    for (CDialog* dialog : modal)
        if (dialog != top && dialog->menu()) dialog->menu()->hide();
    shield->setGeometry(frame.rect());
    shield->show();
    shield->raise();
    top->raise();
    if (CMenuBar* menu = top->menu()) {
        if (menu->parentWidget() != &frame) menu->setParent(&frame);
        menu->setGeometry(CDeviceFrame::MenuRect());
        menu->show();
        menu->raise();
    }
}

}  // namespace

CDeviceFrame::CDeviceFrame() : QWidget(nullptr) {
    g_instance = this;
    setFixedSize(kWidth, kHeight);
    setWindowTitle(QStringLiteral("Kovarin"));
    setFont(ScreenFont());
    setFocusPolicy(Qt::NoFocus);
    Composition::Install();
    InstallComboPopupFit();

    // Transparent and on top of everything but the top dialog: the pen cannot reach below.
    shield_ = new QWidget(this);
    shield_->setObjectName(QStringLiteral("shield"));
    shield_->setAttribute(Qt::WA_NoSystemBackground);
    shield_->setGeometry(rect());
    shield_->hide();
    shield_->installEventFilter(this);

    auto* clock = new QTimer(this);
    clock->setSingleShot(true);
    connect(clock, &QTimer::timeout, this, [this, clock] {
        update(TitleRect());
        clock->start(MsToNextMinute());
    });
    clock->start(MsToNextMinute());

    // Keyboard focus stays in the top dialog (and its menu bar); pop-up windows of its
    // controls (menus, combo lists) are windows of their own and left alone.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        static bool restoring = false;
        CDialog* top = TopDialog();
        if (restoring || !now || !top || !top->isVisible() || now->window() != this) return;
        if (Inside(top, now) || Inside(top->menu(), now)) return;
        restoring = true;
        FocusTop(top, Inside(top, old) ? old : nullptr);
        restoring = false;
    });
}

CDeviceFrame::~CDeviceFrame() {
    if (g_instance == this) g_instance = nullptr;
    // The children (dialogs still up) go after this body: no focus guard for them.
    disconnect(qApp, nullptr, this, nullptr);
    for (CDialog* dialog : modal_) g_coveredFocus.erase(dialog);
    modal_.clear();
}

CDeviceFrame* CDeviceFrame::Instance() { return g_instance; }

void CDeviceFrame::PushModal(CDialog* dialog) {
    if (!dialog) return;
    if (CDialog* covered = TopDialog(); covered && covered != dialog) {
        QWidget* focus = focusWidget();
        g_coveredFocus[covered] = Inside(covered, focus) ? focus : nullptr;
    }
    std::erase(modal_, dialog);
    modal_.push_back(dialog);
    Restack(*this, modal_, shield_);
}

void CDeviceFrame::PopModal(CDialog* dialog) {
    const bool wasTop = !modal_.empty() && modal_.back() == dialog;
    std::erase(modal_, dialog);
    g_coveredFocus.erase(dialog);
    if (dialog && dialog->menu()) dialog->menu()->hide();
    Restack(*this, modal_, shield_);
    if (wasTop && !modal_.empty()) {
        CDialog* top = modal_.back();
        const QPointer<QWidget> saved = g_coveredFocus[top];
        g_coveredFocus.erase(top);
        FocusTop(top, saved);
    }
}

void CDeviceFrame::SetStatusMark(const QString& mark) {
    mark_ = mark;
    setWindowTitle(mark.isEmpty() ? QStringLiteral("Kovarin")
                                  : QStringLiteral("Kovarin (%1)").arg(mark));
    update(TitleRect());
}

void CDeviceFrame::SetClock(const kov::platform::Clock* clock) {
    clock_ = clock;
    update(TitleRect());
}

CDialog* CDeviceFrame::TopDialog() const { return modal_.empty() ? nullptr : modal_.back(); }

void CDeviceFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(TitleRect(), kTitleColor);
    painter.fillRect(ClientRect(), Qt::white);
    painter.fillRect(MenuRect(), kMenuStripColor);
    painter.setPen(kMenuStripLine);
    painter.drawLine(0, MenuRect().top(), kWidth - 1, MenuRect().top());

    // The caption of the topmost dialog that has one: pop-ups without a caption (keypad,
    // message boxes) leave the screen's caption up, as on the device.
    QString caption;
    for (auto it = modal_.rbegin(); it != modal_.rend() && caption.isEmpty(); ++it)
        caption = (*it)->Caption();
    int captionRight = kWidth - 6 - kClockWidth;
    if (!mark_.isEmpty()) {
        painter.setFont(ScreenFont(11, 700));
        const int width = painter.fontMetrics().horizontalAdvance(mark_) + 8;
        const QRect markRect(captionRight - 4 - width, 5, width, kTitleHeight - 10);
        painter.fillRect(markRect, kMarkColor);
        painter.setPen(Qt::white);
        painter.drawText(markRect, Qt::AlignCenter, mark_);
        captionRight = markRect.left();
    }
    painter.setPen(Qt::white);
    painter.setFont(ScreenFont(13, 700));
    const QRect captionRect(6, 0, captionRight - 12, kTitleHeight);
    painter.drawText(
        captionRect, Qt::AlignLeft | Qt::AlignVCenter,
        painter.fontMetrics().elidedText(caption, Qt::ElideRight, captionRect.width()));
    QTime now = QTime::currentTime();
    if (clock_) {
        const kov::platform::LocalDateTime local = clock_->Now();
        now = QTime(local.hour, local.minute, local.second);
    }
    painter.setFont(ScreenFont(12));
    painter.drawText(QRect(kWidth - 6 - kClockWidth, 0, kClockWidth, kTitleHeight),
                     Qt::AlignRight | Qt::AlignVCenter, now.toString(QStringLiteral("HH:mm")));
}

void CDeviceFrame::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The device's one window has the keys from the start: with no window manager (the
    // program's own display, a bare X server) nobody else would give it the focus, and the
    // start-up password or F1..F4 would need a click or the pointer over the window first.
    raise();
    activateWindow();
    if (CDialog* top = TopDialog(); top && top->isVisible()) FocusTop(top, top->focusWidget());
}

void CDeviceFrame::closeEvent(QCloseEvent* event) {
    // Hidden while the program ran on, it would keep the ledger's folder locked with nothing
    // left to close.
    event->ignore();
    CDialog::EndAll();
}

void CDeviceFrame::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key >= Qt::Key_F1 && key <= Qt::Key_F4) {
        event->accept();
        emit appButton(key - Qt::Key_F1 + 1);
        return;
    }
    QWidget::keyPressEvent(event);
}

bool CDeviceFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == shield_) {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::Wheel:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
            case QEvent::TabletPress:
            case QEvent::TabletRelease:
            case QEvent::ContextMenu:
                return true;
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace kov::ui
