#include "ui/CDialog.h"

#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QChildEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "ui/CDeviceFrame.h"
#include "ui/CMenuBar.h"

namespace kov::ui {

namespace {

const char* const kAttachedProperty = "kovAttached";

std::function<void(CDialog*)> g_startHook;

// The modal loops, innermost last. A loop asked to quit runs on until control gets back to
// it; nothing posted is delivered in between, so that a message a closing dialog posts to
// its owner runs in the owner's loop, after the closed dialog's DoModal returned, as on the
// device (and view-to-view navigation does not nest loops ever deeper).
struct RunningLoop {
    QEventLoop* loop;
    bool quitting;
};
std::vector<RunningLoop> g_loops;
bool g_ending = false;

bool InnermostLoopQuitting() { return !g_loops.empty() && g_loops.back().quitting; }

void QuitLoop(QEventLoop* loop) {
    for (RunningLoop& running : g_loops)
        if (running.loop == loop) running.quitting = true;
    loop->quit();
}

void ForgetLoop(QEventLoop* loop) {
    for (auto it = g_loops.begin(); it != g_loops.end(); ++it) {
        if (it->loop == loop) {
            g_loops.erase(it);
            return;
        }
    }
}

// Posted messages, in the order posted, one per turn of the event loop.
std::deque<std::function<void()>> g_posted;
bool g_pumpScheduled = false;

void SchedulePump();

void Pump() {
    g_pumpScheduled = false;
    if (g_ending) g_posted.clear();
    if (InnermostLoopQuitting() || g_posted.empty()) return;  // DoModal schedules it again
    const std::function<void()> deliver = std::move(g_posted.front());
    g_posted.pop_front();
    SchedulePump();
    deliver();
}

void SchedulePump() {
    if (g_pumpScheduled || g_posted.empty() || !qApp) return;
    g_pumpScheduled = true;
    QMetaObject::invokeMethod(
        qApp, [] { Pump(); }, Qt::QueuedConnection);
}

// The key event being routed now: its own delivery passes the filters untouched.
QEvent* g_routing = nullptr;

CDialog* OwnerDialog(const QWidget* control) {
    for (QWidget* widget = control->parentWidget(); widget; widget = widget->parentWidget())
        if (auto* dialog = qobject_cast<CDialog*>(widget)) return dialog;
    return nullptr;
}

bool IsTabStop(const CDialog* dialog, const QWidget* widget) {
    return dialog->isAncestorOf(widget) && widget->isEnabled() && widget->isVisibleTo(dialog) &&
           (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy();
}

void MoveFocus(CDialog* dialog, bool forward) {
    QWidget* current = dialog->window()->focusWidget();
    if (!current || !dialog->isAncestorOf(current)) current = dialog;
    QWidget* widget = current;
    // The focus chain is a ring over the whole window; a guard against a broken one.
    for (int step = 0; step < 100000; ++step) {
        widget = forward ? widget->nextInFocusChain() : widget->previousInFocusChain();
        if (!widget || widget == current) return;
        if (IsTabStop(dialog, widget)) {
            widget->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

// Without a placement: the client area, or centred in it for a smaller layout.
QRect DefaultPlacement(const QWidget& dialog) {
    const QRect client = CDeviceFrame::ClientRect();
    const QSize size = dialog.size();
    if (!dialog.testAttribute(Qt::WA_Resized) || size.width() > client.width() ||
        size.height() > client.height() || size == client.size())
        return client;
    return QRect(client.topLeft() + QPoint((client.width() - size.width()) / 2,
                                           (client.height() - size.height()) / 2),
                 size);
}

}  // namespace

CDialog::CDialog(int dialogId, QWidget* parent) : QWidget(parent), dialogId_(dialogId) {
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    hide();  // shown by DoModal or by the sheet that holds it, never along with its owner
    installEventFilter(this);
}

CDialog::~CDialog() {
    if (running_) {
        running_ = false;
        if (auto* frame = qobject_cast<CDeviceFrame*>(parentWidget())) frame->PopModal(this);
        if (loop_) QuitLoop(loop_);
    }
    delete menu_;  // it lives in the frame; menu_ is null if the frame took it along first
}

void CDialog::EndAll() {
    g_ending = true;
    g_posted.clear();
    // A pop-up menu runs a loop of its own; closed, it chooses nothing.
    for (int guard = 0; guard < 100; ++guard) {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup) break;
        popup->close();
    }
    for (const RunningLoop& running : std::vector<RunningLoop>(g_loops)) QuitLoop(running.loop);
}

bool CDialog::Ending() { return g_ending; }

void CDialog::ResetEnding() { g_ending = false; }

void CDialog::SetStartHook(std::function<void(CDialog*)> hook) { g_startHook = std::move(hook); }

int CDialog::DoModal() {
    CDeviceFrame* frame = CDeviceFrame::Instance();
    if (!frame || running_) return -1;
    if (g_ending) return IDCANCEL;  // the program is ending: nothing opens any more

    const QPointer<QWidget> owner = parentWidget();
    if (owner != frame) setParent(frame);
    if (!placed_) setGeometry(DefaultPlacement(*this));
    if (QWidget* stale = focusWidget()) stale->clearFocus();  // from an earlier run
    result_ = IDCANCEL;
    running_ = true;
    frame->PushModal(this);
    const auto appButtons = connect(frame, &CDeviceFrame::appButton, this, [this, frame](int n) {
        if (frame->TopDialog() == this) OnAppButton(n);
    });

    const QPointer<CDialog> self(this);
    OnInitDialog();
    if (!self) return IDCANCEL;
    if (running_) {
        show();
        raise();
        // The control OnInitDialog chose, else the first one.
        QWidget* chosen = focusWidget();
        if (chosen && chosen != this && chosen->isEnabled() && chosen->isVisible())
            chosen->setFocus(Qt::OtherFocusReason);
        else
            NextControl();
        if (!isAncestorOf(window()->focusWidget())) setFocus(Qt::OtherFocusReason);

        QEventLoop loop;
        loop_ = &loop;
        g_loops.push_back({&loop, false});
        if (g_startHook)
            QMetaObject::invokeMethod(
                this,
                [self] {
                    const std::function<void(CDialog*)> hook = g_startHook;
                    if (self && self->running_ && hook) hook(self);
                },
                Qt::QueuedConnection);
        // An end that came while OnInitDialog ran (in a box it showed) found no loop to quit.
        if (!g_ending) loop.exec();
        ForgetLoop(&loop);
        if (!self) {
            SchedulePump();
            return IDCANCEL;
        }
        loop_ = nullptr;
        if (running_) EndDialog(IDCANCEL);  // the loop was ended from outside: the program quits
    }
    disconnect(appButtons);
    if (owner != frame) setParent(owner);
    SchedulePump();
    return result_;
}

void CDialog::EndDialog(int result) {
    if (!running_) return;
    running_ = false;
    result_ = result;
    OnDestroyDialog();
    for (auto& [id, timer] : timers_) {
        timer->stop();
        timer->deleteLater();
    }
    timers_.clear();
    if (auto* frame = qobject_cast<CDeviceFrame*>(parentWidget())) frame->PopModal(this);
    hide();
    if (loop_) QuitLoop(loop_);
}

QWidget* CDialog::Item(int id) const {
    const auto named = findChildren<QWidget*>(QStringLiteral("id%1").arg(id));
    for (QWidget* widget : named)
        if (OwnerDialog(widget) == this) return widget;  // not a control of a page inside
    return nullptr;
}

int CDialog::IdOf(const QObject* control) {
    if (!control) return 0;
    const QString name = control->objectName();
    if (!name.startsWith(QLatin1String("id")) || name.size() < 3) return 0;
    for (qsizetype i = 2; i < name.size(); ++i)
        if (!name[i].isDigit()) return 0;
    bool ok = false;
    const int id = name.mid(2).toInt(&ok);
    return ok ? id : 0;
}

void CDialog::SetCaption(const QString& caption) {
    caption_ = caption;
    setWindowTitle(caption);
    if (CDeviceFrame* frame = CDeviceFrame::Instance())
        frame->update(0, 0, CDeviceFrame::kWidth, CDeviceFrame::kTitleHeight);
}

void CDialog::SetPlacement(const QRect& rect) {
    placed_ = true;
    setGeometry(rect);
}

CMenuBar* CDialog::SetMenu(int menuId) {
    HideMenu();
    CDeviceFrame* frame = CDeviceFrame::Instance();
    auto* bar = new CMenuBar(menuId, frame ? static_cast<QWidget*>(frame) : this);
    bar->hide();
    connect(bar, &CMenuBar::command, this, [this](int id) { OnCommand(id); });
    connect(bar, &QObject::destroyed, this, [this, bar] {
        if (menu_ == bar) menu_ = nullptr;
    });
    menu_ = bar;
    if (frame && frame->TopDialog() == this) frame->PushModal(this);  // shows it now
    return bar;
}

void CDialog::HideMenu() {
    if (!menu_) return;
    CMenuBar* bar = std::exchange(menu_, nullptr);
    bar->hide();
    bar->deleteLater();  // a menu command may be what hides it
}

void CDialog::PostMessage(int message, int param) {
    if (g_ending) return;
    g_posted.push_back([target = QPointer<CDialog>(this), message, param] {
        if (target) target->OnMessage(message, param);
    });
    SchedulePump();
}

void CDialog::SetTimer(int id, int milliseconds) {
    QTimer*& timer = timers_[id];
    if (!timer) {
        timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, id] {
            // A tick while a closing loop unwinds waits for the next one.
            if (!InnermostLoopQuitting() && !g_ending) OnTimer(id);
        });
    }
    timer->start(std::max(0, milliseconds));
}

void CDialog::KillTimer(int id) {
    const auto it = timers_.find(id);
    if (it == timers_.end()) return;
    it->second->stop();
    it->second->deleteLater();  // it may be the timer whose tick is running
    timers_.erase(it);
}

void CDialog::NextControl() { MoveFocus(this, true); }

void CDialog::PrevControl() { MoveFocus(this, false); }

bool CDialog::MoveFocusByArrows(const QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            PrevControl();
            return true;
        case Qt::Key_Right:
        case Qt::Key_Down:
            NextControl();
            return true;
        default:
            return false;
    }
}

bool CDialog::HandleFormKeys(const QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Right:
            NextControl();
            return true;
        case Qt::Key_Left:
            PrevControl();
            return true;
        case Qt::Key_Escape:
            return true;
        default:
            return false;
    }
}

