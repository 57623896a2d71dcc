#pragma once
// The syllable an input method is still composing, committed exactly once when a tap goes
// elsewhere: to another control, a button or a tab, before that control acts. Keys need no
// help (the input method commits before it lets Enter, Tab or an arrow through); a tap
// reaches the control first, and IBus then commits the syllable a second time, late, into
// whatever has the focus by then.
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

class QInputMethodEvent;

namespace kov::ui {

class Composition : public QObject {
    Q_OBJECT
public:
    // Watches every event of the application from now on; once is enough.
    static void Install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Commits the preedit to the control composing it and has the input method forget it.
    void CommitNow();
    // True when event is the input method's late commit of what CommitNow already committed.
    bool IsEcho(const QInputMethodEvent& event);

    QPointer<QObject> composing_;
    QString preedit_;
    QString echo_;
    QElapsedTimer echoSince_;
};

}  // namespace kov::ui
