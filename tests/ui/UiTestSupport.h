#pragma once
// Driving the window layer from Qt Test the way a user drives the device: taps land where the
// control is on the screen (so a shielded or covered control does not get them), keys go to
// the control that has the focus.
#include <QObject>
#include <QPoint>
#include <QString>
#include <Qt>
#include <functional>
#include <memory>

#include "ui/CDeviceFrame.h"

class QWidget;

namespace kov::ui {
class CDialog;
}  // namespace kov::ui

namespace kov::ui::test {

// Shows the window, makes it the active one and waits until it is; false on time-out.
bool ShowActive(QWidget* window);
// A new device frame (now CDeviceFrame::Instance()), shown and active; null if it never
// became active.
std::unique_ptr<kov::ui::CDeviceFrame> ShownFrame();
// Removes the layer's test hooks: the dialog start hook and the message box script.
void ResetHooks();

// A Qt Test class whose every test function runs in a fresh, shown device frame, with the
// hooks removed afterwards.
class FrameTest : public QObject {
    Q_OBJECT

protected:
    std::unique_ptr<kov::ui::CDeviceFrame> frame_;

private slots:
    void init();
    void cleanup();
};

// What RunModal returns when its safety stop had to end a dialog that the script left up.
constexpr int kLeftRunning = -99;
// Runs dialog modally; whenUp runs from its loop once it is up (after OnInitDialog, shown and
// focused). A dialog still up after 10 s is ended with kLeftRunning, so that a broken script
// fails its test instead of hanging it.
int RunModal(kov::ui::CDialog* dialog, const std::function<void()>& whenUp);

// Taps the control "id<id>" of dialog in its middle (a check box or radio button on its
// box) through the window, as a pen tap. False when there is no such control or the tap
// lands on something else (a shield, another dialog, a covering control).
bool ClickId(kov::ui::CDialog* dialog, int id);
// Taps a point of widget (its coordinates) through the window; true when it lands on widget.
bool ClickAt(QWidget* widget, const QPoint& pos);

// Picks item index of combo "id<id>" as the user would; false when there is no such combo,
// it is disabled or the index is out of range.
bool PickCombo(kov::ui::CDialog* dialog, int id, int index);

// Types text, or one key, into the widget that has the focus inside widget (widget itself
// when the focus is elsewhere).
void TypeKeys(QWidget* widget, const QString& text);
void TypeKeys(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Saves widget as a PNG drawn at twice its size, for review; false when it cannot be written.
bool GrabPng(QWidget* widget, const QString& path);

}  // namespace kov::ui::test