bool CDialog::PreTranslateKey(QKeyEvent*) { return false; }

void CDialog::OnMessage(int, int) {}

void CDialog::OnTimer(int) {}

void CDialog::OnCommand(int id) {
    if (id == IDOK || id == IDCANCEL) EndDialog(id);
}

void CDialog::OnSelChange(int) {}

void CDialog::OnAppButton(int) {}

void CDialog::AttachControls() {
    installEventFilter(this);
    const auto children = findChildren<QWidget*>();
    for (QWidget* child : children) {
        child->installEventFilter(this);
        if (OwnerDialog(child) != this) continue;  // a page inside attaches its own
        const int id = IdOf(child);
        if (id == 0 || child->property(kAttachedProperty).toBool()) continue;
        child->setProperty(kAttachedProperty, true);
        if (auto* button = qobject_cast<QAbstractButton*>(child))
            connect(button, &QAbstractButton::clicked, this, [this, id] { OnCommand(id); });
        else if (auto* combo = qobject_cast<QComboBox*>(child))
            connect(combo, &QComboBox::currentIndexChanged, this, [this, id] { OnSelChange(id); });
    }
}

bool CDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ChildAdded) {
        // Controls made after the layout (in OnInitDialog, a page's window) get keys routed too.
        QObject* child = static_cast<QChildEvent*>(event)->child();
        auto* parent = qobject_cast<QWidget*>(watched);
        if (child->isWidgetType() && parent && (parent == this || isAncestorOf(parent))) {
            child->installEventFilter(this);
            for (QWidget* inner : child->findChildren<QWidget*>()) inner->installEventFilter(this);
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress || event == g_routing || !watched->isWidgetType())
        return QWidget::eventFilter(watched, event);

    // A key, seen first here wherever it was sent: the dialogs around the control see it,
    // innermost first, before the control does.
    const QPointer<QWidget> receiver = static_cast<QWidget*>(watched);
    auto* key = static_cast<QKeyEvent*>(event);
    std::vector<QPointer<CDialog>> dialogs;
    for (QWidget* widget = receiver; widget;
         widget = widget->isWindow() ? nullptr : widget->parentWidget())
        if (auto* dialog = qobject_cast<CDialog*>(widget)) dialogs.emplace_back(dialog);

    QEvent* const outer = g_routing;
    g_routing = event;
    bool consumed = false;
    for (const QPointer<CDialog>& dialog : dialogs) {
        if (dialog && dialog->PreTranslateKey(key)) {
            consumed = true;
            break;
        }
    }
    if (!consumed && receiver) {
        const int code = key->key();
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        auto* frame = qobject_cast<CDeviceFrame*>(receiver->window());
        const QPointer<CDialog> innermost = dialogs.empty() ? nullptr : dialogs.front();
        if (code >= Qt::Key_F1 && code <= Qt::Key_F4 && frame) {
            // The application buttons: hot keys, whatever control has the focus.
            QCoreApplication::sendEvent(frame, key);
        } else if ((code == Qt::Key_Tab || code == Qt::Key_Backtab) && plain && innermost) {
            if (code == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier))
                innermost->PrevControl();
            else
                innermost->NextControl();
        } else {
            QCoreApplication::sendEvent(receiver, key);  // the control, then up its parents
        }
    }
    g_routing = outer;
    key->accept();
    return true;
}

void CDialog::keyPressEvent(QKeyEvent* event) {
    // Enter on a push button that has the focus presses it, as on the device.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        auto* button = qobject_cast<QPushButton*>(window()->focusWidget());
        if (button && isAncestorOf(button) && button->isEnabled()) {
            event->accept();
            button->click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

}  // namespace kov::ui
