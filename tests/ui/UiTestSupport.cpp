/*
 * Runs dialogs modally under a script and feeds them taps, keys and combo picks through Qt Test.
 * RunModal queues the script before it enters the blocking DoModal, so the helpers for clicks and
 * keys are called from inside the dialog's own loop. FrameTest gives its tests a frame before each
 * one and clears the layer's global hooks and ending state afterwards.
 */
#include "UiTestSupport.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QPixmap>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "ui/CDeviceFrame.h"
#include "ui/CDialog.h"
#include "ui/CMessageBox.h"

namespace kov::ui::test {

namespace {

// Asks the window for its focus widget, which also answers while the window is not active. Focus
// outside widget is ignored, so keys never go to an unrelated control.
QWidget* FocusTarget(QWidget* widget) {
    QWidget* focus = widget->window()->focusWidget();
    if (focus && (focus == widget || widget->isAncestorOf(focus))) return focus;
    return widget;
}

}  // namespace

bool ShowActive(QWidget* window) {
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

std::unique_ptr<kov::ui::CDeviceFrame> ShownFrame() {
    auto frame = std::make_unique<kov::ui::CDeviceFrame>();
    if (!ShowActive(frame.get())) return nullptr;
    return frame;
}

void ResetHooks() {
    kov::ui::CDialog::SetStartHook(nullptr);
    kov::ui::CMessageBox::SetScript(nullptr);
}

void FrameTest::init() {
    frame_ = ShownFrame();
    QVERIFY(frame_);
}

// The hooks and the ending state outlive a single dialog, so leaving them set would change how the
// next test's dialogs run.
void FrameTest::cleanup() {
    ResetHooks();
    kov::ui::CDialog::ResetEnding();
    frame_.reset();
}

int RunModal(kov::ui::CDialog* dialog, const std::function<void()>& whenUp) {
    const QPointer<kov::ui::CDialog> guard(dialog);
    // A zero timer fires once a loop runs. If OnInitDialog already ended the dialog, the shot may
    // arrive in a later loop, and the running() check then drops it.
    QTimer::singleShot(0, dialog, [guard, whenUp] {
        if (guard && guard->running() && whenUp) whenUp();
    });
    // Being local, the timer dies when DoModal returns and cannot end a later run of the same
    // dialog.
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, dialog, [guard] {
        if (guard) guard->EndDialog(kLeftRunning);
    });
    safety.start(10000);
    return dialog->DoModal();
}

bool ClickAt(QWidget* widget, const QPoint& pos) {
    QWidget* window = widget->window();
    QWindow* handle = window->windowHandle();
    if (!handle || !widget->isVisible()) return false;
    const QPoint at = widget->mapTo(window, pos);
    QWidget* hit = window->childAt(at);
    if (!hit) hit = window;
    // A hit on a child of widget counts as well. The click is sent even when it lands elsewhere,
    // so a test sees what the tap really does.
    const bool lands = hit == widget || widget->isAncestorOf(hit);
    QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, at);
    return lands;
}

bool ClickId(kov::ui::CDialog* dialog, int id) {
    QWidget* control = dialog->Item(id);
    if (!control) return false;
    QPoint pos = control->rect().center();
    // A check box or radio button reacts on its box and label, which sit at its left end.
    if (qobject_cast<QCheckBox*>(control) || qobject_cast<QRadioButton*>(control))
        pos.setX(qMin(6, control->width() / 2));
    return ClickAt(control, pos);
}

bool PickCombo(kov::ui::CDialog* dialog, int id, int index) {
    auto* combo = dialog->Control<QComboBox>(id);
    if (!combo || !combo->isEnabled() || index < 0 || index >= combo->count()) return false;
    combo->setCurrentIndex(index);
    // setCurrentIndex does not emit the signals Qt keeps for a user's choice, so they are sent by
    // hand.
    emit combo->activated(index);
    emit combo->textActivated(combo->itemText(index));
    return true;
}

void TypeKeys(QWidget* widget, const QString& text) {
    QWidget* target = FocusTarget(widget);
    for (const QChar ch : text) {
        // QTest::keyClicks goes through Latin-1; Korean text needs the key's text as it is.
        const char latin = ch.toLatin1();
        // toLatin1 gives 0 for a character outside Latin-1, and such a key carries its text alone.
        const Qt::Key key = latin ? QTest::asciiToKey(latin) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, target, key, QString(ch), Qt::NoModifier);
    }
}

void TypeKeys(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(FocusTarget(widget), key, modifiers);
}

bool GrabPng(QWidget* widget, const QString& path) {
    QPixmap pixmap(widget->size() * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::white);
    widget->render(&pixmap);
    return pixmap.save(path, "PNG");
}

}  // namespace kov::ui::test
