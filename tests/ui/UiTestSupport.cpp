#include "UiTestSupport.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QPixmap>
#include <QRadioButton>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "ui/CDialog.h"

namespace kov::ui::test {

namespace {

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

bool ClickAt(QWidget* widget, const QPoint& pos) {
    QWidget* window = widget->window();
    QWindow* handle = window->windowHandle();
    if (!handle || !widget->isVisible()) return false;
    const QPoint at = widget->mapTo(window, pos);
    QWidget* hit = window->childAt(at);
    if (!hit) hit = window;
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
    emit combo->activated(index);
    emit combo->textActivated(combo->itemText(index));
    return true;
}

void TypeKeys(QWidget* widget, const QString& text) {
    QWidget* target = FocusTarget(widget);
    for (const QChar ch : text) {
        // QTest::keyClicks goes through Latin-1; Korean text needs the key's text as it is.
        const char latin = ch.toLatin1();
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
