#pragma once
// The one device window: a 240 x 320 screen (logical pixels, scaled by Qt's scale factor) with
// a title bar at the top, the client area, and the menu bar of the top dialog at the bottom.
// Every dialog runs modally inside it.
#include <QRect>
#include <QString>
#include <QWidget>
#include <vector>

namespace kov::platform {
class Clock;
}  // namespace kov::platform

namespace kov::ui {

class CDialog;

class CDeviceFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 240;
    static constexpr int kHeight = 320;
    static constexpr int kTitleHeight = 26;  // caption and clock
    static constexpr int kMenuHeight = 24;   // the top dialog's menu bar
    // The area dialogs are placed in (0, 26, 240, 270).
    static QRect ClientRect() {
        return QRect(0, kTitleHeight, kWidth, kHeight - kTitleHeight - kMenuHeight);
    }
    static QRect MenuRect() { return QRect(0, kHeight - kMenuHeight, kWidth, kMenuHeight); }

    CDeviceFrame();
    ~CDeviceFrame() override;
    // The frame of the running program (tests create their own); null before one exists.
    static CDeviceFrame* Instance();

    // The modal stack: the top dialog gets the input; everything below is shielded.
    void PushModal(CDialog* dialog);
    void PopModal(CDialog* dialog);
    CDialog* TopDialog() const;
    // A short word shown in the title bar beside the clock for the whole run (e.g. that the
    // ledger is read-only); empty: none.
    void SetStatusMark(const QString& mark);
    const QString& statusMark() const { return mark_; }
    // The clock the title bar shows: the program's (a test's fixed one), not the machine's, so
    // the screen agrees with the dates the program writes. Null: the machine's time.
    void SetClock(const kov::platform::Clock* clock);

signals:
    // F1..F4 stand in for the device's application buttons 1..4.
    void appButton(int number);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The window manager's close (the title bar's close button, Alt+F4, a session's end) ends
    // the program as its own exit does: the window stays until the modal loops have ended.
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<CDialog*> modal_;
    QWidget* shield_ = nullptr;
    QString mark_;
    const kov::platform::Clock* clock_ = nullptr;
};

}  // namespace kov::ui
