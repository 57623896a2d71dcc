#pragma once
// The dialog base standing in for the device's dialog class. A dialog has a number, a layout
// (a Designer form whose controls are named "id<number>"), and runs modally inside the device
// frame. Screens see keys before their controls do, get button clicks and menu picks as
// commands, combo changes as selection notices, and can post messages to themselves and run
// one-shot timers.
#include <QString>
#include <QWidget>
#include <functional>
#include <map>

class QEventLoop;
class QKeyEvent;
class QTimer;

namespace kov::ui {

class CMenuBar;

class CDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int IDOK = 1;
    static constexpr int IDCANCEL = 2;
    static constexpr int IDYES = 6;
    static constexpr int IDNO = 7;

    // parent: the dialog or page this one belongs to (null: the device frame's client area).
    explicit CDialog(int dialogId, QWidget* parent = nullptr);
    ~CDialog() override;

    int dialogId() const { return dialogId_; }

    // Shows the dialog at its place in the frame, runs a local event loop until EndDialog,
    // returns the result. OnInitDialog runs first. -1 when there is no device frame.
    int DoModal();
    // OnDestroyDialog, then the dialog leaves the screen and DoModal returns result.
    void EndDialog(int result);
    bool running() const { return running_; }

    // The program's end from outside (the window manager's close, a signal, the session's
    // end): every running modal loop ends, innermost first, and each dialog closes as by its
    // own close box (EndDialog(IDCANCEL), so OnDestroyDialog still saves what it saves). From
    // then on DoModal returns IDCANCEL at once, posted messages and timer ticks are dropped,
    // and open pop-up menus close.
    static void EndAll();
    static bool Ending();
    // Tests: forget an earlier EndAll.
    static void ResetEnding();

    // Test hook: hook(dialog) runs from the event loop once a modal dialog is up (shown,
    // focused), so a test can script "when dialog 426 opens, type 1234, tap 1122".
    // Null removes it.
    static void SetStartHook(std::function<void(CDialog*)> hook);

    // The control named "id<id>" in the layout, or null.
    QWidget* Item(int id) const;
    template <class T>
    T* Control(int id) const {
        return qobject_cast<T*>(Item(id));
    }
    static int IdOf(const QObject* control);  // the number in "id<number>", or 0

    void SetCaption(const QString& caption);
    QString Caption() const { return caption_; }
    // Where the dialog sits in the frame (frame coordinates). Without one it fills the client
    // area, or is centred there when its layout is smaller.
    void SetPlacement(const QRect& rect);

    // The menu bar shown at the bottom of the frame while this dialog is on top.
    CMenuBar* SetMenu(int menuId);
    void HideMenu();
    CMenuBar* menu() const { return menu_; }

    // Queued: OnMessage runs from the event loop, after the current handler returns.
    void PostMessage(int message, int param);
    // One-shot or repeating until KillTimer; OnTimer(id) on each tick.
    void SetTimer(int id, int milliseconds);
    void KillTimer(int id);

    // Focus moves through the enabled, visible controls in tab order, wrapping around.
    void NextControl();
    void PrevControl();
    // Left and Up go to the previous control, Right and Down to the next (the screens' arrow
    // keys); true when event was one of them.
    bool MoveFocusByArrows(const QKeyEvent* event);
    // The keys most screens take: Enter or Right to the next control, Left to the previous one,
    // Escape swallowed so it never closes the screen; true when event was one of them.
    bool HandleFormKeys(const QKeyEvent* event);

protected:
    virtual void OnInitDialog() {}
    // Every key pressed in the dialog or one of its controls, before the control sees it;
    // the innermost dialog first (a page, then its sheet). Return true to consume it. Keys
    // not consumed: F1..F4 are the application buttons (to the frame), Tab and Shift+Tab
    // move the focus within the dialog, the rest go to the control.
    virtual bool PreTranslateKey(QKeyEvent* event);
    virtual void OnMessage(int message, int param);
    virtual void OnTimer(int id);
    // A button ("id<n>") clicked, or a menu command chosen. IDOK and IDCANCEL end the dialog
    // with that result.
    virtual void OnCommand(int id);
    // A combo box's selection changed (by the user or by the program).
    virtual void OnSelChange(int id);
    // An application button (1..4) pressed while this dialog is on top.
    virtual void OnAppButton(int number);
    // Called when the dialog is about to close (EndDialog), before it hides.
    virtual void OnDestroyDialog() {}

    // Connects the layout's controls to the handlers (buttons to OnCommand, combo boxes to
    // OnSelChange) and routes the keys of every child, also those added later, through
    // PreTranslateKey. The form classes call it after setupUi.
    void AttachControls();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int dialogId_;
    QString caption_;
    bool running_ = false;
    int result_ = 0;
    bool placed_ = false;
    CMenuBar* menu_ = nullptr;
    std::map<int, QTimer*> timers_;
    QEventLoop* loop_ = nullptr;
};

// A dialog whose layout is the Designer form Form (generated by uic from
// resources/dialogs/dialogNNN.ui).
template <class Form>
class CFormDialog : public CDialog {
public:
    explicit CFormDialog(int dialogId, QWidget* parent = nullptr) : CDialog(dialogId, parent) {
        form.setupUi(this);
        AttachControls();
    }

protected:
    Form form;
};

}  // namespace kov::ui
