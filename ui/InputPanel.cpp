#include "ui/InputPanel.h"

#include <QEventLoop>
#include <QTimer>

namespace kov::ui {

namespace {

constexpr int kWaitStepMs = 100;
// A panel that never goes down (a simulation left up) must not hang the closing dialog.
constexpr int kWaitSteps = 50;

}  // namespace

InputPanel& InputPanel::Instance() {
    static InputPanel panel;
    return panel;
}

void InputPanel::Simulate(bool shown, int height, bool docked) {
    shown_ = shown;
    docked_ = docked;
    height_ = shown ? height : 0;
    emit changed(shown_, height_);
}

void InputPanel::WaitDown() {
    // The desktop has no panel to lower, so asking is a no-op; a simulated one goes down when
    // its test says so. Timers run during the wait, pen and keys do not.
    for (int step = 0; step < kWaitSteps && shown_ && docked_; ++step) {
        QEventLoop wait;
        QTimer::singleShot(kWaitStepMs, &wait, &QEventLoop::quit);
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    }
}

}  // namespace kov::ui
